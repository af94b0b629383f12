/*
 * Works out the panel's decisions from the values passed in and keeps no state. Source names and
 * order types are matched by part of their text in any letter case, while the cash method has to
 * match as a whole word.
 */
#include "features/order/widgets/checkout_panel_rules.h"

#include "core/json_fields/json_fields.h"
#include "features/order/models/split_payment_rules.h"

namespace {

// Only `text` is lowered, so `part` has to be given in lower case to match.
bool contains(const QString &text, const char *part) {
    return text.toLower().contains(QLatin1String(part));
}

} // namespace

bool CheckoutPanelRules::submitDisabled(const SubmitInputs &in) {
    const bool needsPayment = !in.isOnlineOrderType;
    if (in.isLoading)
        return true;
    if (in.hasOrderSources && needsPayment && !in.hasSelectedSource)
        return true;
    if (needsPayment && in.selectedPaymentMethod.isEmpty())
        return true;
    // Paying the exact total is enough: with a total of 20, 19.5 blocks and 20 passes.
    if (needsPayment && isCashMethod(in.selectedPaymentMethod) && in.collectedAmount < in.totalAmount)
        return true;
    if (contains(in.orderType, "delivery") && (in.deliveryAddress.isEmpty() || in.deliveryAmount.isEmpty()))
        return true;
    return SplitPaymentRules::isSplitMethod(in.selectedPaymentMethod) &&
           SplitPaymentRules::leavesOpen(in.remainingSplitAmount);
}

// The sign of `refund` picks the label even before anything is entered. Collected 10 with refund
// -2.5 gives a red "balance_due" in state Due; collected 0 with refund -12.5 gives the same label,
// not red, in state Empty. A refund of 0 counts as Refund.
CheckoutPanelRules::ChangeBox CheckoutPanelRules::changeBox(double collectedAmount, double refund) {
    const bool due = refund < 0;
    const bool entered = collectedAmount > 0;
    ChangeBox box;
    box.labelKey = due ? QStringLiteral("balance_due") : QStringLiteral("amount_to_be_refunded");
    box.labelRed = due && entered;
    box.state = !entered ? ChangeState::Empty : (due ? ChangeState::Due : ChangeState::Refund);
    box.difference = refund;
    return box;
}

double CheckoutPanelRules::collectedFromText(const QString &text) {
    return json_fields::parseDecimal(text).value_or(0);
}

QList<OrderSourceModel> CheckoutPanelRules::tileOrder(const QList<OrderSourceModel> &sources) {
    QList<OrderSourceModel> online;
    QList<OrderSourceModel> others;
    for (const OrderSourceModel &source : sources)
        (source.sources_type == QLatin1String("online") ? online : others).append(source);
    return online + others;
}

bool CheckoutPanelRules::isSourceSelected(const OrderSourceModel &source, const QString &orderType,
                                          const std::optional<OrderSourceModel> &selected) {
    return orderType == source.name || (selected && selected->id == source.id);
}

// The first match wins, so a name holding both "dine" and "delivery" opens the dine-in form.
std::optional<CheckoutForms::Form> CheckoutPanelRules::detailsFormFor(const QString &sourceName) {
    if (contains(sourceName, "dine"))
        return CheckoutForms::Form::DineIn;
    if (contains(sourceName, "delivery"))
        return CheckoutForms::Form::Delivery;
    if (contains(sourceName, "take away") || contains(sourceName, "takeaway"))
        return CheckoutForms::Form::TakeAway;
    return std::nullopt;
}

bool CheckoutPanelRules::isCashMethod(const QString &method) {
    return method.toLower() == QLatin1String("cash");
}
