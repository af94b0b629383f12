#pragma once

#include <QString>

#include <optional>

// The filters of the order list and of its export; a value left empty is not sent.
struct OrderHistoryFilter {
    // "dd/MMM/yyyy to dd/MMM/yyyy", or "" for no date filter.
    QString dates;
    // An order source id in decimal.
    std::optional<QString> orderBy;
    // "pos", "menus", "table_qr" or "website"; none or "" for all.
    std::optional<QString> orderFrom;
    // A pay mode name.
    std::optional<QString> paymentType;
    QString search;
    std::optional<QString> eventId;
    std::optional<QString> isDeleted;
    std::optional<QString> isDraft;
};
