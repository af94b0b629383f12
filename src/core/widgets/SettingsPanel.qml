import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The rows the settings dialog and sheet share: header with close, and the auto-print switch.
Column {
    id: panel
    property int dialogId: -1

    spacing: 0

    SettingsPanelState {
        id: state
        Component.onCompleted: state.loadSettings()
    }

    Item {
        width: parent.width
        height: Ui.h(64)
        Label {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            text: qsTrId("settings")
            font.pixelSize: Ui.sp(Units.tablet ? 20 : 18)
            font.bold: true
            color: "#111827"
        }
        ToolButton {
            objectName: "settingsClose"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            onClicked: Dialogs.close(panel.dialogId)
            contentItem: AppIcon { name: "close"; size: Ui.w(20); color: "#6B7280" }
        }
    }
    Rectangle { width: parent.width; height: 1; color: "#E5E7EB" }
    Item {
        width: parent.width
        height: Ui.h(60)
        Label {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: autoPrintSwitch.left
            text: qsTrId("Auto Print Invoice")
            font.pixelSize: Ui.sp(Units.tablet ? 16 : 15)
            color: "#1F2937"
            elide: Text.ElideRight
        }
        Switch {
            id: autoPrintSwitch
            objectName: "autoPrintSwitch"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            checked: state.autoPrintEnabled
            onToggled: state.toggleAutoPrint(checked)
        }
    }
    Rectangle { width: parent.width; height: 1; color: "#E5E7EB" }
}
