import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The most-selling strip: phone cards 150 units square, or on a screen whose shortest side is at
// least 600 the wide cards, a quarter of the row less three gaps wide and shaped like a grid cell.
Column {
    id: strip
    objectName: "mostSellingSection"

    property var products
    signal add(int row)
    signal increment(int row)
    signal decrement(int row)

    readonly property bool wideForm: Units.tablet
    readonly property real gap: Ui.w(12)
    readonly property real cardWidth: wideForm ? (width - 3 * gap) / 4 : Ui.w(150)
    readonly property real cardHeight: wideForm ? cardWidth / 0.8 : Ui.w(150)

    visible: products && products.count > 0
    height: visible ? implicitHeight : 0
    spacing: Ui.h(12)

    SectionHeader {
        title: qsTrId("most_selling")
        showFireIcon: true
    }

    HorizontalMouseScroll {
        width: strip.width
        height: strip.cardHeight
        builder: Component {
            ListView {
                objectName: "mostSellingStrip"
                required property HorizontalScrollController scrollController
                orientation: ListView.Horizontal
                spacing: Ui.w(12)
                clip: true
                model: strip.products
                delegate: Item {
                    id: slot
                    required property int index
                    required property string title
                    required property string formattedPrice
                    required property int cartQuantity
                    required property bool isInStock
                    width: strip.cardWidth
                    height: strip.cardHeight

                    ProductCardBody {
                        anchors.fill: parent
                        wide: strip.wideForm
                        list: strip.products
                        row: slot.index
                        title: slot.title
                        formattedPrice: slot.formattedPrice
                        cartQuantity: slot.cartQuantity
                        inStock: slot.isInStock
                        onAdd: strip.add(slot.index)
                        onIncrement: strip.increment(slot.index)
                        onDecrement: strip.decrement(slot.index)
                    }
                }
            }
        }
    }
}
