/*
 * Turns the order controller's state into tiles, texts and flags for QML, and turns taps into
 * controller calls. The constructor forwards groups of controller and translator signals to the
 * panel's own signals, and QML then reads the getters again. Taps that open a form run as static
 * coroutines that hold the controller weakly, so they depend on neither the panel nor the
 * controller outliving the form. Without a controller the getters give empty or false values and
 * the order taps do nothing.
 */
#include "features/order/widgets/checkout_panel_state.h"

#include "core/services/currency_service.h"
#include "features/order/controller/order_controller.h"
#include "features/order/models/split_payment_rules.h"
#include "features/order/order_log.h"
#include "features/order/widgets/checkout_forms.h"
#include "features/order/widgets/checkout_panel_rules.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QVariantMap>

CheckoutPanelState::CheckoutPanelState(QObject *parent)
    : QObject(parent) {
    auto &registry = kit::Registry::instance();
    if (registry.isRegistered<OrderController>())
        m_order = registry.find<OrderController>();
    if (!m_order) {
        qCWarning(lcOrder).noquote() << "Checkout panel: no order controller";
        return;
    }
    OrderController *order = m_order;
    // These lists have to cover what the getters behind each signal read. A getter that starts
    // using another controller value needs that value's signal here, or QML keeps showing the old
    // result.
    for (auto changed : {&OrderController::orderSourcesChanged, &OrderController::orderTypeChanged,
                         &OrderController::selectedOrderSourceChanged,
                         &OrderController::baseWebsiteUrlChanged, &OrderController::currentOrderIdChanged,
                         &OrderController::tableNumberChanged, &OrderController::staffNameChanged})
        connect(order, changed, this, &CheckoutPanelState::sourcesChanged);
    // The base URL is in this list and the one above because both kinds of tile build their image
    // addresses from it.
    for (auto changed : {&OrderController::payModesChanged, &OrderController::selectedPaymentMethodChanged,
                         &OrderController::baseWebsiteUrlChanged})
        connect(order, changed, this, &CheckoutPanelState::paymentChanged);
    for (auto changed : {&OrderController::collectedAmountChanged, &OrderController::totalAmountChanged,
                         &OrderController::paymentAmountsChanged})
        connect(order, changed, this, &CheckoutPanelState::cashChanged);
    // This list follows the inputs gathered in submitEnabled; the two have to be changed together.
    for (auto changed :
         {&OrderController::isLoadingChanged, &OrderController::isSubmittingChanged,
          &OrderController::orderSourcesChanged, &OrderController::orderTypeChanged,
          &OrderController::selectedOrderSourceChanged, &OrderController::selectedPaymentMethodChanged,
          &OrderController::collectedAmountChanged, &OrderController::totalAmountChanged,
          &OrderController::deliveryAddressChanged, &OrderController::deliveryAmountChanged,
          &OrderController::paymentAmountsChanged, &OrderController::splitPaymentsChanged})
        connect(order, changed, this, &CheckoutPanelState::submitChanged);
    for (auto changed : {&OrderController::orderTypeChanged, &OrderController::deliveryChargeChanged})
        connect(order, changed, this, &CheckoutPanelState::summaryChanged);
    // Labels and the dash-free texts are resolved when read, so a new language or new texts must
    // trigger another read of the three groups that show them.
    const auto &translator = kit::Translator::instance();
    for (auto changed : {&kit::Translator::languageChanged, &kit::Translator::textsChanged}) {
        connect(&translator, changed, this, &CheckoutPanelState::sourcesChanged);
        connect(&translator, changed, this, &CheckoutPanelState::paymentChanged);
        connect(&translator, changed, this, &CheckoutPanelState::cashChanged);
    }
    // Listening to its own signal lets every cause of sourcesChanged, such as newly loaded
    // sources, check for a single source again.
    connect(this, &CheckoutPanelState::sourcesChanged, this,
            &CheckoutPanelState::scheduleSingleSourceSelection);
    // Sources loaded before this object existed send no signal to it, so the first check is made
    // directly.
    scheduleSingleSourceSelection();
}

// Both sourceTiles and tapSource use this order. An index from QML therefore points at the tile
// that was drawn, not at the same place in the controller's own list.
QList<OrderSourceModel> CheckoutPanelState::orderedSources() const {
    return m_order ? CheckoutPanelRules::tileOrder(m_order->orderSources()) : QList<OrderSourceModel>();
}

bool CheckoutPanelState::showsSourceRegion() const {
    return m_order && !m_order->orderSources().isEmpty();
}

