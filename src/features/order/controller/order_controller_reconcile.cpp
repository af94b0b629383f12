/*
 * Puts the figures of a cart from the back office on the controller, and lets callers reload the
 * checkout sources.
 */
#include "features/order/controller/order_controller.h"

void OrderController::showServerTotals(const CartResponseModel &cart) {
    setSubtotal(cart.subtotal);
    setDiscountAmount(cart.discount);
    if (m_orderType.toLower().contains(QLatin1String("delivery"))) {
        setDeliveryCharge(cart.deliveryAmount);
        setTotalAmount(cart.totalPayable);
    } else {
        // Without delivery the total is worked out here: a subtotal of 10 with a discount of 12
        // gives -2, shown as 0.
        setDeliveryCharge(0);
        const double total = m_subtotal - m_discountAmount;
        setTotalAmount(total < 0 ? 0 : total);
    }
    qint64 count = 0;
    for (const ProductModel &line : cart.cartItems)
        count += line.cartQuantity;
    setCartCount(int(count));
}

QCoro::Task<void> OrderController::reloadCheckoutSources() {
    return loadCheckoutSources();
}
