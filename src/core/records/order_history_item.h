#pragma once

#include "core/records/payment_detail.h"

#include <QList>
#include <QString>

// One past order of the history lists, and a row of the local history cache.
struct OrderHistoryItem {
    qint64 id = 0;
    QString uniqueId;
    double orderTotal = 0.0;
    double discount = 0.0;
    double total = 0.0;
    QString orderStatus;
    QString paymentGateway;
    QString paymentType;
    QString paymentStatus;
    QString isVoid = QStringLiteral("no");
    QString refundStatus;
    double refundedTotal = 0.0;
    QString isDraft = QStringLiteral("0");
    QString username;
    QString name;
    QString createdAt;
    QString orderFrom;
    QString orderType;
    QString staffName;
    QString tableNo;
    QString deliveryAddress;
    double deliveryAmount = 0.0;
    bool isArchived = false;
    QList<PaymentDetail> splitPayments;

    // Raises json_fields::ReadError when "id" is not an integer, a text field holds another kind, or
    // the payments are not a list of objects. Absent keys take their defaults.
    static OrderHistoryItem fromJson(const json_fields::Json &json);
    // Every field in order, the date under "created_at"; reads back into an equal record.
    json_fields::Json toJson() const;

    bool operator==(const OrderHistoryItem &) const = default;
};
