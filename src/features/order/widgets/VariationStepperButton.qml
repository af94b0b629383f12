import QtQuick
import Valdrin.Kit
import Valdrin.Core

// One button of a stepper: filled in the selection colour when primary; a disabled one takes no tap.
Rectangle {
    id: button
    property string icon: "plus"
    property bool primary: false
    property bool active: true
    signal tapped()

    width: Ui.w(36)
    height: width
    radius: Ui.r(10)
    opacity: active ? 1 : 0.35
    color: primary ? "#2563EB" : "#F3F4F6"

    AppIcon {
        anchors.centerIn: parent
        name: button.icon
        size: parent.width * 0.5
        color: button.primary ? "white" : "#111827"
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.active
        onClicked: button.tapped()
    }
}
