#pragma once

#include "core/records/payment_detail.h"

#include <QList>
#include <QString>

#include <optional>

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

    // The fields a copy replaces; every field left empty keeps its value.
    struct Changes {
        std::optional<qint64> id;
        std::optional<QString> uniqueId;
        std::optional<double> orderTotal;
        std::optional<double> discount;
        std::optional<double> total;
        std::optional<QString> orderStatus;
        std::optional<QString> paymentGateway;
        std::optional<QString> paymentType;
        std::optional<QString> paymentStatus;
        std::optional<QString> isVoid;
        std::optional<QString> refundStatus;
        std::optional<double> refundedTotal;
        std::optional<QString> isDraft;
        std::optional<QString> username;
        std::optional<QString> name;
        std::optional<QString> createdAt;
        std::optional<QString> orderFrom;
        std::optional<QString> orderType;
        std::optional<QString> staffName;
        std::optional<QString> tableNo;
        std::optional<QString> deliveryAddress;
        std::optional<double> deliveryAmount;
        std::optional<bool> isArchived;
        std::optional<QList<PaymentDetail>> splitPayments;
    };
    // For instance `item.copyWith({.isArchived = true})`.
    OrderHistoryItem copyWith(const Changes &changes) const;

    bool operator==(const OrderHistoryItem &) const = default;
};
