import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// Asks before a draft becomes the cart's order: a dialog 450 wide on the wide screen, a bottom sheet
// on the phone.
Rectangle {
    id: prompt
    objectName: "restorePrompt"

    property int dialogId: -1
    property string orderId
    property bool sheet: false

    implicitWidth: sheet ? Ui.w(360) : Ui.w(450)
    implicitHeight: content.implicitHeight + Ui.h(32)
    radius: Ui.r(16)
    color: "white"

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Ui.w(16)
        spacing: Ui.h(12)

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "restoreTitle"
                Layout.fillWidth: true
                text: qsTrId("restore_draft_order")
                font.pixelSize: Ui.sp(16)
                font.bold: true
                color: "#0F172A"
                horizontalAlignment: Text.AlignLeft
            }
            AbstractButton {
                objectName: "restoreClose"
                implicitWidth: Ui.r(32)
                implicitHeight: Ui.r(32)
                contentItem: AppIcon { name: "close"; size: Ui.r(20); color: "#64748B" }
                onClicked: Dialogs.close(prompt.dialogId)
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E2E8F0"
        }
        Label {
            objectName: "restoreMessage"
            Layout.fillWidth: true
            text: qsTrId("restore_draft_confirm")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Ui.sp(14)
            color: "#334155"
        }
        Button {
            id: restore
            objectName: "restoreButton"
            Layout.fillWidth: true
            implicitHeight: Ui.h(44)
            text: qsTrId("restore")
            onClicked: {
                const controller = HistoryScreens.controller()
                if (controller)
                    controller.restoreDraftOrder(prompt.orderId)
            }
            contentItem: Label {
                text: restore.text
                color: "white"
                font.bold: true
                font.pixelSize: Ui.sp(14)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle { radius: Ui.r(10); color: restore.down ? "#1D4ED8" : "#2563EB" }
        }
    }
}
