#pragma once

#include <QString>

#include <optional>

// The columns of a queued call beyond its type, order id, product and quantity.
struct OfflineActionDetails {
    std::optional<QString> listId;
    std::optional<QString> addonIds;
    std::optional<QString> addonQtys;
    std::optional<QString> specialRequest;
    // The JSON text of a checkout call's request body.
    std::optional<QString> payload;
    std::optional<QString> sku;
    std::optional<qint64> variationId;
};
