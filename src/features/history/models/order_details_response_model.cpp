/*
 * Builds the details record from the decoded reply, handing the payments to PaymentDetail and each
 * line to OrderDetailsItemModel. An error in any line passes through, so the caller gets the
 * complete order or none of it.
 */
#include "features/history/models/order_details_response_model.h"

#include "core/records/history_fields.h"

using json_fields::Json;
using namespace history_fields;

OrderDetailsResponseModel OrderDetailsResponseModel::fromJson(const Json &json) {
    // Checked only: the record keeps neither.
    json_fields::strictInteger(json, "status");
    textField(json, "discount_type");

    OrderDetailsResponseModel details;
    details.orderId = textField(json, "orderid", QStringLiteral("0"));
    // The formatted time is asked for first; an error names "created_at" whichever key was used.
    details.createdAt = strictText(first(json, {"created_at_formatted", "created_at"}), "created_at");
    details.subtotal = realField(json, "subtotal");
    details.discount = realField(json, "discount");
    details.deliveryAmount = realField(json, "delivery_amount");
    details.refundTotal = realField(json, "refund_total");
    details.totalAmount = realField(json, "total_amount");
    details.staffName = textField(json, "staff_name");
    details.tableNo = textField(json, "table_no");
    details.orderType = textField(json, "order_type");
    // Notes go through textForm, so a note that is not text is kept instead of raising.
    const Json &notes = first(json, {"order_notes", "order_note", "notes", "note", "special_request"});
    if (!notes.is_null())
        details.orderNotes = json_fields::textForm(notes);
    details.splitPayments = PaymentDetail::splitPaymentsOf(json);
    // Lines are appended in the reply's order.
    for (const Json &line : json_fields::listMember(json, "items"))
        details.items.append(
            OrderDetailsItemModel::fromJson(json_fields::requireObject(line, "An order line")));
    return details;
}
