import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// A filled or outlined button of the inventory screens, with an optional icon or spinner before its text.
AbstractButton {
    id: button
    property string label
    property string iconName
    property bool outlined: false
    property bool busy: false
    property color accent: "#2563EB"
    readonly property color foreground: outlined ? accent : "white"

    implicitHeight: Ui.h(44)
    implicitWidth: content.implicitWidth + Ui.w(32)
    opacity: enabled ? 1 : 0.6

    contentItem: Item {
        RowLayout {
            id: content
            anchors.centerIn: parent
            spacing: Ui.w(8)
            BusyIndicator {
                visible: button.busy
                running: button.busy
                Layout.preferredWidth: Ui.r(18)
                Layout.preferredHeight: Ui.r(18)
            }
            AppIcon {
                visible: !button.busy && button.iconName !== ""
                name: button.iconName
                size: Ui.r(18)
                color: button.foreground
            }
            Label {
                text: button.label
                color: button.foreground
                font.pixelSize: Ui.sp(14)
                font.weight: Font.DemiBold
            }
        }
    }
    background: Rectangle {
        radius: Ui.r(10)
        color: button.outlined ? "white" : button.accent
        border.color: button.outlined ? button.accent : "transparent"
        border.width: button.outlined ? 1 : 0
        opacity: button.down ? 0.85 : 1
    }
}
