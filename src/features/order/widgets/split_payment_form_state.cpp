/*
 * Keeps a working list of method and amount pairs, copied from the order controller when the form
 * is made, and caps a typed amount at what the other methods leave of the total. Edits stay in
 * this list until apply submits it. The total, methods and loading state are read from the
 * controller on each call, and its signals are passed on so that the form reads them again.
 */
#include "features/order/widgets/split_payment_form_state.h"

#include "core/json_fields/json_fields.h"
#include "core/services/currency_service.h"
#include "features/order/controller/order_controller.h"
#include "features/order/models/split_payment_rules.h"
#include "features/order/widgets/checkout_form_controller.h"
#include "kit/task.h"

#include <QVariantMap>

#include <algorithm>

SplitPaymentFormState::SplitPaymentFormState(QObject *parent)
    : SplitPaymentFormState(checkoutFormController("SplitPaymentFormState"), parent) {}

SplitPaymentFormState::SplitPaymentFormState(OrderController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller) {
    // Without a controller the form still answers: no rows, a total of 0, not busy, and waiting
    // for methods.
    if (!m_controller)
        return;
    m_edited = m_controller->splitPayments();
    // The rows depend on the methods and the website base, so these two signal rowsChanged.
    // Editing an amount emits only changed.
    connect(m_controller, &OrderController::payModesChanged, this, &SplitPaymentFormState::rowsChanged);
    connect(m_controller, &OrderController::baseWebsiteUrlChanged, this, &SplitPaymentFormState::rowsChanged);
    connect(m_controller, &OrderController::totalAmountChanged, this, &SplitPaymentFormState::changed);
    connect(m_controller, &OrderController::isLoadingChanged, this, &SplitPaymentFormState::changed);
}

bool SplitPaymentFormState::hasRow(const QString &methodName) {
    return !SplitPaymentRules::isSplitMethod(methodName);
}

QVariantList SplitPaymentFormState::rows() const {
    QVariantList rows;
    if (!m_controller)
        return rows;
    for (const auto &mode : m_controller->payModes()) {
        if (!hasRow(mode.name))
            continue;
        const int at = indexOf(mode.name);
        // A method without an entry counts as 0, and 0 starts as an empty field.
        const double amount = at < 0 ? 0 : m_edited.at(at).second;
        rows.append(QVariantMap{
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("title"), mode.localizedName()},
            {QStringLiteral("thumbUrl"),
             mode.getFullThumbUrl(m_controller->baseWebsiteUrl()).value_or(QString())},
            {QStringLiteral("startText"), amount > 0 ? json_fields::fixed(amount, 3) : QString()},
        });
    }
    return rows;
}

bool SplitPaymentFormState::waitingForMethods() const {
    return !m_controller || m_controller->payModes().isEmpty();
}

double SplitPaymentFormState::total() const {
    return m_controller ? m_controller->totalAmount() : 0;
}

double SplitPaymentFormState::sum() const {
    return SplitPaymentRules::sumOf(m_edited);
}

double SplitPaymentFormState::remaining() const {
    return SplitPaymentRules::remaining(total(), m_edited);
}

bool SplitPaymentFormState::balanced() const {
    return SplitPaymentRules::isBalanced(total(), sum());
}

QString SplitPaymentFormState::totalText() const {
    return CurrencyService::formatMoney(total());
}

QString SplitPaymentFormState::remainingText() const {
    return CurrencyService::formatMoney(remaining());
}

bool SplitPaymentFormState::busy() const {
    return m_controller && m_controller->isLoading();
}

// Gives -1 when the method has no amount yet, which callers treat as 0.
int SplitPaymentFormState::indexOf(const QString &method) const {
    for (int i = 0; i < m_edited.size(); ++i) {
        if (m_edited.at(i).first == method)
            return i;
    }
    return -1;
}

// Returns the text the field must show: the typed text itself unless the amount was capped.
QString SplitPaymentFormState::editAmount(const QString &method, const QString &text) {
    const int at = indexOf(method);
    if (text.isEmpty()) {
        // Emptying the field removes the entry instead of storing 0, and signals only if there was
        // one.
        if (at >= 0) {
            m_edited.removeAt(at);
            emit changed();
        }
        return text;
    }
    const auto parsed = json_fields::parseDecimal(text);
    // A sign typed on a full keyboard would let one method pay back what another overpays.
    if (!parsed || !SplitPaymentRules::isValidAmount(*parsed))
        return text;
    const double current = at < 0 ? 0 : m_edited.at(at).second;
    // The method's own amount is taken out of the sum first, or it would count against itself.
    // With a total of 10, cash 4 and card 3, typing 8 for card gives a limit of 10 - (7 - 3) = 6,
    // so 6 is stored and shown.
    const double limit = total() - (sum() - current);
    const bool capped = *parsed > limit;
    // The limit is negative when the others already exceed the total, say cash 4 after the total
    // fell to 3. The amount is then 0 and the field is emptied.
    const double amount = capped ? std::max(0.0, limit) : *parsed;
    if (at < 0)
        m_edited.append({method, amount});
    else
        m_edited[at].second = amount;
    emit changed();
    if (!capped)
        return text;
    return amount > 0 ? json_fields::fixed(amount, 3) : QString();
}

bool SplitPaymentFormState::apply() {
    if (!m_controller || !canApply())
        return false;
    // The submission is only started here, so true means that it began, not that it succeeded.
    kit::spawn(m_controller->submitSplitPayment(m_edited), QStringLiteral("Split payment:"));
    return true;
}

void SplitPaymentFormState::remove() {
    // Does nothing while the controller is loading, so a removal does not overlap the work under
    // way.
    if (m_controller && !busy())
        kit::spawn(m_controller->submitRemoveSplitPayment(), QStringLiteral("Split payment removal:"));
}
