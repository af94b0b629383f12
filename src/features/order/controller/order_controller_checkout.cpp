#include "features/order/controller/order_controller.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/table_cart_access.h"
#include "core/services/table_list_source.h"
#include "core/utils/app_routes.h"
#include "features/order/controller/accepted_reply.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/models/submission_rules.h"
#include "features/order/order_log.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"
#include "kit/units.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace colors = order_notice_colors;

namespace {

constexpr qint64 dineInCode = 6;
constexpr qint64 takeAwayCode = 7;
constexpr qint64 deliveryCode = 8;
constexpr qint64 deliveryClearedCode = 1;

TableCartAccess *tableCart() {
    return kit::Registry::instance().findImplementation<TableCartAccess>();
}

} // namespace

// Counts one checkout call while it runs, for the order's submission to wait on.
class OrderController::CheckoutCallInFlight {
public:
    explicit CheckoutCallInFlight(OrderController *controller)
        : m_controller(controller) {
        ++controller->m_checkoutCallsInFlight;
    }
    ~CheckoutCallInFlight() {
        if (m_controller && --m_controller->m_checkoutCallsInFlight == 0)
            emit m_controller->checkoutCallsSettled();
    }
    CheckoutCallInFlight(const CheckoutCallInFlight &) = delete;
    CheckoutCallInFlight &operator=(const CheckoutCallInFlight &) = delete;

private:
    QPointer<OrderController> m_controller;
};

OrderSourceModel OrderController::builtInDineInSource() {
    OrderSourceModel source;
    source.id = dineInCode;
    source.name = QStringLiteral("Dine In");
    source.name_ar = QStringLiteral("محلي");
    source.is_active = QStringLiteral("yes");
    source.sources_type = QStringLiteral("pos");
    return source;
}

void OrderController::showNotice(const QString &titleKey, const QString &messageKey, const QColor &background,
                                 int durationMs) {
    const auto &translator = kit::Translator::instance();
    const QString title = translator.text(titleKey);
    const QString message = translator.text(messageKey);
    auto &notices = kit::Notices::instance();
    if (!notices.hasOverlay()) {
        qCInfo(lcOrder).noquote() << "Snackbar [" + title + "]: " + message;
        return;
    }
    notices.show(
        kit::Notice{title, message, background, Qt::white, kit::Notice::Position::Bottom, durationMs});
}

bool OrderController::usesPhoneRoutes() {
    return kit::Notices::instance().hasOverlay() && isPhoneWidth(kit::Units::instance().windowWidth());
}

void OrderController::closeOpenForm() {
    auto &dialogs = kit::Dialogs::instance();
    if (!dialogs.open().empty())
        dialogs.close(dialogs.open().back().id);
}

QCoro::Task<QString> OrderController::checkoutOrderId() {
    co_return co_await _readCurrentOrderId();
}

QCoro::Task<void> OrderController::loadCheckoutSources() {
    const kit::Liveness alive(this);
    try {
        const auto response = co_await m_orderRepository->fetchPaymentSources();
        if (!alive || !response)
            co_return;
        QList<PayModeModel> modes;
        for (const PayModeModel &mode : response->orderspaymode)
            if (mode.is_active == QLatin1String("yes"))
                modes.append(mode);
        QList<OrderSourceModel> sources;
        for (const OrderSourceModel &source : response->ordersource)
            if (source.is_active == QLatin1String("yes"))
                sources.append(source);
        const auto modeCount = modes.size();
        const auto sourceCount = sources.size();
        setPayModes(std::move(modes));
        setOrderSources(std::move(sources));
        qCInfo(lcOrder).noquote() << QStringLiteral(
                                         "CheckoutSources Loaded: PayModes (%1), OrderSources (%2)")
                                         .arg(modeCount)
                                         .arg(sourceCount);
        autoSelectSingleOrderSourceIfNeeded(m_rightPanel == RightPanelView::checkout);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error loading checkout sources: " + errorText(error);
    }
}

