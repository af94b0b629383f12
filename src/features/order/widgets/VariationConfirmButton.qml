import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// Hands the pick to the cart engine; grey and untappable while the pick cannot go on the cart.
Rectangle {
    id: button
    objectName: "variationConfirm"
    property VariationPickerState picker
    property string text
    property bool showCartIcon: false
    readonly property bool available: picker && picker.confirmAvailable

    height: Ui.h(52)
    radius: Ui.r(12)
    color: available ? "#2563EB" : "#E0E0E0"

    Row {
        anchors.centerIn: parent
        spacing: Ui.w(8)
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.showCartIcon
            name: "cart"
            size: Ui.w(18)
            color: button.available ? "white" : OrderTheme.mutedText
        }
        Label {
            objectName: "variationConfirmText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font.pixelSize: Ui.sp(15)
            font.bold: true
            color: button.available ? "white" : OrderTheme.mutedText
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.available
        onClicked: button.picker.confirm()
    }
}
