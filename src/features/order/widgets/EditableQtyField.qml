import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The quantity in the middle of a cart line's stepper, editable: up to three digits, handed over
// once on Enter or on leaving the field, and back to the line's real quantity when refused.
TextField {
    id: field
    objectName: "quantityField"

    property int quantity: 0
    signal quantitySubmitted(int value)

    property bool justSubmitted: false

    text: String(quantity)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: OrderTheme.accent
    font.family: OrderTheme.fontFamily
    font.bold: true
    font.pixelSize: Ui.sp(14)
    padding: 0
    maximumLength: 3
    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
    inputMethodHints: Qt.ImhDigitsOnly
    EnterKey.type: Qt.EnterKeyDone
    selectByMouse: true
    background: null

    function submitValue() {
        justSubmitted = true
        const value = parseInt(text.trim(), 10)
        if (value > 0) {
            if (value !== quantity)
                quantitySubmitted(value)
            // A refused or capped value shows the line's real quantity again.
            Qt.callLater(fallBack)
        } else {
            text = String(quantity)
        }
    }

    function fallBack() {
        if (!activeFocus && text !== String(quantity))
            text = String(quantity)
    }

    onAccepted: {
        submitValue()
        focus = false
    }
    onActiveFocusChanged: {
        if (activeFocus) {
            justSubmitted = false
            selectAll()
            return
        }
        if (!justSubmitted)
            submitValue()
        justSubmitted = false
    }
    onQuantityChanged: {
        if (!activeFocus && text !== String(quantity))
            text = String(quantity)
    }
}
