#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <optional>

// One line of a past order's details, and a line of every receipt.
struct OrderDetailsItemModel {
    qint64 id = 0;
    QString productName;
    double price = 0.0;
    qint64 quantity = 1;
    QString addonText;
    double total = 0.0;
    qint64 isRefunded = 0;
    QString image;
    std::optional<QString> variationName;
    std::optional<QString> specialRequest;

    // Raises json_fields::ReadError when "id", "quantity" or "is_refunded" is not an integer or a text
    // field holds another kind. A missing image is the placeholder-image setting.
    static OrderDetailsItemModel fromJson(const json_fields::Json &json);

    bool operator==(const OrderDetailsItemModel &) const = default;

private:
    // A plain name, or a map of "en" and "ar" names (as itself or as its JSON text) read in the
    // interface's language, the other language when that one is blank.
    static std::optional<QString> _parseVariationName(const json_fields::Json &raw);
};
