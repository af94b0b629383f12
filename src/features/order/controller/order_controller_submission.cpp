/*
 * Supplies what a submission needs from the controller and cleans up around it. A submission takes
 * a snapshot and a cart summary here, waits for settleCheckout, and asks submissionOrderBy for the
 * source id to send. returnAfterOrder and clearCart put the screen and the cart state back to
 * their starting point, and showOfflineOrdersSettled reports what became of orders that were kept
 * on the device.
 */
#include "features/order/controller/order_controller.h"

#include "core/services/table_cart_access.h"
#include "core/utils/app_routes.h"
#include "features/order/controller/order_notice_colors.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

namespace colors = order_notice_colors;

OrderSubmissionSnapshot OrderController::takeSnapshot(bool isDraft, bool isParkOrder) const {
    OrderSubmissionSnapshot snapshot;
    snapshot.orderType = m_orderType;
    // The take-away name stands in only when the staff name is empty.
    snapshot.staff = staffName().isEmpty() ? takeAwayStaffName() : staffName();
    snapshot.table = tableNumber();
    snapshot.isDraft = isDraft;
    snapshot.isParkOrder = isParkOrder;
    return snapshot;
}

SubmissionRules::Cart OrderController::submissionCart() const {
    return {.isEmpty = m_cartItems->isEmpty(),
            .orderType = m_orderType,
            .isOnlineOrderType = isOnlineOrderType(),
            .deliveryAddress = deliveryAddress(),
            .deliveryAmount = deliveryAmount(),
            .paymentMethod = selectedPaymentMethod(),
            .total = m_totalAmount,
            .collected = collectedAmount()};
}

QString OrderController::submissionOrderBy(bool isDraft, bool isParkOrder) const {
    // Drafts and parked orders get this id whatever source is selected.
    if (isDraft || isParkOrder)
        return QStringLiteral("4");
    std::optional<OrderSourceModel> source = selectedOrderSource();
    // An explicit selection wins. Otherwise the first source whose name equals the order type,
    // letter case included, is taken.
    if (!source)
        for (const OrderSourceModel &candidate : orderSources())
            if (candidate.name == m_orderType) {
                source = candidate;
                break;
            }
    // Tested before the general fallback because table orders have their own: with a source of id
    // 9 a table order gives "9", and without one it gives "6".
    if (isTableOrder())
        return source ? QString::number(source->id) : QStringLiteral("6");
    // An empty source list leads to the fallback even if a source is still selected.
    if (orderSources().isEmpty() || !source)
        return QStringLiteral("4");
    return QString::number(source->id);
}

QCoro::Task<void> OrderController::submitOrder(bool isDraft, bool isParkOrder) {
    co_await m_submission->submit(isDraft, isParkOrder);
}

void OrderController::showOfflineOrdersSettled(int placed, const QList<OfflineOrderFailure> &failures) {
    const auto &translator = kit::Translator::instance();
    // One order has its own wording; for three the text gets "3" as its count. With none placed,
    // no success notice appears.
    if (placed > 0)
        _showSafeSnackbar(translator.text(QStringLiteral("success")),
                          placed == 1 ? translator.text(QStringLiteral("offline_order_sent"))
                                      : translator.text(QStringLiteral("offline_orders_sent"),
                                                        {{QStringLiteral("count"), QString::number(placed)}}),
                          colors::success);
    for (const OfflineOrderFailure &failure : failures)
        _showSafeSnackbar(translator.text(QStringLiteral("failed")),
                          translator.text(QStringLiteral("offline_order_not_sent"),
                                          {{QStringLiteral("order"), failure.order},
                                           {QStringLiteral("reason"), failure.reason}}),
                          colors::error);
}

QCoro::Task<void> OrderController::settleCheckout() {
    const kit::Liveness alive(this);
    // The cart lines go first, so that the checkout details are settled against a cart the sync
    // has finished with.
    co_await ensureCartSynced();
    if (!alive)
        co_return;
    co_await m_checkout->settle();
}

void OrderController::returnAfterOrder() {
    if (!usesPhoneRoutes()) {
        showCart();
        return;
    }
    // Back down to the dashboard this cart belongs to: made anew, it would take this controller with
    // the old one, and what follows the sale (its receipt, its table's release) with it.
    auto &navigator = kit::Navigator::instance();
    if (navigator.stack().value(0) == AppRoutes::dashboard)
        navigator.popUntil(AppRoutes::dashboard);
    else
        navigator.replaceAll(AppRoutes::dashboard);
}

void OrderController::clearCart() {
    // Goes first, so that timers and queued operations of the old cart are gone before its lines
    // are.
    _resetCartSyncState();
    for (ProductListModel *list : {m_products, m_mostSellingProducts}) {
        // The row numbers are copied out first, so the loop does not walk the model's own
        // collection while replaceAt changes the rows it describes.
        const QList<int> rows(list->rowsWithCartQuantity().cbegin(), list->rowsWithCartQuantity().cend());
        for (const int row : rows)
            list->replaceAt(row, list->at(row).copyWith({.cartQuantity = 0}));
    }
    m_cartItems->setItems({});
    setTotalAmount(0);
    setSubtotal(0);
    setDiscountAmount(0);
    setDeliveryCharge(0);
    setDiscountValue(0);
    setCartCount(0);
    setSelectedPaymentMethod(QString());
    setOrderType(QString());
    setStaffName(QString());
    setTableNumber(QString());
    setTakeAwayStaffName(QString());
    setDeliveryAddress(QString());
    setDeliveryAmount(QString());
    setDiscountType(QString());
    setSelectedOrderSource(std::nullopt);
    setCollectedAmount(0);
    setSplitPayments({});
    m_checkout->forgetUnsentDetails();
    setCurrentOrderId(QString());
    // This method is no coroutine, so the stored id is cleared by a task of its own and may still
    // be on its way when clearCart returns.
    kit::spawn(_persistCurrentOrderId(QString()), QStringLiteral("Storing current_order_id failed: "));
    // The pointer is null when no implementation is registered, and then there is no table to hand
    // back.
    if (auto *tables = kit::Registry::instance().findImplementation<TableCartAccess>())
        tables->clearHandedOverTable();
    // Stays last: run any earlier, its selection would be wiped by the reset of the order source
    // above.
    autoSelectSingleOrderSourceIfNeeded(false);
}
