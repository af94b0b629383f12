import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// Address and charge of a delivery order, as typed. The confirm button ("apply" in the dialog,
// "submit" in the sheet) needs both texts; it starts applying them and answers true. "remove" empties
// both and, like every other ending, answers nothing.
CheckoutFormFrame {
    id: form
    objectName: "deliveryDetailsForm"

    title: qsTrId("delivery_information")
    dragHidesKeyboard: true
    readonly property real buttonHeight: sheet ? 40 : 48
    readonly property real textSize: sheet ? 14 : 16

    DeliveryFormState { id: delivery }

    FormLabel { sheet: form.sheet; text: qsTrId("address") }
    TextArea {
        id: addressField
        objectName: "deliveryAddressField"
        width: parent.width
        readonly property real lineHeight: fontMetrics.lineSpacing
        readonly property int shownLines: form.sheet ? Math.min(3, Math.max(2, lineCount)) : 3
        height: shownLines * lineHeight + topPadding + bottomPadding
        topPadding: Ui.h(10)
        bottomPadding: Ui.h(10)
        leftPadding: Ui.w(12)
        rightPadding: Ui.w(12)
        wrapMode: TextEdit.Wrap
        font.pixelSize: Ui.sp(form.textSize)
        color: OrderTheme.text
        placeholderText: qsTrId("enter_delivery_address")
        placeholderTextColor: OrderTheme.mutedText
        inputMethodHints: Qt.ImhMultiLine
        Component.onCompleted: text = delivery.address
        // TextArea has no edit-only signal; a text written from here equals the held one.
        onTextChanged: {
            if (text !== delivery.address)
                delivery.address = text
        }
        // The sheet's action key moves on to the charge.
        Keys.onTabPressed: chargeField.forceActiveFocus()
        background: Rectangle {
            radius: Ui.r(10)
            color: "white"
            border.width: addressField.activeFocus ? 2 : 1
            border.color: addressField.activeFocus ? OrderTheme.accent : OrderTheme.border
        }
        FontMetrics { id: fontMetrics; font: addressField.font }
    }

    FormLabel { sheet: form.sheet; text: qsTrId("delivery_charges") }
    FormTextField {
        id: chargeField
        objectName: "deliveryChargeField"
        sheet: form.sheet
        placeholderText: qsTrId("enter_delivery_charges")
        // Chooses the keyboard only: what is typed is kept as typed.
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        Component.onCompleted: text = delivery.amount
        onEdited: text => delivery.amount = text
        onAccepted: {
            if (form.sheet)
                Qt.inputMethod.hide()
        }
    }

    Item { width: 1; height: Ui.h(4) }
    Row {
        width: parent.width
        spacing: Ui.w(12)
        FormButton {
            objectName: "deliveryRemoveButton"
            width: (parent.width - parent.spacing) / 2
            buttonHeight: form.buttonHeight
            textSize: form.textSize
            fill: OrderTheme.error
            text: qsTrId("remove")
            onClicked: {
                delivery.remove()
                form.close()
            }
        }
        FormButton {
            objectName: "deliveryConfirmButton"
            width: (parent.width - parent.spacing) / 2
            buttonHeight: form.buttonHeight
            textSize: form.textSize
            enabled: delivery.canConfirm
            text: form.sheet ? qsTrId("submit") : qsTrId("apply")
            onClicked: {
                if (delivery.confirm())
                    Dialogs.finish(form.dialogId, true)
            }
        }
    }
}
