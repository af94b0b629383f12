import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The add-on editor as a centred dialog: the product's add-ons with their quantities, a note, and
// the line's price on the submit button.
Pane {
    id: dialog
    objectName: "tabletAddonDialog"

    property int dialogId: -1
    property AddonFormState form

    font.family: OrderTheme.fontFamily
    implicitWidth: Math.min(Ui.w(600), 600)
    // Tall enough for the whole body, the note box last, between the header and the buttons; past
    // 700 the body scrolls.
    implicitHeight: Math.min(Ui.h(700), topPadding + header.height + body.anchors.topMargin + body.contentHeight
                                        + body.anchors.bottomMargin + footer.height + bottomPadding)
    padding: Ui.w(20)
    background: Rectangle { radius: Ui.r(20); color: "white" }

    function submit() {
        form.submit(note.text)
        Dialogs.close(dialogId)
    }

    Item {
        id: header
        width: parent.width
        height: Ui.h(48)
        Rectangle {
            id: mark
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Ui.w(40)
            height: width
            radius: Ui.r(10)
            color: OrderTheme.paleAccent
            AppIcon { anchors.centerIn: parent; name: "addCircle"; size: parent.width * 0.6; color: OrderTheme.accent }
        }
        Label {
            objectName: "addonDialogTitle"
            anchors.left: mark.right
            anchors.leftMargin: Ui.w(12)
            anchors.right: closeButton.left
            anchors.verticalCenter: parent.verticalCenter
            text: dialog.form ? dialog.form.title : ""
            font.pixelSize: Ui.sp(20)
            font.bold: true
            elide: Text.ElideRight
            color: OrderTheme.text
        }
        ToolButton {
            id: closeButton
            objectName: "addonCloseButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "close"; size: Ui.w(20) }
            onClicked: Dialogs.close(dialog.dialogId)
        }
    }

    Flickable {
        id: body
        objectName: "addonDialogBody"
        anchors.top: header.bottom
        anchors.topMargin: Ui.h(12)
        anchors.bottom: footer.top
        anchors.bottomMargin: Ui.h(12)
        width: parent.width
        clip: true
        contentHeight: bodyColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: bodyColumn
            width: body.width
            spacing: Ui.h(10)

            Label {
                visible: addonRepeater.count > 0
                text: qsTrId("add_ons").toUpperCase()
                font.pixelSize: Ui.sp(13)
                font.bold: true
                font.letterSpacing: 1
                color: OrderTheme.mutedText
            }
            Repeater {
                id: addonRepeater
                model: dialog.form ? dialog.form.addons : []
                delegate: AddonChoiceRow {
                    width: bodyColumn.width
                    form: dialog.form
                    wideForm: true
                }
            }
            Label {
                text: qsTrId("special_instructions").toUpperCase()
                font.pixelSize: Ui.sp(13)
                font.bold: true
                font.letterSpacing: 1
                color: OrderTheme.mutedText
            }
            TextArea {
                id: note
                objectName: "addonNoteField"
                width: parent.width
                height: Ui.h(90)
                text: dialog.form ? dialog.form.note : ""
                placeholderText: qsTrId("eg_extra_hot_no_sugar")
                wrapMode: TextEdit.Wrap
                font.pixelSize: Ui.sp(14)
                background: Rectangle { radius: Ui.r(10); color: OrderTheme.page; border.color: OrderTheme.border }
            }
        }
    }

    Row {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: Ui.h(52)
        spacing: Ui.w(12)
        Button {
            objectName: "addonFooterClose"
            width: (parent.width - parent.spacing) / 3
            height: parent.height
            text: qsTrId("close").toUpperCase()
            font.bold: true
            palette.buttonText: OrderTheme.accent
            background: Rectangle { radius: Ui.r(12); color: "white"; border.color: OrderTheme.accent }
            onClicked: Dialogs.close(dialog.dialogId)
        }
        Button {
            objectName: "addonSubmitButton"
            width: (parent.width - parent.spacing) * 2 / 3
            height: parent.height
            font.bold: true
            palette.buttonText: "white"
            background: Rectangle { radius: Ui.r(12); color: OrderTheme.accent }
            contentItem: Row {
                spacing: Ui.w(8)
                anchors.centerIn: parent
                AppIcon { name: "cart"; size: Ui.w(18); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    objectName: "addonSubmitLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: (dialog.form && dialog.form.isEdit ? qsTrId("edit_to_cart") : qsTrId("add_to_cart")).toUpperCase()
                          + " • " + OrderTheme.isolated(dialog.form ? dialog.form.totalText : "")
                    color: "white"
                    font.bold: true
                    font.pixelSize: Ui.sp(14)
                }
            }
            onClicked: dialog.submit()
        }
    }
}
