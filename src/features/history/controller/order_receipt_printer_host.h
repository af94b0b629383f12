#pragma once

#include "core/records/order_history_item.h"
#include "features/history/models/order_details_response_model.h"

#include <QString>

#include <optional>

// What printing a past order's receipt needs of the history page it serves.
class OrderReceiptPrinterHost {
public:
    virtual ~OrderReceiptPrinterHost() = default;

    // The opened order's details, none while no order is open.
    virtual const std::optional<OrderDetailsResponseModel> &orderDetails() const = 0;
    // The listed row of the order: the completed, the drafts, then the archived list.
    virtual std::optional<OrderHistoryItem> findRow(const QString &uniqueId) const = 0;
};
