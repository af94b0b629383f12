#include "features/order/controller/order_controller.h"

#include "core/database/database_helper.h"
#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/garment_cart_access.h"
#include "core/services/order_history_refresher.h"
#include "core/services/table_cart_access.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/controller/accepted_reply.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/order_log.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/scheduler.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace colors = order_notice_colors;
using Json = OrderRepository::Json;

Json OrderController::_receiptLineOf(const ProductModel &line) {
    const double price = line.getEffectivePrice();
    double total = double(line.cartQuantity) * price;
    Json addons = Json::array();
    for (const AddonModel &addon : line.addons) {
        if (addon.qty < 1)
            continue;
        addons.push_back({{"title", json_fields::toStd(addon.title)},
                          {"price", json_fields::toStd(json_fields::fixed(addon.price, 3))},
                          {"qty", addon.qty}});
        total += addon.price * double(addon.qty);
    }
    Json receiptLine;
    receiptLine["id"] = line.id;
    receiptLine["product_name"] = json_fields::toStd(line.title);
    receiptLine["price"] = price;
    receiptLine["quantity"] = line.cartQuantity;
    receiptLine["addon_text"] = addons.empty() ? std::string() : addons.dump();
    receiptLine["total"] = total;
    receiptLine["is_refunded"] = 0;
    receiptLine["image"] = json_fields::toStd(line.thumb.value_or(QString()));
    return receiptLine;
}

OrderSubmissionSnapshot OrderController::takeSnapshot(bool isDraft, bool isParkOrder) const {
    OrderSubmissionSnapshot snapshot;
    snapshot.orderType = m_orderType;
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
    if (isDraft || isParkOrder)
        return QStringLiteral("4");
    std::optional<OrderSourceModel> source = selectedOrderSource();
    if (!source)
        for (const OrderSourceModel &candidate : orderSources())
            if (candidate.name == m_orderType) {
                source = candidate;
                break;
            }
    if (isTableOrder())
        return source ? QString::number(source->id) : QStringLiteral("6");
    if (orderSources().isEmpty() || !source)
        return QStringLiteral("4");
    return QString::number(source->id);
}

QCoro::Task<void> OrderController::submitOrder(bool isDraft, bool isParkOrder) {
    co_await m_submission->submit(isDraft, isParkOrder);
}

QCoro::Task<void> OrderController::_saveOrderOffline(QString actionType, std::optional<QString> mayBePaidAs) {
    return m_offlineCapture->keep(std::move(actionType), std::move(mayBePaidAs));
}

void OrderController::showOfflineOrdersSettled(int placed, const QList<OfflineOrderFailure> &failures) {
    const auto &translator = kit::Translator::instance();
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
    co_await ensureCartSynced();
    if (!alive)
        co_return;
    co_await m_checkout->settle();
}

QCoro::Task<void> OrderController::completeSubmission(OrderSubmissionSnapshot snapshot, QString sentOrderId) {
    const kit::Liveness alive(this);
    for (const ProductModel &line : m_cartItems->items())
        snapshot.lines.push_back(_receiptLineOf(line));
    snapshot.subtotal = m_subtotal;
    snapshot.discount = m_discountAmount;
    snapshot.total = m_totalAmount;
    snapshot.payment =
        snapshot.isDraft || snapshot.isParkOrder ? QStringLiteral("cash") : selectedPaymentMethod().toLower();
    snapshot.deliveryAddress = deliveryAddress();
    snapshot.deliveryAmount = json_fields::parseDecimal(deliveryAmount().trimmed()).value_or(0);
    for (const auto &entry : splitPayments())
        snapshot.splitPayments.append(PaymentDetail{entry.first, entry.second});
    snapshot.userName = m_userName;

    if (!snapshot.isDraft && !snapshot.isParkOrder)
        kit::spawn(_releaseTableAfterOrder(sentOrderId, snapshot.table),
                   QStringLiteral("❌ Error releasing table after order: "));
    setIsLoading(false);
    clearCart();
    if (!snapshot.isDraft && !snapshot.isParkOrder) {
        const auto &translator = kit::Translator::instance();
        _showSafeSnackbar(translator.text(QStringLiteral("success")),
                          translator.text(QStringLiteral("order_placed_number"),
                                          {{QStringLiteral("order"), snapshot.orderId}}),
                          colors::success);
    }
    co_await _persistCurrentOrderId(QString());
    if (!alive)
        co_return;
    if (auto *history = kit::Registry::instance().findImplementation<OrderHistoryRefresher>()) {
        kit::spawn(history->fetchDraftHistoryTask(true), QStringLiteral("Error refreshing drafts: "));
        kit::spawn(history->fetchHistoryTask(true), QStringLiteral("Error refreshing history: "));
    } else {
        qCInfo(lcOrder).noquote() << "No order history is registered; its lists are not refreshed.";
    }
    returnAfterOrder();
    kit::spawn(refreshProductsAfterOrder(), QStringLiteral("Error during post-order product refresh: "));
    setIsSubmitting(false);
    kit::Scheduler::current().schedule(
        receiptPrintDelay, this,
        [this, snapshot = std::move(snapshot)]() mutable { m_receipts->enqueue(std::move(snapshot)); });
}

void OrderController::returnAfterOrder() {
    if (usesPhoneRoutes())
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
    else
        showCart();
}

void OrderController::clearCart() {
    _resetCartSyncState();
    for (ProductListModel *list : {m_products, m_mostSellingProducts}) {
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
    kit::spawn(_persistCurrentOrderId(QString()), QStringLiteral("Storing current_order_id failed: "));
    if (auto *tables = kit::Registry::instance().findImplementation<TableCartAccess>())
        tables->clearHandedOverTable();
    autoSelectSingleOrderSourceIfNeeded(false);
}

QCoro::Task<void> OrderController::_releaseTableAfterOrder(QString orderId, QString tableNumber) {
    auto *tables = kit::Registry::instance().findImplementation<TableCartAccess>();
    if (!tables) {
        qCInfo(lcOrder).noquote() << "No table cart is registered; order " + orderId + " frees no table.";
        co_return;
    }
    try {
        co_await tables->releaseTableForOrder(orderId, tableNumber);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "❌ Error releasing table after order: " + errorText(error);
    }
}

QCoro::Task<void> OrderController::refreshProductsAfterOrder() {
    return m_catalogue->refreshProductsAfterOrder();
}