void OrderController::autoSelectSingleOrderSourceIfNeeded(bool syncToServer) {
    if (isTableOrder() || m_orderSources.size() != 1)
        return;
    const OrderSourceModel source = m_orderSources.first();
    if (m_orderType != source.name || !m_selectedOrderSource || m_selectedOrderSource->id != source.id) {
        setOrderType(source.name);
        setSelectedOrderSource(source);
    }
    if (!syncToServer || orderSourceRequiresDetailsModal(source))
        return;
    if (isOnlineOrderType() && (m_discountAmount > 0 || m_discountValue > 0))
        kit::spawn(removeOrderDiscount(false), QStringLiteral("Remove Discount Error: "));
    if (!_isNetworkAvailable() || m_cartItems->isEmpty())
        return;
    if (m_currentOrderId.isEmpty() && !_hasPendingCartSync())
        return;
    kit::spawn(_syncAutoSelectedOrderSource(source), QStringLiteral("Error syncing the order source: "));
}

QCoro::Task<void> OrderController::_syncAutoSelectedOrderSource(OrderSourceModel source) {
    const kit::Liveness alive(this);
    if (m_cartItems->isEmpty() || !_isNetworkAvailable())
        co_return;
    co_await ensureCartSynced();
    if (!alive)
        co_return;
    const QString orderId = co_await checkoutOrderId();
    if (!alive || orderId.isEmpty() || !m_selectedOrderSource || m_selectedOrderSource->id != source.id)
        co_return;
    co_await m_orderRepository->setOrderSource(source.id, orderId);
}

void OrderController::showCheckoutRefusal(const std::optional<OrderRepository::Json> &reply) {
    if (!reply || isAcceptedReply(reply) || !reply->is_object() || !json_fields::present(*reply, "message"))
        return;
    _showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("error")),
                      json_fields::text(*reply, "message"), colors::error);
}

bool OrderController::orderSourceRequiresDetailsModal(const OrderSourceModel &source) {
    const QString name = source.name.toLower();
    return name.contains(QLatin1String("dine")) || name.contains(QLatin1String("delivery")) ||
           name.contains(QLatin1String("take away")) || name.contains(QLatin1String("takeaway"));
}

bool OrderController::isOnlineOrderType() const {
    for (const OrderSourceModel &source : m_orderSources) {
        if (source.name != m_orderType)
            continue;
        if (source.sources_type)
            return *source.sources_type == QLatin1String("online");
        break;
    }
    const QString type = m_orderType.toLower();
    return type.contains(QLatin1String("cofe")) || type.contains(QLatin1String("deliveroo")) ||
           type.contains(QLatin1String("talabat"));
}

bool OrderController::isTableOrder() const {
    if (const TableCartAccess *cart = tableCart()) {
        if (cart->handedOverTable())
            return true;
        if (const auto opened = cart->openedTable()) {
            if (!m_currentOrderId.isEmpty() && opened->orderId == m_currentOrderId)
                return true;
            if (!m_tableNumber.isEmpty() && opened->tableNumber == m_tableNumber)
                return true;
        }
    }
    if (!m_tableNumber.trimmed().isEmpty())
        return true;
    if (m_currentOrderId.isEmpty())
        return false;
    const TableListSource *list = kit::Registry::instance().findImplementation<TableListSource>();
    if (!list)
        return false;
    const QList<RestaurantTableRef> tables = list->tables();
    return std::any_of(tables.cbegin(), tables.cend(),
                       [this](const RestaurantTableRef &table) { return table.orderId == m_currentOrderId; });
}

std::optional<RestaurantTableRef> OrderController::associatedTable() const {
    if (const TableCartAccess *cart = tableCart()) {
        if (auto handedOver = cart->handedOverTable())
            return handedOver;
        if (auto opened = cart->openedTable()) {
            if ((!m_currentOrderId.isEmpty() && opened->orderId == m_currentOrderId) ||
                (!m_tableNumber.isEmpty() && opened->tableNumber == m_tableNumber))
                return opened;
        }
    }
    const TableListSource *list = kit::Registry::instance().findImplementation<TableListSource>();
    if (!list)
        return std::nullopt;
    const QList<RestaurantTableRef> tables = list->tables();
    if (!m_currentOrderId.isEmpty())
        for (const RestaurantTableRef &table : tables)
            if (table.orderId == m_currentOrderId)
                return table;
    const QString wanted = m_tableNumber.trimmed().toLower();
    if (!wanted.isEmpty())
        for (const RestaurantTableRef &table : tables)
            if (table.tableNumber.trimmed().toLower() == wanted)
                return table;
    return std::nullopt;
}

QString OrderController::currentTableNumber() const {
    const auto table = associatedTable();
    return table && !table->tableNumber.isEmpty() ? table->tableNumber : m_tableNumber;
}

