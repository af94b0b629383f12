/*
 * Reads and writes single payments and gathers an order's list of them, accepting several key
 * names on input but writing only "method" and "amount".
 */
#include "core/records/payment_detail.h"

#include "core/records/history_fields.h"

PaymentDetail PaymentDetail::fromJson(const json_fields::Json &json) {
    using namespace history_fields;
    // An unreadable amount becomes 0.0, while a method of another kind raises.
    return PaymentDetail{strictText(first(json, {"method", "payment_method", "name"}), "method"),
                         real(first(json, {"amount", "paidamount", "value"}))};
}

json_fields::Json PaymentDetail::toJson() const {
    return json_fields::Json{{"method", method.toStdString()}, {"amount", amount}};
}

QList<PaymentDetail> PaymentDetail::splitPaymentsOf(const json_fields::Json &record) {
    const json_fields::Json &payments =
        history_fields::first(record, {"splitpayments", "split_payments", "payment_details"});
    QList<PaymentDetail> details;
    if (payments.is_null())
        return details;
    if (!payments.is_array())
        throw json_fields::ReadError("The split payments are not a list");
    // One element that is not an object fails the whole list, so no partial set of payments is
    // returned.
    for (const json_fields::Json &payment : payments)
        details.append(fromJson(json_fields::requireObject(payment, "A split payment")));
    return details;
}
