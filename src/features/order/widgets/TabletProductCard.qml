import QtQuick
import Valdrin.Order

// The wide order screen's product card: picture and details split 4 to 3, one orange badge.
ProductCardBody {
    wide: true
}
