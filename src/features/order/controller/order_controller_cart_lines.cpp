/*
 * Keeps the cart's figures consistent on the client: totals are recomputed from the lines and
 * current fees, while the edit path clears fees and then has m_cartSync request their removal.
 */
#include "features/order/controller/order_controller.h"

#include "features/order/models/cart_totals.h"

void OrderController::_recalcTotalsLocally() {
    // Matches anywhere in the type, ignoring case, so "Home Delivery" counts as a delivery order.
    const bool deliveryOrder = m_orderType.toLower().contains(QLatin1String("delivery"));
    const CartTotals totals =
        CartTotals::of(m_cartItems->items(), m_discountAmount, m_deliveryCharge, deliveryOrder);
    setSubtotal(totals.subtotal);
    setCartCount(int(totals.count));
    if (!totals.keepsDiscount) {
        setDiscountAmount(0);
        setDiscountType(QString());
        setDiscountValue(0);
    }
    if (!totals.keepsDelivery) {
        setDeliveryCharge(0);
        setDeliveryAmount(QString());
        setDeliveryAddress(QString());
    }
    setTotalAmount(totals.total);
}

void OrderController::_clearCheckoutFeesLocallyForEdit() {
    // One leftover is enough: a zero charge with an address still set triggers the removal
    // request.
    if (m_deliveryCharge > 0 || !deliveryAmount().isEmpty() || !deliveryAddress().isEmpty()) {
        setDeliveryCharge(0);
        setDeliveryAmount(QString());
        setDeliveryAddress(QString());
        m_cartSync->requestDeliveryRemoval();
    }
    if (m_discountAmount > 0 || discountValue() > 0 || !discountType().isEmpty()) {
        setDiscountAmount(0);
        setDiscountType(QString());
        setDiscountValue(0);
        m_cartSync->requestDiscountRemoval();
    }
}
