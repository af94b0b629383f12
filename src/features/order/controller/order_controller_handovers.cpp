// What other features ask of the cart engine, through the interfaces it registers as.
#include "features/order/controller/order_controller.h"

#include "core/services/table_cart_access.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <stdexcept>

// The callback is connected to both signals, so a change of name and role together runs it twice.
// The connections end with the receiver, and are returned so that the caller can drop them sooner.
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

// Opens the table's order, if it has one, then fills in the table and waiter and moves to
// checkout. An order that is unknown or could not be read returns before this method touches the
// table fields or the checkout. A controller destroyed on the way is reported by an exception, not
// by a result.
QCoro::Task<DineInHandover::HandOverResult> OrderController::handOverTableOrder(TableOrder order) {
    const kit::Liveness alive(this);
    const auto closed = [] { return std::runtime_error("the order screen closed during the hand-over"); };
    if (!order.orderId.isEmpty()) {
        auto opening = m_reconciler->openOrder(order.orderId);
        const CartReconciler::Opening opened = co_await std::move(opening);
        if (!alive)
            throw closed();
        if (opened == CartReconciler::Opening::orderUnknown)
            co_return HandOverResult::orderUnknown;
        if (opened == CartReconciler::Opening::notRead)
            co_return HandOverResult::orderNotRead;
    }
    setTableNumber(order.tableNumber);
    // A hand-over without a waiter leaves the present staff name in place.
    if (!order.staffName.isEmpty())
        setStaffName(order.staffName);
    auto setup = m_checkout->setupDineInForTableOrder(order.table);
    co_await std::move(setup);
    if (!alive)
        throw closed();
    showCheckout();
    co_return HandOverResult::atCheckout;
}

// Takes the handed-over table and waiter off the cart once the cart's order has changed. Each
// field is cleared only while it still equals the handed-over value, so a table or waiter entered
// since then is kept.
void OrderController::followHandedOverTable() {
    auto *tables = kit::Registry::instance().existingImplementation<TableCartAccess>();
    if (!tables)
        return;
    const std::optional<RestaurantTableRef> table = tables->handedOverTable();
    if (!tables->cartOrderChanged(m_currentOrderId) || !table)
        return;
    // The table and waiter came with the hand-over; kept, they would make the cart's new order a dine-in
    // order of that table, and its payment would free the table.
    if (tableNumber() == table->tableNumber)
        setTableNumber(QString());
    if (table->staffName && !table->staffName->isEmpty() && staffName() == *table->staffName)
        setStaffName(QString());
}

QCoro::Task<void> OrderController::reloadCatalogue(bool showAllCategories) {
    // Set before the load so that the load starts with category 0 selected.
    if (showAllCategories)
        setSelectedCategoryId(0);
    co_await loadProducts(true);
}

// The kept cart is replayed to its end before the kept orders start. An exception from the first
// replay leaves this coroutine, and the orders are then not tried in this call.
QCoro::Task<void> OrderController::sendKeptSales() {
    const kit::Liveness alive(this);
    auto cart = orderRepository().syncOfflineCart();
    co_await std::move(cart);
    if (!alive)
        co_return;
    auto orders = orderRepository().syncOfflineOrders();
    co_await std::move(orders);
}
