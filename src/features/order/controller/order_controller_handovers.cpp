// What other features ask of the cart engine, through the interfaces it registers as.
#include "features/order/controller/order_controller.h"

#include "core/utils/preferences/shared_pref.h"
#include "kit/task.h"

#include <stdexcept>

QList<QMetaObject::Connection> OrderController::observeSignedInUser(QObject *receiver,
                                                                    std::function<void()> onChange) {
    return {connect(this, &OrderController::userNameChanged, receiver, onChange),
            connect(this, &OrderController::userRoleChanged, receiver, onChange)};
}

OrderCartView::Snapshot OrderController::cartSnapshot() const {
    return {.lines = m_cartItems->items(),
            .total = totalAmount(),
            .subtotal = subtotal(),
            .discount = discountAmount(),
            .deliveryCharge = deliveryCharge(),
            .count = cartCount(),
            .orderId = currentOrderId()};
}

void OrderController::prefillTable(const QString &tableNumber, const QString &staffName) {
    setTableNumber(tableNumber);
    setStaffName(staffName);
}

QCoro::Task<void> OrderController::handOverTableOrder(TableOrder order) {
    const kit::Liveness alive(this);
    const auto closed = [] { return std::runtime_error("the order screen closed during the hand-over"); };
    if (!order.orderId.isEmpty()) {
        auto store = SharedPref::setCurrentOrderId(order.orderId);
        co_await std::move(store);
        if (!alive)
            throw closed();
        setCurrentOrderId(order.orderId);
        co_await fetchAndSyncCart();
        if (!alive)
            throw closed();
    }
    setTableNumber(order.tableNumber);
    if (!order.staffName.isEmpty())
        setStaffName(order.staffName);
    auto setup = m_checkout->setupDineInForTableOrder(order.table);
    co_await std::move(setup);
    if (!alive)
        throw closed();
    showCheckout();
}

QCoro::Task<void> OrderController::reloadCatalogue(bool showAllCategories) {
    if (showAllCategories)
        setSelectedCategoryId(0);
    co_await loadProducts(true);
}

QCoro::Task<void> OrderController::sendKeptSales() {
    const kit::Liveness alive(this);
    auto cart = orderRepository().syncOfflineCart();
    co_await std::move(cart);
    if (!alive)
        co_return;
    auto orders = orderRepository().syncOfflineOrders();
    co_await std::move(orders);
}
