import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// One order-source or payment-method tile: its picture or an icon, its name, and the selected look.
Rectangle {
    id: tile
    property string label
    property string imageUrl
    property string baseUrl
    property string iconName
    property bool selected: false
    // Picture beside the name (source tiles) or above it (payment tiles).
    property bool stacked: false
    property real iconSize: Ui.w(28)
    property real fontSize: Ui.sp(14)
    signal tapped()

    radius: Ui.r(12)
    color: selected ? OrderTheme.paleAccent : "white"
    border.color: selected ? OrderTheme.accent : OrderTheme.border
    border.width: selected ? 2 : 1

    Component {
        id: picture
        Item {
            implicitWidth: tile.iconSize
            implicitHeight: tile.iconSize
            AppIcon {
                anchors.centerIn: parent
                visible: tile.imageUrl === ""
                name: tile.iconName
                size: tile.iconSize
                color: tile.selected ? OrderTheme.accent : OrderTheme.mutedText
            }
            AppCachedImage {
                anchors.fill: parent
                visible: tile.imageUrl !== ""
                imageUrl: tile.imageUrl
                baseUrl: tile.baseUrl
                fit: Image.PreserveAspectFit
                cacheWidth: 100
                cacheHeight: 100
            }
        }
    }

    Row {
        visible: !tile.stacked
        anchors.fill: parent
        anchors.leftMargin: Ui.w(10)
        anchors.rightMargin: Ui.w(10)
        spacing: Ui.w(8)
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: tile.stacked ? null : picture
        }
        Label {
            objectName: "tileLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - tile.iconSize - parent.spacing
            text: tile.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: tile.fontSize
            font.bold: tile.selected
            color: tile.selected ? OrderTheme.accent : OrderTheme.text
        }
    }

    Column {
        visible: tile.stacked
        anchors.centerIn: parent
        width: parent.width - Ui.w(8)
        spacing: Ui.h(4)
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: tile.stacked ? picture : null
        }
        Label {
            objectName: "tileLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: tile.fontSize
            font.bold: tile.selected
            color: tile.selected ? OrderTheme.accent : OrderTheme.text
        }
    }

    Rectangle {
        objectName: "tileCheck"
        visible: tile.selected
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Ui.w(4)
        width: Ui.w(18)
        height: width
        radius: width / 2
        color: OrderTheme.accent
        AppIcon { anchors.centerIn: parent; name: "check"; color: "white"; size: parent.width * 0.8 }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: tile.tapped()
    }
}