QString OrderController::currentTableStaffName() const {
    const auto table = associatedTable();
    return table && table->staffName && !table->staffName->isEmpty() ? *table->staffName : m_staffName;
}

QString OrderController::formatTableName(const QString &name) const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.toLower().startsWith(QLatin1String("table")) || trimmed.startsWith(QStringLiteral("طاولة")))
        return trimmed;
    return kit::Translator::instance().text(QStringLiteral("table_number")) + QLatin1Char(' ') + trimmed;
}

void OrderController::showCheckout() {
    setSelectedPaymentMethod(QString());
    setCollectedAmount(0);
    setDeliveryAddress(QString());
    setDeliveryAmount(QString());
    setDeliveryCharge(0);
    setTakeAwayStaffName(QString());
    if (_isNetworkAvailable() && _hasPendingCartSync())
        kit::spawn(ensureCartSynced(), QStringLiteral("Error syncing the cart for checkout: "));
    if (isTableOrder()) {
        if (const auto table = associatedTable()) {
            if (m_tableNumber.isEmpty())
                setTableNumber(table->tableNumber);
            if (m_staffName.isEmpty() && table->staffName && !table->staffName->isEmpty())
                setStaffName(*table->staffName);
        }
        kit::spawn(setupDineInForTableOrder(), QStringLiteral("Error setting up the table order: "));
    } else {
        setOrderType(QString());
        setSelectedOrderSource(std::nullopt);
        setStaffName(QString());
        setTableNumber(QString());
        autoSelectSingleOrderSourceIfNeeded(true);
    }
    _recalcTotalsLocally();
    if (usesPhoneRoutes())
        kit::Navigator::instance().push(AppRoutes::mobileCheckout);
    else
        setRightPanel(RightPanelView::checkout);
}

void OrderController::showCart() {
    kit::spawn(autoRemoveCheckoutFeesIfNeeded(), QStringLiteral("Error removing checkout fees: "));
    if (usesPhoneRoutes()) {
        auto &navigator = kit::Navigator::instance();
        if (navigator.currentRoute() != AppRoutes::mobileCart)
            navigator.replace(AppRoutes::mobileCart);
    } else {
        setRightPanel(RightPanelView::cart);
    }
}

void OrderController::startSubmitOrder(bool isDraft, bool isParkOrder) {
    kit::spawn(submitOrder(isDraft, isParkOrder), QStringLiteral("Error submitting the order: "));
}

void OrderController::startCancelCheckoutAndOrder() {
    kit::spawn(cancelCheckoutAndOrder(), QStringLiteral("Error cancelling the order: "));
}

void OrderController::startLoadCheckoutSources() {
    kit::spawn(loadCheckoutSources(), QStringLiteral("Error loading checkout sources: "));
}

void OrderController::startRemovingCheckoutFees() {
    kit::spawn(autoRemoveCheckoutFeesIfNeeded(), QStringLiteral("Error removing checkout fees: "));
}

QCoro::Task<void> OrderController::setupDineInForTableOrder(std::optional<RestaurantTableRef> table) {
    const auto chosen = table ? table : associatedTable();
    if (chosen) {
        setTableNumber(chosen->tableNumber);
        if (chosen->staffName && !chosen->staffName->isEmpty())
            setStaffName(*chosen->staffName);
    }
    OrderSourceModel source = builtInDineInSource();
    for (const OrderSourceModel &candidate : std::as_const(m_orderSources)) {
        if (candidate.name.toLower().contains(QLatin1String("dine")) || candidate.id == dineInCode) {
            source = candidate;
            break;
        }
    }
    setSelectedOrderSource(source);
    setOrderType(source.name);
    co_await submitDineInDetails();
}

QCoro::Task<void> OrderController::submitDineInDetails() {
    return submitStaffDetails(DeferredDetails::dineIn);
}

QCoro::Task<void> OrderController::submitTakeAwayDetails() {
    return submitStaffDetails(DeferredDetails::takeAway);
}

