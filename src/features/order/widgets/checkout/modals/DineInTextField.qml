import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// A typed dine-in value. It follows the held value when that changes elsewhere; what the user types
// goes to `valueEdited` on every change.
FormTextField {
    id: field
    property string initialValue
    signal valueEdited(string text)

    Component.onCompleted: text = initialValue
    onInitialValueChanged: showValue(initialValue)
    onEdited: text => valueEdited(text)
}
