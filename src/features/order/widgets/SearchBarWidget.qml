import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The phone catalogue's search: a field that reports every change and Enter, and a scan button.
Rectangle {
    id: bar
    objectName: "searchBar"

    signal changed(string text)
    signal submitted(string text)
    signal scanRequested()
    property alias text: field.text
    property alias field: field

    implicitHeight: Ui.h(48)
    radius: Ui.r(12)
    color: "white"
    border.color: OrderTheme.border

    AppIcon {
        id: searchIcon
        anchors.left: parent.left
        anchors.leftMargin: Ui.w(12)
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: Ui.w(20)
        color: OrderTheme.mutedText
    }
    TextField {
        id: field
        objectName: "searchField"
        anchors.left: searchIcon.right
        anchors.right: scanButton.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Ui.w(6)
        placeholderText: qsTrId("search_item_hint")
        font.family: OrderTheme.fontFamily
        font.pixelSize: Ui.sp(14)
        background: null
        onTextEdited: bar.changed(text)
        onAccepted: bar.submitted(text)
    }
    ToolButton {
        id: scanButton
        objectName: "scanButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        contentItem: AppIcon { name: "qrScanner"; size: Ui.w(22); color: OrderTheme.accent }
        onClicked: {
            bar.scanRequested()
            OrderScreens.openCameraScanner()
        }
    }
}
