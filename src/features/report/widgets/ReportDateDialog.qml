import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Report

// The report's date dialog: every completed range applies at once while it stays open; Cancel and
// Confirm only close it.
Rectangle {
    id: dialog
    objectName: "reportDateDialog"

    property int dialogId: -1
    property ReportControllerBase controller
    property bool isCustomTime: false

    implicitWidth: Ui.w(400) + Ui.w(48)
    implicitHeight: content.implicitHeight + Ui.h(40)
    radius: Ui.r(16)
    color: "white"

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Ui.w(20)
        spacing: Ui.h(12)

        Label {
            objectName: "dateDialogTitle"
            text: qsTrId(dialog.isCustomTime ? "select_custom_datetime" : "select_custom_range")
            font.pixelSize: Ui.sp(17)
            font.bold: true
            color: "#1F2937"
            Layout.fillWidth: true
        }
        DateRangePicker {
            id: picker
            Layout.preferredWidth: Ui.w(400)
            Layout.preferredHeight: Ui.w(400)
            Layout.alignment: Qt.AlignHCenter
        }
        Connections {
            target: picker.selection
            function onRangeCompleted(start, end) {
                if (!dialog.controller)
                    return
                if (dialog.isCustomTime)
                    dialog.controller.setCustomDatetime(start, end)
                else
                    dialog.controller.setRangeDates(start, end)
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Ui.w(8)
            Button {
                objectName: "dateDialogCancel"
                text: qsTrId("cancel")
                flat: true
                onClicked: Dialogs.close(dialog.dialogId)
            }
            Button {
                id: confirm
                objectName: "dateDialogConfirm"
                text: qsTrId("confirm")
                onClicked: Dialogs.close(dialog.dialogId)
                contentItem: Label {
                    text: confirm.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: Ui.r(8)
                    color: "#1976D2"
                }
            }
        }
    }
}
