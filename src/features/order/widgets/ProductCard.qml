import QtQuick
import Valdrin.Order

// The phone catalogue's product card.
ProductCardBody {
    wide: false
}
