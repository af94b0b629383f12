#include "core/records/payment_detail.h"

#include "core/records/history_fields.h"

PaymentDetail PaymentDetail::fromJson(const json_fields::Json &json) {
    using namespace history_fields;
    return PaymentDetail{strictText(first(json, {"method", "payment_method", "name"}), "method"),
                         real(first(json, {"amount", "paidamount", "value"}))};
}

json_fields::Json PaymentDetail::toJson() const {
    return json_fields::Json{{"method", method.toStdString()}, {"amount", amount}};
}
