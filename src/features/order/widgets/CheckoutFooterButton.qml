import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// A filled footer button of the checkout panel; greyed while disabled, a spinner while busy.
Button {
    id: button
    property color fill
    property string iconName
    property bool busy: false

    background: Rectangle {
        radius: Ui.r(12)
        color: !button.enabled ? OrderTheme.disabled : (button.down ? Qt.darker(button.fill, 1.15) : button.fill)
    }
    contentItem: Item {
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: visible
            width: Ui.w(22)
            height: width
            palette.dark: "white"
        }
        Row {
            anchors.centerIn: parent
            visible: !button.busy
            spacing: Ui.w(6)
            AppIcon {
                visible: button.iconName !== ""
                name: button.iconName
                size: Ui.w(16)
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                objectName: "footerButtonText"
                text: button.text
                color: "white"
                font.pixelSize: Ui.sp(14)
                font.bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
