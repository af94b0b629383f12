import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// One card of the wide category strip: a box with the picture or a grid mark over the name.
Item {
    id: card
    objectName: "tabletCategoryCard"

    property int categoryId: 0
    property string name
    // Only categories with a non-empty image have one here.
    property string imageUrl
    property bool isSelected: false
    signal tapped()

    readonly property OrderController controller: OrderScreens.controller()
    readonly property bool showsPicture: categoryId !== 0 && imageUrl !== ""

    implicitWidth: Ui.w(120)
    implicitHeight: box.height + Ui.h(6) + label.implicitHeight

    Rectangle {
        id: box
        width: Ui.w(120)
        height: Ui.h(70)
        radius: Ui.r(12)
        clip: true
        color: card.showsPicture ? "white" : (card.isSelected ? OrderTheme.accent : OrderTheme.paleAccent)
        gradient: card.showsPicture || !card.isSelected ? null : selectedFill
        border.width: card.isSelected ? 3 : 1
        border.color: card.isSelected ? OrderTheme.accent : OrderTheme.border

        Gradient {
            id: selectedFill
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0.145, 0.388, 0.922, 0.8) }
            GradientStop { position: 1; color: OrderTheme.accent }
        }
        AppCachedImage {
            visible: card.showsPicture
            anchors.fill: parent
            anchors.margins: box.border.width
            imageUrl: card.showsPicture ? card.imageUrl : ""
            baseUrl: card.controller ? card.controller.baseWebsiteUrl : ""
            cacheWidth: 150
            cacheHeight: 150
        }
        AppIcon {
            visible: !card.showsPicture
            anchors.centerIn: parent
            name: "grid"
            size: Ui.w(28)
            color: card.isSelected ? "white" : OrderTheme.accent
        }
    }
    Label {
        id: label
        objectName: "categoryCardLabel"
        anchors.top: box.bottom
        anchors.topMargin: Ui.h(6)
        width: box.width
        text: Translator.languageCode === "ar" ? card.name : card.name.toUpperCase()
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.family: OrderTheme.fontFamily
        font.pixelSize: Ui.sp(12)
        font.bold: true
        font.letterSpacing: 1
        color: card.isSelected ? OrderTheme.accent : "black"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.tapped()
    }
}
