/*
 * Runs the checks in a fixed order and stops at the first that fails, so a cart with several gaps
 * gets one notice. The verdict starts with the cart's payment method, which an online source
 * replaces on the way.
 */
#include "features/order/models/submission_rules.h"

#include "core/json_fields/json_fields.h"

SubmissionRules::Verdict SubmissionRules::check(const Cart &cart, bool isDraft, bool isParkOrder) {
    // Both flags are needed: a draft that is not parked must still name an order type and a
    // payment method.
    const bool parkedDraft = isParkOrder && isDraft;
    Verdict verdict{std::nullopt, cart.paymentMethod};
    const auto refuse = [&verdict](const char *key) {
        verdict.refusal = QString::fromLatin1(key);
        return verdict;
    };
    if (cart.isEmpty)
        return refuse("cart_is_empty");
    if (!parkedDraft && cart.orderType.isEmpty())
        return refuse("please_select_order_type");
    if (isDeliveryOrderType(cart.orderType)) {
        if (cart.deliveryAddress.isEmpty() || cart.deliveryAmount.isEmpty())
            return refuse("address_and_delivery_charge_mandatory");
        if (!deliveryCharge(cart.deliveryAmount, true))
            return refuse(deliveryChargeRefusal);
    }
    // This comes before the cash check, which reads the verdict's method, so an online order is
    // not held to a collected amount.
    if (cart.isOnlineOrderType)
        verdict.paymentMethod = QString::fromLatin1(onlinePaymentMethod);
    else if (!parkedDraft && cart.paymentMethod.isEmpty())
        return refuse("please_select_payment_method");
    // A total of 20 with 15 collected is refused; drafts and totals of 0 pass.
    if (!isDraft && verdict.paymentMethod.toLower() == QLatin1String("cash") && cart.total > 0 &&
        cart.collected < cart.total)
        return refuse("collected_amount_error");
    return verdict;
}

bool SubmissionRules::isDeliveryOrderType(const QString &orderType) {
    return orderType.toLower().contains(QLatin1String("delivery"));
}

std::optional<double> SubmissionRules::deliveryCharge(const QString &typed, bool allowText) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    const auto parsed = json_fields::parseDecimal(trimmed);
    if (parsed && *parsed >= 0)
        return parsed;
    if (!parsed && allowText)
        return 0.0;
    return std::nullopt;
}
