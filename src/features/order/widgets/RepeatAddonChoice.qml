import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// Repeat the product's last choice or choose its add-ons again; the choice runs once the form has
// closed.
Pane {
    id: choice

    property int dialogId: -1
    property RepeatAddonFormState form
    property bool wideForm: true

    font.family: OrderTheme.fontFamily
    padding: Ui.w(wideForm ? 24 : 18)
    bottomPadding: Ui.w(wideForm ? 24 : 18) + (wideForm ? 0 : Ui.h(12))
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    background: Rectangle {
        radius: Ui.r(20)
        color: "white"
        Rectangle { visible: !choice.wideForm; anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: "white" }
    }

    Column {
        id: content
        width: parent.width
        spacing: Ui.h(choice.wideForm ? 18 : 12)

        Item {
            width: parent.width
            height: Math.max(markBox.height, titleColumn.implicitHeight)
            Rectangle {
                id: markBox
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.w(choice.wideForm ? 44 : 38)
                height: width
                radius: Ui.r(10)
                color: "#DCFCE7"
                Rectangle { anchors.centerIn: parent; width: parent.width * 0.35; height: width; radius: 2; color: "#16A34A" }
            }
            Column {
                id: titleColumn
                anchors.left: markBox.right
                anchors.leftMargin: Ui.w(12)
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                Label {
                    objectName: "repeatTitle"
                    width: parent.width
                    text: choice.form ? choice.form.title : ""
                    font.pixelSize: Ui.sp(choice.wideForm ? 19 : 16)
                    font.bold: true
                    elide: Text.ElideRight
                    color: OrderTheme.text
                }
                Label {
                    width: parent.width
                    text: choice.form ? choice.form.formattedPrice : ""
                    font.pixelSize: Ui.sp(choice.wideForm ? 15 : 13)
                    color: OrderTheme.accent
                }
            }
            RoundButton {
                id: closeButton
                objectName: "repeatCloseButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "close"; size: Ui.w(18) }
                onClicked: Dialogs.close(choice.dialogId)
            }
        }

        Rectangle { width: parent.width; height: 1; color: OrderTheme.border }

        Row {
            width: parent.width
            spacing: Ui.w(12)
            Button {
                objectName: "illChooseButton"
                width: (parent.width - parent.spacing) / 2
                height: Ui.h(48)
                text: qsTrId("ill_choose")
                font.bold: true
                palette.buttonText: OrderTheme.accent
                background: Rectangle { radius: Ui.r(12); color: "white"; border.color: Qt.rgba(0.145, 0.388, 0.922, 0.5) }
                onClicked: {
                    const form = choice.form
                    Dialogs.close(choice.dialogId)
                    form.chooseAgain()
                }
            }
            Button {
                objectName: "repeatLastButton"
                width: (parent.width - parent.spacing) / 2
                height: Ui.h(48)
                text: qsTrId("repeat_last")
                font.bold: true
                palette.buttonText: "white"
                background: Rectangle { radius: Ui.r(12); color: OrderTheme.accent }
                onClicked: {
                    const form = choice.form
                    Dialogs.close(choice.dialogId)
                    form.repeatLast()
                }
            }
        }
    }
}
