import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// A round icon button of the wide table's actions, with an optional tooltip.
AbstractButton {
    id: button
    property string iconName
    property color iconColor: "#64748B"
    property string tip

    implicitWidth: Ui.r(34)
    implicitHeight: Ui.r(34)
    hoverEnabled: true
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    background: Rectangle {
        radius: width / 2
        color: button.down || button.hovered ? "#F1F5F9" : "transparent"
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: Ui.r(20)
            color: button.iconColor
        }
    }
}
