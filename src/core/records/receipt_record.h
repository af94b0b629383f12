#pragma once

#include "core/records/order_history_item.h"
#include "core/records/payment_detail.h"

#include <QList>
#include <QString>

// What one receipt tells of its order; the rest of the row is the same for every receipt.
struct ReceiptFacts {
    QString orderId;
    double subtotal = 0.0;
    double discount = 0.0;
    double total = 0.0;
    QString paymentType;
    double refundedTotal = 0.0;
    QString username;
    QString createdAt;
    QString orderType;
    QString staffName;
    QString tableNo;
    QString deliveryAddress;
    double deliveryAmount = 0.0;
    QList<PaymentDetail> splitPayments;
};

// The history row a receipt is printed from: a completed, paid order from the POS for "Customer",
// numbered by its id when that is a whole number (else 0).
OrderHistoryItem receiptRecord(const ReceiptFacts &facts);