QCoro::Task<void> OrderController::submitStaffDetails(DeferredDetails form) {
    const kit::Liveness alive(this);
    const CheckoutCallInFlight inFlight(this);
    const bool dineIn = form == DeferredDetails::dineIn;
    if (!_isNetworkAvailable())
        co_return;
    try {
        co_await ensureCartSynced();
        if (!alive)
            co_return;
        const QString orderId = co_await checkoutOrderId();
        if (!alive)
            co_return;
        if (orderId.isEmpty()) {
            m_deferredDetails = form;
            co_return;
        }
        // Read once the order exists, so edits made while it was awaited are the ones sent.
        const QString staff = dineIn ? m_staffName : m_takeAwayStaffName;
        const std::optional<QString> table = dineIn ? std::optional<QString>(m_tableNumber) : std::nullopt;
        const auto reply = co_await m_orderRepository->applyStaffDetails(dineIn ? dineInCode : takeAwayCode,
                                                                         orderId, staff, table);
        if (!alive)
            co_return;
        showCheckoutRefusal(reply);
        co_await fetchAndSyncCart(false, true);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << (dineIn ? QStringLiteral("Error applying dine-in details: ")
                                                : QStringLiteral("Error applying take-away details: ")) +
                                            errorText(error);
    }
}

std::optional<double> OrderController::acceptedDeliveryCharge(bool allowText) {
    const auto charge = SubmissionRules::deliveryCharge(m_deliveryAmount, allowText);
    if (!charge)
        showNotice(QStringLiteral("error"), QString::fromLatin1(SubmissionRules::deliveryChargeRefusal),
                   colors::error);
    return charge;
}

QCoro::Task<void> OrderController::submitDeliveryDetails() {
    const kit::Liveness alive(this);
    const CheckoutCallInFlight inFlight(this);
    if (!_isNetworkAvailable()) {
        const auto charge = acceptedDeliveryCharge(true);
        if (!charge)
            co_return;
        setDeliveryCharge(*charge);
        setTotalAmount(std::max(0.0, m_subtotal - m_discountAmount + m_deliveryCharge));
        co_return;
    }
    if (!acceptedDeliveryCharge(false))
        co_return;
    try {
        co_await ensureCartSynced();
        if (!alive)
            co_return;
        const QString orderId = co_await checkoutOrderId();
        if (!alive)
            co_return;
        if (orderId.isEmpty()) {
            // Shown at once; the back office hears of it once the order exists.
            m_deferredDetails = DeferredDetails::delivery;
            setDeliveryCharge(acceptedDeliveryCharge(true).value_or(0));
            setTotalAmount(std::max(0.0, m_subtotal - m_discountAmount + m_deliveryCharge));
            co_return;
        }
        const QString address = m_deliveryAddress;
        const QString charge = m_deliveryAmount.isEmpty() ? QStringLiteral("0.00") : m_deliveryAmount;
        const auto reply =
            co_await m_orderRepository->applyDeliveryDetails(address, charge, deliveryCode, orderId);
        if (!alive)
            co_return;
        showCheckoutRefusal(reply);
        if (isAcceptedReply(reply)) {
            if (json_fields::present(*reply, "delivery_amount"))
                setDeliveryCharge(
                    json_fields::decimal(json_fields::member(*reply, "delivery_amount")).value_or(0));
            if (json_fields::present(*reply, "total")) {
                if (const auto total = json_fields::decimal(json_fields::member(*reply, "total")))
                    setTotalAmount(*total);
                co_return;
            }
        }
        co_await fetchAndSyncCart(false, true);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error applying delivery details: " + errorText(error);
    }
}

QCoro::Task<void> OrderController::updateOrderSource(OrderSourceModel source) {
    const kit::Liveness alive(this);
    const CheckoutCallInFlight inFlight(this);
    setSelectedOrderSource(source);
    try {
        if (isOnlineOrderType()) {
            co_await removeOrderDiscount(false);
            if (!alive)
                co_return;
        }
        if (!_isNetworkAvailable())
            co_return;
        co_await ensureCartSynced();
        if (!alive)
            co_return;
        const QString orderId = co_await checkoutOrderId();
        if (!alive)
            co_return;
        if (orderId.isEmpty()) {
            m_deferredDetails = DeferredDetails::orderSource;
            co_return;
        }
        const auto reply = co_await m_orderRepository->setOrderSource(source.id, orderId);
        if (!alive)
            co_return;
        showCheckoutRefusal(reply);
        co_await fetchAndSyncCart(false, true);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error setting order source: " + errorText(error);
    }
}

