#pragma once

#include "core/json_fields/json_fields.h"
#include "core/records/order_history_item.h"

#include <QString>

#include <optional>

// What the back office's answer to a delete or a refund means, and which rows an action's order is.
class OrderActionRules {
public:
    // The back office carried the action out: its "status" is 200, as a number or as text.
    static bool succeeded(const std::optional<json_fields::Json> &reply);
    // The reply's "message" in its text form; none when it is absent or null.
    static std::optional<QString> message(const json_fields::Json &reply);
    // `orderId` is the row's uniqueId or its number.
    static bool names(const OrderHistoryItem &row, const QString &orderId);
};
