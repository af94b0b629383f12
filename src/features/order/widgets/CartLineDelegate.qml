import QtQuick
import Valdrin.Order

// A row of the cart list model as a cart line, wired to the line edits of its row.
Item {
    id: slot
    required property int index
    required property string title
    required property string formattedPrice
    required property int cartQuantity
    required property var selectedAddonIds
    required property string specialRequest
    required property string variationAttributesSummary

    implicitHeight: cartLine.implicitHeight
    height: implicitHeight

    TabletCartItem {
        id: cartLine
        width: slot.width
        row: slot.index
        title: slot.title
        formattedPrice: slot.formattedPrice
        cartQuantity: slot.cartQuantity
        selectedAddonIds: slot.selectedAddonIds
        specialRequest: slot.specialRequest
        variationSummary: slot.variationAttributesSummary
        onIncrement: OrderScreens.incrementCartLine(slot.index)
        onDecrement: OrderScreens.decrementCartLine(slot.index)
        onRemove: OrderScreens.removeCartLine(slot.index)
        onEdit: OrderScreens.editCartLine(slot.index)
    }
}