QVariantList CheckoutPanelState::sourceTiles() const {
    QVariantList tiles;
    if (!m_order)
        return tiles;
    for (const OrderSourceModel &source : orderedSources()) {
        tiles.append(QVariantMap{
            {QStringLiteral("name"), source.name},
            {QStringLiteral("label"), source.localizedName()},
            {QStringLiteral("imageUrl"),
             source.getFullImageUrl(m_order->baseWebsiteUrl()).value_or(QString())},
            {QStringLiteral("selected"), CheckoutPanelRules::isSourceSelected(
                                             source, m_order->orderType(), m_order->selectedOrderSource())},
        });
    }
    return tiles;
}

bool CheckoutPanelState::isTableOrder() const {
    return m_order && m_order->isTableOrder();
}

QString CheckoutPanelState::tableText() const {
    if (!m_order)
        return {};
    const QString formatted = m_order->formatTableName(m_order->currentTableNumber());
    return formatted.isEmpty() ? QStringLiteral("—") : formatted;
}

QString CheckoutPanelState::waiterName() const {
    return m_order ? m_order->currentTableStaffName() : QString();
}

bool CheckoutPanelState::isOnlineOrderType() const {
    return m_order && m_order->isOnlineOrderType();
}

// Payment tiles wait for a chosen source and stay hidden for online order types, for which
// submitDisabled asks for no payment method either.
bool CheckoutPanelState::showsPaymentRegion() const {
    return m_order && !m_order->isOnlineOrderType() && m_order->selectedOrderSource().has_value();
}

QVariantList CheckoutPanelState::paymentTiles() const {
    QVariantList tiles;
    if (!m_order)
        return tiles;
    for (const PayModeModel &mode : m_order->payModes()) {
        tiles.append(QVariantMap{
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("label"), mode.localizedName()},
            {QStringLiteral("imageUrl"), mode.getFullImageUrl(m_order->baseWebsiteUrl()).value_or(QString())},
            {QStringLiteral("selected"), m_order->selectedPaymentMethod() == mode.name},
        });
    }
    return tiles;
}

bool CheckoutPanelState::showsCashFields() const {
    return m_order && CheckoutPanelRules::isCashMethod(m_order->selectedPaymentMethod());
}

namespace {

// The box is worked out anew for each getter, so label, colour, state and text follow from the
// same rule. Without a controller the default box has an empty key and state Empty.
CheckoutPanelRules::ChangeBox changeBoxOf(const OrderController *order) {
    return order ? CheckoutPanelRules::changeBox(order->collectedAmount(), order->cashAmountRefund())
                 : CheckoutPanelRules::ChangeBox{};
}

} // namespace

QString CheckoutPanelState::changeLabel() const {
    const auto box = changeBoxOf(m_order);
    return box.labelKey.isEmpty() ? QString() : kit::Translator::instance().text(box.labelKey);
}

bool CheckoutPanelState::changeLabelRed() const {
    return changeBoxOf(m_order).labelRed;
}

QString CheckoutPanelState::changeState() const {
    switch (changeBoxOf(m_order).state) {
    case CheckoutPanelRules::ChangeState::Due:
        return QStringLiteral("due");
    case CheckoutPanelRules::ChangeState::Refund:
        return QStringLiteral("refund");
    case CheckoutPanelRules::ChangeState::Empty:
        break;
    }
    return QStringLiteral("empty");
}

// The sign is kept: 10 collected for a total of 12.5 passes -2.5 to the formatter. Before anything
// is entered the text stays empty, though the difference is already negative.
QString CheckoutPanelState::changeText() const {
    const auto box = changeBoxOf(m_order);
    return box.state == CheckoutPanelRules::ChangeState::Empty ? QString()
                                                               : CurrencyService::formatMoney(box.difference);
}

bool CheckoutPanelState::submitEnabled() const {
    if (!m_order)
        return false;
    CheckoutPanelRules::SubmitInputs in;
    // A submission that keeps the order on this device runs without isLoading.
    in.isLoading = m_order->isLoading() || m_order->isSubmitting();
    in.hasOrderSources = !m_order->orderSources().isEmpty();
    in.isOnlineOrderType = m_order->isOnlineOrderType();
    in.hasSelectedSource = m_order->selectedOrderSource().has_value();
    in.selectedPaymentMethod = m_order->selectedPaymentMethod();
    in.collectedAmount = m_order->collectedAmount();
    in.totalAmount = m_order->totalAmount();
    in.orderType = m_order->orderType();
    in.deliveryAddress = m_order->deliveryAddress();
    in.deliveryAmount = m_order->deliveryAmount();
    in.remainingSplitAmount = m_order->remainingSplitAmount();
    return !CheckoutPanelRules::submitDisabled(in);
}

