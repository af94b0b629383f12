#include "features/order/controller/order_controller.h"

#include "features/order/order_log.h"
#include "kit/notices.h"
#include "kit/task.h"
#include "kit/translator.h"
#include "kit/units.h"

void OrderController::forwardCheckoutSignals() {
    const OrderCheckout *checkout = m_checkout.get();
    connect(checkout, &OrderCheckout::selectedOrderSourceChanged, this,
            &OrderController::selectedOrderSourceChanged);
    connect(checkout, &OrderCheckout::selectedPaymentMethodChanged, this,
            &OrderController::selectedPaymentMethodChanged);
    connect(checkout, &OrderCheckout::staffNameChanged, this, &OrderController::staffNameChanged);
    connect(checkout, &OrderCheckout::tableNumberChanged, this, &OrderController::tableNumberChanged);
    connect(checkout, &OrderCheckout::takeAwayStaffNameChanged, this,
            &OrderController::takeAwayStaffNameChanged);
    connect(checkout, &OrderCheckout::deliveryAddressChanged, this, &OrderController::deliveryAddressChanged);
    connect(checkout, &OrderCheckout::deliveryAmountChanged, this, &OrderController::deliveryAmountChanged);
    connect(checkout, &OrderCheckout::discountTypeChanged, this, &OrderController::discountTypeChanged);
    connect(checkout, &OrderCheckout::discountValueChanged, this, &OrderController::discountValueChanged);
    connect(checkout, &OrderCheckout::collectedAmountChanged, this, &OrderController::collectedAmountChanged);
    connect(checkout, &OrderCheckout::splitPaymentsChanged, this, &OrderController::splitPaymentsChanged);
    connect(checkout, &OrderCheckout::payModesChanged, this, &OrderController::payModesChanged);
    connect(checkout, &OrderCheckout::orderSourcesChanged, this, &OrderController::orderSourcesChanged);
    connect(checkout, &OrderCheckout::isStaffOptionEnabledChanged, this,
            &OrderController::isStaffOptionEnabledChanged);
    connect(checkout, &OrderCheckout::isTableOptionEnabledChanged, this,
            &OrderController::isTableOptionEnabledChanged);
    connect(checkout, &OrderCheckout::staffListChanged, this, &OrderController::staffListChanged);
    connect(checkout, &OrderCheckout::tableListChanged, this, &OrderController::tableListChanged);
    connect(checkout, &OrderCheckout::cancelConfirmationRequested, this,
            &OrderController::cancelConfirmationRequested);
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

void OrderController::showCheckoutNotice(const QString &titleKey, const QString &messageKey,
                                         const QColor &background) {
    showNotice(titleKey, messageKey, background);
}

bool OrderController::usesPhoneRoutes() {
    return kit::Notices::instance().hasOverlay() && isPhoneWidth(kit::Units::instance().windowWidth());
}

void OrderController::showCheckoutPanel(bool checkout) {
    setRightPanel(checkout ? RightPanelView::checkout : RightPanelView::cart);
}

QCoro::Task<QString> OrderController::checkoutOrderId() {
    co_return co_await _readCurrentOrderId();
}

QCoro::Task<void> OrderController::cartReachedBackOffice() {
    co_await ensureCartSynced();
}

QCoro::Task<void> OrderController::reloadCartTotals() {
    co_await fetchAndSyncCart(false, true);
}

QCoro::Task<void> OrderController::loadStaffTables() {
    return m_checkout->loadStaffTables();
}

QCoro::Task<void> OrderController::loadCheckoutSources() {
    return m_checkout->loadCheckoutSources();
}

void OrderController::autoSelectSingleOrderSourceIfNeeded(bool syncToServer) {
    m_checkout->autoSelectSingleOrderSourceIfNeeded(syncToServer);
}

bool OrderController::isOnlineOrderType() const {
    return m_checkout->isOnlineOrderType();
}

bool OrderController::isTableOrder() const {
    return m_checkout->isTableOrder();
}

QString OrderController::currentTableNumber() const {
    return m_checkout->currentTableNumber();
}

QString OrderController::currentTableStaffName() const {
    return m_checkout->currentTableStaffName();
}

QString OrderController::formatTableName(const QString &name) const {
    return m_checkout->formatTableName(name);
}

void OrderController::showCheckout() {
    m_checkout->showCheckout();
}

void OrderController::showCart() {
    m_checkout->showCart();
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
    kit::spawn(m_checkout->autoRemoveCheckoutFeesIfNeeded(),
               QStringLiteral("Error removing checkout fees: "));
}

QCoro::Task<void> OrderController::submitDineInDetails() {
    return m_checkout->submitDineInDetails();
}

QCoro::Task<void> OrderController::submitTakeAwayDetails() {
    return m_checkout->submitTakeAwayDetails();
}

QCoro::Task<void> OrderController::submitDeliveryDetails() {
    return m_checkout->submitDeliveryDetails();
}

QCoro::Task<void> OrderController::updateOrderSource(OrderSourceModel source) {
    return m_checkout->updateOrderSource(std::move(source));
}

QCoro::Task<void> OrderController::autoRemoveDeliveryIfNeeded() {
    return m_checkout->autoRemoveDeliveryIfNeeded();
}

QCoro::Task<void> OrderController::cancelCheckoutAndOrder() {
    return m_checkout->cancelCheckoutAndOrder();
}

void OrderController::answerCancelConfirmation(bool confirmed) {
    m_checkout->answerCancelConfirmation(confirmed);
}

QCoro::Task<void> OrderController::applyOrderDiscount() {
    return m_checkout->applyOrderDiscount();
}

QCoro::Task<void> OrderController::removeOrderDiscount(bool closeDialog, bool silent) {
    return m_checkout->removeOrderDiscount(closeDialog, silent);
}

QCoro::Task<void> OrderController::fetchActiveDiscount() {
    return m_checkout->fetchActiveDiscount();
}

QCoro::Task<bool> OrderController::submitSplitPayment(OrderRepository::PaymentAmounts amounts) {
    return m_checkout->submitSplitPayment(std::move(amounts));
}

QCoro::Task<bool> OrderController::submitRemoveSplitPayment() {
    return m_checkout->submitRemoveSplitPayment();
}

double OrderController::totalSplitAmount() const {
    return m_checkout->totalSplitAmount();
}

double OrderController::remainingSplitAmount() const {
    return m_checkout->remainingSplitAmount();
}

double OrderController::cashAmountRefund() const {
    return m_checkout->cashAmountRefund();
}
