import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// The custom date range of the history filters. Every completed range goes to the controller at
// once. On the phone sheet Cancel and Confirm only close; on the wide screen Cancel puts back the
// filter from before the dialog and Apply reloads.
Rectangle {
    id: dialog
    objectName: "historyRangeDialog"

    property int dialogId: -1
    property bool phoneForm: false
    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property real pickerWidth: phoneForm ? Ui.w(300) : Ui.w(400)
    readonly property real pickerHeight: phoneForm ? Ui.w(350) : Ui.w(400)

    implicitWidth: pickerWidth + Ui.w(40)
    implicitHeight: content.implicitHeight + Ui.h(40)
    radius: Ui.r(16)
    color: "white"

    Component.onCompleted: {
        if (!controller)
            return
        if (!phoneForm)
            controller.beginCustomDateRange()
        const now = new Date()
        const start = isNaN(controller.customStartDate) ? now : controller.customStartDate
        const end = isNaN(controller.customEndDate) ? now : controller.customEndDate
        picker.selection.showRange(start, end)
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Ui.w(20)
        spacing: Ui.h(12)

        Label {
            objectName: "rangeDialogTitle"
            Layout.fillWidth: true
            text: qsTrId("select_custom_range")
            font.pixelSize: Ui.sp(17)
            font.bold: true
            color: "#0F172A"
            horizontalAlignment: Text.AlignLeft
        }
        DateRangePicker {
            id: picker
            Layout.preferredWidth: dialog.pickerWidth
            Layout.preferredHeight: dialog.pickerHeight
            Layout.alignment: Qt.AlignHCenter
            accent: "#2563EB"
        }
        Connections {
            target: picker.selection
            function onRangeCompleted(start, end) {
                if (dialog.controller)
                    dialog.controller.setCustomDateRange(start, end)
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Ui.w(8)
            Button {
                objectName: "rangeDialogCancel"
                text: qsTrId("cancel")
                flat: true
                palette.buttonText: "#64748B"
                onClicked: {
                    if (!dialog.phoneForm && dialog.controller)
                        dialog.controller.cancelCustomDateRange()
                    Dialogs.close(dialog.dialogId)
                }
            }
            Button {
                id: confirm
                objectName: "rangeDialogConfirm"
                text: qsTrId(dialog.phoneForm ? "confirm" : "apply_filter")
                onClicked: {
                    if (!dialog.phoneForm && dialog.controller)
                        dialog.controller.refreshData()
                    Dialogs.close(dialog.dialogId)
                }
                contentItem: Label {
                    text: confirm.text
                    color: "white"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: Ui.r(8); color: "#2563EB" }
            }
        }
    }
}