bool CheckoutPanelState::showsDeliveryRow() const {
    return m_order && m_order->orderType().toLower().contains(QLatin1String("delivery")) &&
           m_order->deliveryCharge() > 0;
}

// The index is checked against the list as it is now, since the sources may have changed after the
// tile was drawn.
void CheckoutPanelState::tapSource(int index) {
    const QList<OrderSourceModel> sources = orderedSources();
    if (!m_order || index < 0 || index >= sources.size())
        return;
    kit::spawn(chooseSource(m_order, sources.at(index)), QStringLiteral("Choosing the order source failed:"));
}

// paymentTiles keeps the order of payModes, so the index can be used on that list directly.
void CheckoutPanelState::tapPayment(int index) {
    if (!m_order || index < 0 || index >= m_order->payModes().size())
        return;
    const QString method = m_order->payModes().at(index).name;
    // A split tap does not set the method here; it opens the form, and chooseSplit looks at the
    // result afterwards.
    if (SplitPaymentRules::isSplitMethod(method))
        kit::spawn(chooseSplit(m_order), QStringLiteral("The split payment failed:"));
    else
        m_order->setSelectedPaymentMethod(method);
}

void CheckoutPanelState::cashTextChanged(const QString &text) {
    if (m_order)
        m_order->setCollectedAmount(CheckoutPanelRules::collectedFromText(text));
}

void CheckoutPanelState::openDiscount() {
    CheckoutForms::open(CheckoutForms::Form::Discount);
}

// The source is taken by value and the controller as a QPointer because both are kept in the
// coroutine while the form is open. A reference into a source list could dangle by then.
QCoro::Task<void> CheckoutPanelState::chooseSource(QPointer<OrderController> order, OrderSourceModel source) {
    if (!order)
        co_return;
    // Both values have to be read before the lines below overwrite them; they are what a cancelled
    // form goes back to.
    const QString previousType = order->orderType();
    const std::optional<OrderSourceModel> previousSource = order->selectedOrderSource();
    order->setOrderType(source.name);
    // The removal is started, not awaited, so it does not hold up the form. It starts after the
    // order type has been set to the new source's name.
    if (!source.name.toLower().contains(QLatin1String("delivery")))
        kit::spawn(order->autoRemoveDeliveryIfNeeded(), QStringLiteral("Error removing the delivery: "));
    const auto form = CheckoutPanelRules::detailsFormFor(source.name);
    // A name with no details form has nothing to cancel, so the source goes straight to
    // updateOrderSource and the choice is not rolled back.
    if (!form) {
        kit::spawn(order->updateOrderSource(source), QStringLiteral("Error setting the order source: "));
        co_return;
    }
    // The source is selected before the form opens, so the panel already shows the new choice
    // behind it.
    order->setSelectedOrderSource(source);
    const bool applied = co_await CheckoutForms::openAndWait(*form);
    // The controller may have been destroyed during the wait, and the QPointer is then null, so it
    // is tested again before use.
    if (!order || applied)
        co_return;
    order->setOrderType(previousType);
    order->setSelectedOrderSource(previousSource);
}

// The form's answer is ignored and the remaining amount decides. A split that is fully covered is
// kept however the form was closed.
QCoro::Task<void> CheckoutPanelState::chooseSplit(QPointer<OrderController> order) {
    co_await CheckoutForms::openAndWait(CheckoutForms::Form::SplitPayment);
    if (!order || !SplitPaymentRules::leavesOpen(order->remainingSplitAmount()))
        co_return;
    // With an empty method submitDisabled blocks Submit for orders that need a payment, until
    // another method is chosen.
    order->setSelectedPaymentMethod(QString());
    order->setSplitPayments({});
}

// Does nothing for table orders, while a selection is already queued, when there is not exactly
// one source, or when that source is already selected.
void CheckoutPanelState::scheduleSingleSourceSelection() {
    if (!m_order || m_singleSourceScheduled || m_order->isTableOrder())
        return;
    const QList<OrderSourceModel> &sources = m_order->orderSources();
    const auto &selected = m_order->selectedOrderSource();
    if (sources.size() != 1 || (selected && selected->id == sources.first().id))
        return;
    // Set before queueing, so several sourcesChanged signals in a row lead to one selection.
    m_singleSourceScheduled = true;
    // The queued call runs from the event loop, outside the signal that led here. Qt drops it if
    // this object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before selecting, so that changes caused by the selection itself can
            // schedule another check.
            m_singleSourceScheduled = false;
            if (m_order)
                m_order->autoSelectSingleOrderSourceIfNeeded(false);
        },
        Qt::QueuedConnection);
}
