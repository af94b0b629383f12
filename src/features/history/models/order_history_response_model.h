#pragma once

#include "core/records/order_history_item.h"
#include "features/history/models/pagination.h"

#include <QList>

#include <optional>

// One page of the back office's order list.
struct OrderHistoryResponseModel {
    std::optional<Pagination> pagination;
    QList<OrderHistoryItem> data;

    // Raises json_fields::ReadError when "status" is there and not an integer, "data" is not a list of
    // objects, or a row fails its own read.
    static OrderHistoryResponseModel fromJson(const json_fields::Json &json);

    bool operator==(const OrderHistoryResponseModel &) const = default;
};
