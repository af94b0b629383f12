import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The rows the settings dialog and sheet share: header with close, the auto-print switch and the way
// to the printer settings.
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
    ItemDelegate {
        objectName: "selectDefaultPrinterRow"
        width: parent.width
        height: Ui.h(60)
        padding: 0
        onClicked: {
            Dialogs.close(panel.dialogId)
            state.openPrinterSettings()
        }
        contentItem: Item {
            AppIcon {
                id: printerIcon
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                name: "printer"
                size: Ui.w(22)
                color: "#1F2937"
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: printerIcon.right
                anchors.leftMargin: Ui.w(12)
                anchors.right: chevron.left
                text: qsTrId("select_default_printer")
                font.pixelSize: Ui.sp(Units.tablet ? 16 : 15)
                color: "#1F2937"
                elide: Text.ElideRight
            }
            AppIcon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: Ui.w(8)
                name: "chevronForward"
                size: Ui.w(18)
                color: "#9CA3AF"
            }
        }
        background: Rectangle { color: parent.down ? "#F3F4F6" : "transparent" }
    }
}