QCoro::Task<void> OrderController::_sendDeferredCheckoutDetails() {
    const DeferredDetails deferred = m_deferredDetails;
    if (deferred == DeferredDetails::none || m_currentOrderId.isEmpty() || !_isNetworkAvailable())
        co_return;
    m_deferredDetails = DeferredDetails::none;
    switch (deferred) {
    case DeferredDetails::orderSource:
        if (m_selectedOrderSource)
            co_await updateOrderSource(*m_selectedOrderSource);
        break;
    case DeferredDetails::dineIn:
        co_await submitDineInDetails();
        break;
    case DeferredDetails::takeAway:
        co_await submitTakeAwayDetails();
        break;
    case DeferredDetails::delivery:
        co_await submitDeliveryDetails();
        break;
    case DeferredDetails::none:
        break;
    }
}

QCoro::Task<void> OrderController::autoRemoveDeliveryIfNeeded() {
    const kit::Liveness alive(this);
    if (m_deliveryCharge <= 0 && m_deliveryAmount.isEmpty() && m_deliveryAddress.isEmpty())
        co_return;
    setDeliveryCharge(0);
    setDeliveryAmount(QString());
    setDeliveryAddress(QString());
    _recalcTotalsLocally();
    if (m_deferredDetails == DeferredDetails::delivery)
        m_deferredDetails = DeferredDetails::none;
    if (!_isNetworkAvailable() || m_currentOrderId.isEmpty())
        co_return;
    try {
        const QString orderId = m_currentOrderId;
        co_await m_orderRepository->applyDeliveryDetails(QString(), QStringLiteral("0.00"),
                                                         deliveryClearedCode, orderId);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error clearing delivery details on server: " + errorText(error);
    }
}

QCoro::Task<void> OrderController::autoRemoveDiscountIfNeeded() {
    if (m_discountAmount > 0 || m_discountValue > 0 || !m_discountType.isEmpty())
        co_await removeOrderDiscount(false, true);
}

QCoro::Task<void> OrderController::autoRemoveCheckoutFeesIfNeeded() {
    const kit::Liveness alive(this);
    co_await autoRemoveDeliveryIfNeeded();
    if (!alive)
        co_return;
    co_await autoRemoveDiscountIfNeeded();
}

void OrderController::answerCancelConfirmation(bool confirmed) {
    if (!m_cancelConfirmation)
        return;
    m_cancelConfirmed = confirmed;
    m_cancelConfirmation->settle();
}

QCoro::Task<void> OrderController::cancelCheckoutAndOrder() {
    const kit::Liveness alive(this);
    try {
        co_await ensureCartSynced();
        if (!alive)
            co_return;
        if (m_currentOrderId.isEmpty()) {
            clearCart();
            showCart();
            co_return;
        }
        if (m_cancelConfirmation || !kit::Notices::instance().hasOverlay())
            co_return;
        auto *confirmation = new kit::SignalWait(this);
        m_cancelConfirmation = confirmation;
        m_cancelConfirmed = false;
        emit cancelConfirmationRequested();
        const bool answered = co_await confirmation->wait(std::chrono::milliseconds(-1));
        if (!alive)
            co_return;
        confirmation->deleteLater();
        const bool confirmed = answered && m_cancelConfirmed;
        m_cancelConfirmation = nullptr;
        if (!confirmed)
            co_return;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error cancelling order: " + errorText(error);
        co_return;
    }
    setIsLoading(true);
    try {
        const QString orderId = m_currentOrderId;
        const auto call = co_await m_orderRepository->deleteOrderWithAnswer(orderId);
        if (!alive)
            co_return;
        if (isAcceptedReply(call.result)) {
            const QString message = json_fields::present(*call.result, "message")
                                        ? json_fields::text(*call.result, "message")
                                        : QStringLiteral("order_cancelled_success");
            showNotice(QStringLiteral("cancelled"), message, colors::success);
            clearCart();
            showCart();
        } else if (call.outcome.isRejection() && !call.sessionRefused) {
            // The back office will not delete it (it has no such order, or no longer an open one):
            // the cashier still gets an empty cart, and hears why.
            showNotice(QStringLiteral("cancelled"),
                       call.outcome.message.value_or(QStringLiteral("failed_to_cancel_order")),
                       colors::error);
            clearCart();
            showCart();
        } else {
            showNotice(QStringLiteral("error"), QStringLiteral("failed_to_cancel_order"), colors::error);
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error cancelling order: " + errorText(error);
        if (alive)
            showNotice(QStringLiteral("error"), QStringLiteral("error_cancelling_order"), colors::error);
    }
    if (alive)
        setIsLoading(false);
}
