import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// Asks before an order is deleted; answers true through its opener's wait only for "delete".
Rectangle {
    id: dialog
    objectName: "deleteOrderDialog"
    property int dialogId: -1
    property string orderId

    implicitWidth: Ui.w(420)
    implicitHeight: column.implicitHeight + Ui.h(48)
    radius: Ui.r(16)
    color: "white"

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(24)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.h(14)

        Label {
            objectName: "deleteOrderTitle"
            width: parent.width
            text: qsTrId("delete_order")
            font.pixelSize: Ui.sp(18)
            font.bold: true
            color: "#111827"
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "deleteOrderMessage"
            width: parent.width
            text: qsTrId("delete_order_confirm")
            font.pixelSize: Ui.sp(14)
            color: "#4B5563"
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: Ui.w(12)
            Button {
                objectName: "deleteOrderCancel"
                text: qsTrId("cancel")
                flat: true
                onClicked: Dialogs.finish(dialog.dialogId, false)
            }
            Button {
                id: confirmButton
                objectName: "deleteOrderConfirm"
                onClicked: Dialogs.finish(dialog.dialogId, true)
                background: Rectangle {
                    radius: Ui.r(10)
                    color: "#DC2626"
                    opacity: confirmButton.down ? 0.85 : 1
                }
                contentItem: Label {
                    text: qsTrId("delete")
                    color: "white"
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
