import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// A one-line field of a checkout form. `edited` reports what the user typed; text written from
// outside does not.
TextField {
    id: field
    property bool sheet: false
    property real fieldHeight: 48
    signal edited(string text)

    width: parent ? parent.width : implicitWidth
    height: Ui.h(fieldHeight)
    font.pixelSize: Ui.sp(sheet ? 14 : 16)
    color: OrderTheme.text
    placeholderTextColor: OrderTheme.mutedText
    leftPadding: Ui.w(12)
    rightPadding: Ui.w(12)
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    background: Rectangle {
        radius: Ui.r(10)
        color: "white"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? OrderTheme.accent : OrderTheme.border
    }
    onTextEdited: edited(text)

    // Shows a value changed elsewhere, caret at its end; the user's own typing is left alone.
    function showValue(value) {
        if (text !== value) {
            text = value
            cursorPosition = text.length
        }
    }
}
