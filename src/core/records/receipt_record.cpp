/*
 * Fills an order history row from the facts of a receipt, adding the fixed values that mark it as
 * a finished sale.
 */
#include "core/records/receipt_record.h"

#include "core/json_fields/json_fields.h"

OrderHistoryItem receiptRecord(const ReceiptFacts &facts) {
    OrderHistoryItem record;
    // Order id "1042" gives 1042, and text that is not a whole number gives 0; uniqueId keeps the
    // original text either way.
    record.id = json_fields::parseWhole(facts.orderId).value_or(0);
    record.uniqueId = facts.orderId;
    record.orderTotal = facts.subtotal;
    record.discount = facts.discount;
    record.total = facts.total;
    record.orderStatus = QStringLiteral("completed");
    // The payment gateway and refund status are not set here and stay empty.
    record.paymentType = facts.paymentType;
    record.paymentStatus = QStringLiteral("paid");
    record.isVoid = QStringLiteral("no");
    record.refundedTotal = facts.refundedTotal;
    record.isDraft = QStringLiteral("0");
    record.username = facts.username;
    record.name = QStringLiteral("Customer");
    record.createdAt = facts.createdAt;
    record.orderFrom = QStringLiteral("pos");
    record.orderType = facts.orderType;
    record.staffName = facts.staffName;
    record.tableNo = facts.tableNo;
    record.deliveryAddress = facts.deliveryAddress;
    record.deliveryAmount = facts.deliveryAmount;
    record.isArchived = false;
    record.splitPayments = facts.splitPayments;
    return record;
}
