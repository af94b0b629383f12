import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The phone checkout page: the checkout panel full-screen on a light grey page. However the page is
// popped, the delivery and discount it may have added leave the order.
Page {
    id: view
    objectName: "mobileCheckoutView"
    font.family: OrderTheme.fontFamily
    background: Rectangle { color: OrderTheme.page }

    readonly property OrderController controller: OrderScreens.controller()
    property int stackIndex: -1

    Component.onCompleted: stackIndex = StackView.index

    Connections {
        target: Navigator
        function onPoppedTo(depth) {
            if (view.stackIndex >= depth && view.controller)
                view.controller.startRemovingCheckoutFees()
        }
    }

    CheckoutPanel {
        anchors.fill: parent
        wide: false
    }
}
