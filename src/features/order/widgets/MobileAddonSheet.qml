import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The add-on editor as a bottom sheet: also the item quantity, up to what stock allows.
Pane {
    id: sheet
    objectName: "mobileAddonSheet"

    property int dialogId: -1
    property AddonFormState form

    font.family: OrderTheme.fontFamily
    implicitWidth: Units.windowWidth
    implicitHeight: Math.min(Units.windowHeight, handle.height + header.height + body.contentHeight + footer.height + Ui.h(60))
    padding: Ui.w(16)
    background: Rectangle {
        radius: Ui.r(20)
        color: "white"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: "white" }
    }

    readonly property int quantity: form ? form.quantity : 1

    function submit() {
        form.submit(note.text)
        Dialogs.close(dialogId)
    }

    Rectangle {
        id: handle
        anchors.horizontalCenter: parent.horizontalCenter
        width: Ui.w(40)
        height: Ui.h(5)
        radius: height / 2
        color: OrderTheme.border
    }

    Item {
        id: header
        anchors.top: handle.bottom
        anchors.topMargin: Ui.h(10)
        width: parent.width
        height: Math.max(titleColumn.implicitHeight, Ui.h(44))
        Column {
            id: titleColumn
            anchors.left: parent.left
            anchors.right: priceChip.left
            anchors.rightMargin: Ui.w(8)
            anchors.verticalCenter: parent.verticalCenter
            Label {
                objectName: "addonSheetTitle"
                width: parent.width
                text: sheet.form ? sheet.form.title : ""
                font.pixelSize: Ui.sp(18)
                font.bold: true
                wrapMode: Text.Wrap
                color: OrderTheme.text
            }
            Label {
                visible: text !== ""
                width: parent.width
                text: sheet.form ? sheet.form.description : ""
                font.pixelSize: Ui.sp(12)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: OrderTheme.mutedText
            }
        }
        Rectangle {
            id: priceChip
            anchors.right: closeButton.left
            anchors.rightMargin: Ui.w(6)
            anchors.verticalCenter: parent.verticalCenter
            width: priceLabel.implicitWidth + Ui.w(16)
            height: Ui.h(30)
            radius: height / 2
            color: OrderTheme.paleAccent
            Label {
                id: priceLabel
                anchors.centerIn: parent
                text: sheet.form ? sheet.form.formattedPrice : ""
                font.pixelSize: Ui.sp(12)
                font.bold: true
                color: OrderTheme.accent
            }
        }
        ToolButton {
            id: closeButton
            objectName: "addonCloseButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "close"; size: Ui.w(20) }
            onClicked: Dialogs.close(sheet.dialogId)
        }
    }

    Flickable {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: Ui.h(10)
        anchors.bottom: footer.top
        anchors.bottomMargin: Ui.h(10)
        width: parent.width
        clip: true
        contentHeight: bodyColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: bodyColumn
            width: body.width
            spacing: Ui.h(10)

            Item {
                width: parent.width
                height: Ui.h(44)
                Label {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("quantity")
                    font.pixelSize: Ui.sp(15)
                    font.bold: true
                    color: OrderTheme.text
                }
                FormStepper {
                    objectName: "itemQuantityStepper"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    value: sheet.quantity
                    minusActive: sheet.quantity > 1
                    plusActive: true
                    onProposed: value => sheet.form.proposeQuantity(value)
                }
            }
            Row {
                visible: addonRepeater.count > 0
                spacing: Ui.w(8)
                Label {
                    text: qsTrId("add_ons")
                    font.pixelSize: Ui.sp(15)
                    font.bold: true
                    color: OrderTheme.text
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: optionalLabel.implicitWidth + Ui.w(12)
                    height: Ui.h(22)
                    radius: height / 2
                    color: OrderTheme.page
                    Label { id: optionalLabel; anchors.centerIn: parent; text: qsTrId("optional"); font.pixelSize: Ui.sp(11); color: OrderTheme.mutedText }
                }
            }
            Repeater {
                id: addonRepeater
                model: sheet.form ? sheet.form.addons : []
                delegate: AddonChoiceRow {
                    width: bodyColumn.width
                    form: sheet.form
                    wideForm: false
                }
            }
            Label {
                text: qsTrId("special_note")
                font.pixelSize: Ui.sp(15)
                font.bold: true
                color: OrderTheme.text
            }
            TextArea {
                id: note
                objectName: "addonNoteField"
                width: parent.width
                height: Ui.h(110)
                text: sheet.form ? sheet.form.note : ""
                placeholderText: qsTrId("eg_extra_hot_no_sugar")
                wrapMode: TextEdit.Wrap
                font.pixelSize: Ui.sp(14)
                background: Rectangle { radius: Ui.r(10); color: OrderTheme.page; border.color: OrderTheme.border }
            }
        }
    }

    Rectangle {
        id: footer
        objectName: "addonSubmitButton"
        anchors.bottom: parent.bottom
        width: parent.width
        height: Ui.h(52)
        radius: Ui.r(12)
        color: OrderTheme.accent
        Label {
            objectName: "addonSubmitLabel"
            anchors.left: parent.left
            anchors.leftMargin: Ui.w(16)
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.form && sheet.form.isEdit ? qsTrId("edit_to_cart") : qsTrId("add_to_cart")
            color: "white"
            font.pixelSize: Ui.sp(15)
            font.bold: true
        }
        Label {
            objectName: "addonSubmitTotal"
            anchors.right: parent.right
            anchors.rightMargin: Ui.w(16)
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.form ? sheet.form.totalText : ""
            color: "white"
            font.pixelSize: Ui.sp(15)
            font.bold: true
        }
        MouseArea { anchors.fill: parent; onClicked: sheet.submit() }
    }
}
