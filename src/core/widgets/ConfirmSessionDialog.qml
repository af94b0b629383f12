import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The frame the sign-out and store-switch confirmations share: badge, title, message, and Cancel
// beside the confirming button.
Rectangle {
    id: dialog
    property int dialogId: -1
    property string iconName
    property color accent
    property string title
    property string message
    property string confirmText
    signal confirmed()

    implicitWidth: Ui.w(450)
    implicitHeight: column.implicitHeight + Ui.h(56)
    radius: Ui.r(20)
    color: "white"

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(28)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.h(14)

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Ui.w(72)
            height: width
            radius: width / 2
            color: Qt.rgba(dialog.accent.r, dialog.accent.g, dialog.accent.b, 0.12)
            AppIcon {
                anchors.centerIn: parent
                name: dialog.iconName
                color: dialog.accent
                size: parent.width * 0.45
            }
        }
        Label {
            objectName: "dialogTitle"
            width: parent.width
            text: dialog.title
            font.pixelSize: Ui.sp(Units.tablet ? 20 : 18)
            font.bold: true
            color: "#111827"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "dialogMessage"
            width: parent.width
            text: dialog.message
            font.pixelSize: Ui.sp(Units.tablet ? 15 : 14)
            color: "#4B5563"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: Ui.h(4) }
        Row {
            width: parent.width
            spacing: Ui.w(12)
            Button {
                id: cancelButton
                objectName: "dialogCancel"
                width: (parent.width - parent.spacing) / 2
                height: Ui.h(48)
                onClicked: Dialogs.close(dialog.dialogId)
                background: Rectangle {
                    radius: Ui.r(12)
                    color: cancelButton.down ? "#F3F4F6" : "white"
                    border.color: "#D1D5DB"
                }
                contentItem: Label {
                    text: qsTrId("cancel")
                    color: "#374151"
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Button {
                id: confirmButton
                objectName: "dialogConfirm"
                width: (parent.width - parent.spacing) / 2
                height: Ui.h(48)
                onClicked: {
                    Dialogs.close(dialog.dialogId)
                    dialog.confirmed()
                }
                background: Rectangle {
                    radius: Ui.r(12)
                    color: dialog.accent
                    opacity: confirmButton.down ? 0.85 : 1
                }
                contentItem: Label {
                    text: dialog.confirmText
                    color: "white"
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
