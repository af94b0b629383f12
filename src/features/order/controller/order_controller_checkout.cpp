/*
 * Connects the controller to its OrderCheckout and offers checkout the notices, panel switch and
 * cart calls it needs. State changes in m_checkout are relayed as the controller's own signals, so
 * listeners need only the controller. The start methods launch coroutines for callers that cannot
 * await them. The awaitable methods hand over to the controller's existing order id, sync and
 * fetch routines.
 */
#include "features/order/controller/order_controller.h"

#include "features/order/order_log.h"
#include "kit/notices.h"
#include "kit/task.h"
#include "kit/translator.h"
#include "kit/units.h"

// Needs m_checkout to be set already, and should run once per controller: Qt would add a second
// set of connections on a repeat call, and each change would then be signalled twice.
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
    // The table label is computed on request and has no setter to announce a change, so its inputs
    // do it. A new table number in m_checkout emits its tableNumberChanged, which emits the
    // controller's, which in turn emits currentTableLabelChanged.
    for (auto changed : {&OrderController::tableNumberChanged, &OrderController::currentOrderIdChanged,
                         &OrderController::tableListChanged})
        connect(this, changed, this, &OrderController::currentTableLabelChanged);
    // The label is also announced again when the language or the texts change. Passing this as
    // receiver lets Qt drop these connections when the controller is destroyed.
    const kit::Translator *translator = &kit::Translator::instance();
    for (auto changed : {&kit::Translator::languageChanged, &kit::Translator::textsChanged})
        connect(translator, changed, this, &OrderController::currentTableLabelChanged);
}

QString OrderController::currentTableLabel() const {
    return formatTableName(currentTableNumber());
}

// Takes translation keys, not finished text; both are resolved here, at the moment of showing.
void OrderController::showNotice(const QString &titleKey, const QString &messageKey, const QColor &background,
                                 int durationMs) {
    const auto &translator = kit::Translator::instance();
    const QString title = translator.text(titleKey);
    const QString message = translator.text(messageKey);
    auto &notices = kit::Notices::instance();
    // Without an overlay there is nowhere to draw, so the translated notice goes to the log and
    // the call ends normally.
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

// The overlay is tested first: without one the answer is false whatever the window width.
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
    // Passes false for force and true for the second flag, whereas reloadServerCart passes its
    // caller's force and false.
    co_await fetchAndSyncCart(false, true);
}

// Returns without waiting for the order to be submitted, so a caller must not read the outcome
// straight afterwards. The text passed to spawn names this job in error reports, as in the other
// start methods.
void OrderController::startSubmitOrder(bool isDraft, bool isParkOrder) {
    kit::spawn(submitOrder(isDraft, isParkOrder), QStringLiteral("Error submitting the order: "));
}

void OrderController::startCancelCheckoutAndOrder() {
    kit::spawn(cancelCheckoutAndOrder(), QStringLiteral("Error cancelling the order: "));
}

void OrderController::startLoadCheckoutSources() {
    kit::spawn(loadCheckoutSources(), QStringLiteral("Error loading checkout sources: "));
}

// Runs the checkout object's own coroutine, so m_checkout has to outlive the started task.
void OrderController::startRemovingCheckoutFees() {
    kit::spawn(m_checkout->autoRemoveCheckoutFeesIfNeeded(),
               QStringLiteral("Error removing checkout fees: "));
}
