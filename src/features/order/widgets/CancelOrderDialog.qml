import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// Asks before the open order is deleted on the back office: "no", or a red "yes" that answers true.
Rectangle {
    id: dialog
    objectName: "cancelOrderDialog"
    property int dialogId: -1
    property bool sheet: false

    implicitWidth: Ui.w(420)
    implicitHeight: column.implicitHeight + Ui.h(48)
    radius: Ui.r(20)
    color: "white"

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(24)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.h(14)

        Label {
            width: parent.width
            text: qsTrId("cancel_order")
            font.pixelSize: Ui.sp(18)
            font.bold: true
            color: OrderTheme.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Label {
            width: parent.width
            text: qsTrId("delete_order_confirm")
            font.pixelSize: Ui.sp(14)
            color: OrderTheme.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Row {
            width: parent.width
            spacing: Ui.w(12)
            Button {
                objectName: "cancelOrderNo"
                width: (parent.width - parent.spacing) / 2
                height: Ui.h(44)
                text: qsTrId("no")
                onClicked: Dialogs.close(dialog.dialogId)
            }
            Button {
                id: yes
                objectName: "cancelOrderYes"
                width: (parent.width - parent.spacing) / 2
                height: Ui.h(44)
                onClicked: Dialogs.finish(dialog.dialogId, true)
                background: Rectangle { radius: Ui.r(10); color: yes.down ? Qt.darker(OrderTheme.error, 1.1) : OrderTheme.error }
                contentItem: Label {
                    text: qsTrId("yes")
                    color: "white"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
