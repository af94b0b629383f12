/*
 * Converts an order history row to and from JSON and makes altered copies of it. Reading leans on
 * the history_fields helpers: amounts that cannot be read become 0.0, whereas a text field of
 * another kind stops the whole record with an error. toJson writes one key per field, each of them
 * a key fromJson accepts, so cached rows survive the round trip. A new field has to be added to
 * the struct, Changes, fromJson, toJson and copyWith together.
 */
#include "core/records/order_history_item.h"

#include "core/records/history_fields.h"

namespace {

using json_fields::Json;
using namespace history_fields;

// Accepts true as well as the numbers 1 and 1.0; null, other numbers and any text, even "1", mean
// not archived. toJson writes a boolean, which takes the first branch when read back.
bool archived(const Json &value) {
    if (value.is_boolean())
        return value.get<bool>();
    return value.is_number() && value.get<double>() == 1;
}

} // namespace

OrderHistoryItem OrderHistoryItem::fromJson(const Json &json) {
    OrderHistoryItem item;
    // The id is the one number read strictly: absent gives 0, but a wrong kind raises instead of
    // being guessed at.
    item.id = json_fields::strictInteger(json, "id").value_or(0);
    item.uniqueId = textField(json, "unique_id");
    item.orderTotal = realField(json, "order_total");
    item.discount = realField(json, "discount");
    item.total = realField(json, "total");
    item.orderStatus = textField(json, "order_status");
    item.paymentGateway = textField(json, "payment_gateway");
    item.paymentType = textField(json, "payment_type");
    item.paymentStatus = textField(json, "payment_status");
    // An absent or null flag means "no", the same default the struct has, so parsed and freshly
    // built rows compare equal.
    item.isVoid = textField(json, "is_void", QStringLiteral("no"));
    item.refundStatus = textField(json, "refund_status");
    item.refundedTotal = realField(json, "refunded_total");
    // Read through textForm rather than textField, so a draft flag sent as a number is turned into
    // text and does not raise.
    const Json &draft = json_fields::member(json, "isDraft");
    item.isDraft = draft.is_null() ? QStringLiteral("0") : json_fields::textForm(draft);
    item.username = textField(json, "username");
    item.name = textField(json, "name");
    // The formatted date wins when both are there. An error names "created_at" whichever key held
    // the bad value. Rows written by toJson carry only the second key and are found through it.
    item.createdAt = strictText(first(json, {"created_at_formatted", "created_at"}), "created_at");
    item.orderFrom = textField(json, "order_from");
    item.orderType = textField(json, "order_type");
    item.staffName = textField(json, "staff_name");
    item.tableNo = textField(json, "table_no");
    item.deliveryAddress = textField(json, "delivery_address");
    item.deliveryAmount = realField(json, "delivery_amount");
    item.isArchived = archived(json_fields::member(json, "is_archived"));
    // Takes the whole record, because the payments may sit under any of several keys.
    item.splitPayments = PaymentDetail::splitPaymentsOf(json);
    return item;
}

Json OrderHistoryItem::toJson() const {
    // Started as an explicit array so that an order without split payments writes an empty list,
    // not null.
    Json payments = Json::array();
    for (const PaymentDetail &payment : splitPayments)
        payments.push_back(payment.toJson());
    return Json{{"id", id},
                {"unique_id", uniqueId.toStdString()},
                {"order_total", orderTotal},
                {"discount", discount},
                {"total", total},
                {"order_status", orderStatus.toStdString()},
                {"payment_gateway", paymentGateway.toStdString()},
                {"payment_type", paymentType.toStdString()},
                {"payment_status", paymentStatus.toStdString()},
                {"is_void", isVoid.toStdString()},
                {"refund_status", refundStatus.toStdString()},
                {"refunded_total", refundedTotal},
                {"isDraft", isDraft.toStdString()},
                {"username", username.toStdString()},
                {"name", name.toStdString()},
                {"created_at", createdAt.toStdString()},
                {"order_from", orderFrom.toStdString()},
                {"order_type", orderType.toStdString()},
                {"staff_name", staffName.toStdString()},
                {"table_no", tableNo.toStdString()},
                {"delivery_address", deliveryAddress.toStdString()},
                {"delivery_amount", deliveryAmount},
                {"is_archived", isArchived},
                {"splitpayments", payments}};
}

// Works on a full copy and overwrites only the fields whose optional is set. Set is not the same
// as non-empty: tableNo holding "" clears the table number, while an unset tableNo keeps it. The
// original row is untouched.
OrderHistoryItem OrderHistoryItem::copyWith(const Changes &changes) const {
    OrderHistoryItem copy = *this;
    if (changes.id)
        copy.id = *changes.id;
    if (changes.uniqueId)
        copy.uniqueId = *changes.uniqueId;
    if (changes.orderTotal)
        copy.orderTotal = *changes.orderTotal;
    if (changes.discount)
        copy.discount = *changes.discount;
    if (changes.total)
        copy.total = *changes.total;
    if (changes.orderStatus)
        copy.orderStatus = *changes.orderStatus;
    if (changes.paymentGateway)
        copy.paymentGateway = *changes.paymentGateway;
    if (changes.paymentType)
        copy.paymentType = *changes.paymentType;
    if (changes.paymentStatus)
        copy.paymentStatus = *changes.paymentStatus;
    if (changes.isVoid)
        copy.isVoid = *changes.isVoid;
    if (changes.refundStatus)
        copy.refundStatus = *changes.refundStatus;
    if (changes.refundedTotal)
        copy.refundedTotal = *changes.refundedTotal;
    if (changes.isDraft)
        copy.isDraft = *changes.isDraft;
    if (changes.username)
        copy.username = *changes.username;
    if (changes.name)
        copy.name = *changes.name;
    if (changes.createdAt)
        copy.createdAt = *changes.createdAt;
    if (changes.orderFrom)
        copy.orderFrom = *changes.orderFrom;
    if (changes.orderType)
        copy.orderType = *changes.orderType;
    if (changes.staffName)
        copy.staffName = *changes.staffName;
    if (changes.tableNo)
        copy.tableNo = *changes.tableNo;
    if (changes.deliveryAddress)
        copy.deliveryAddress = *changes.deliveryAddress;
    if (changes.deliveryAmount)
        copy.deliveryAmount = *changes.deliveryAmount;
    if (changes.isArchived)
        copy.isArchived = *changes.isArchived;
    // The list is replaced as a whole, never merged; a set but empty list removes every payment.
    if (changes.splitPayments)
        copy.splitPayments = *changes.splitPayments;
    return copy;
}
