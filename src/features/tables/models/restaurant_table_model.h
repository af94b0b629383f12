#pragma once

#include "core/json_fields/json_fields.h"
#include "core/records/restaurant_table_ref.h"

#include <QString>

#include <optional>

// One of the back office's restaurant tables with its state, order and waiter.
struct RestaurantTableModel {
    // The states of `tableFlage`; any other value has no state of its own.
    enum Flag : qint64 { free = 0, booked = 1, pendingQrOrder = 2, activeBill = 3, billing = 4 };

    qint64 id = 0;
    QString tableNumber;
    QString tableType = QStringLiteral("free");
    qint64 tableFlage = Flag::free;
    std::optional<QString> orderId;
    qint64 capacity = 4;
    std::optional<QString> staffName;
    std::optional<qint64> branchId;
    std::optional<QString> branchName;
    QString isActive = QStringLiteral("yes");

    // What copyWith changes; a field left unset keeps its value, and `cleared` clears an optional one.
    struct Changes {
        std::optional<qint64> tableFlage;
        std::optional<std::optional<QString>> orderId;
        std::optional<std::optional<QString>> staffName;
    };
    static inline const std::optional<QString> cleared;

    // Never fails: a missing or unreadable value takes its default.
    static RestaurantTableModel fromJson(const json_fields::Json &object);
    json_fields::Json toJson() const;
    RestaurantTableModel copyWith(const Changes &changes) const;
    // The table free again: flag 0, no order, no waiter.
    RestaurantTableModel freed() const;

    // The text that names the table's order in requests: its order id trimmed, else its own id.
    QString orderKey() const;
    RestaurantTableRef ref() const { return RestaurantTableRef{tableNumber, orderId, staffName}; }

    bool operator==(const RestaurantTableModel &) const = default;
};
