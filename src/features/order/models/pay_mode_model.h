#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <optional>

// One payment method of checkout.
struct PayModeModel {
    qint64 id = 0;
    QString name;
    QString name_ar;
    std::optional<QString> image;
    std::optional<QString> thumb;
    std::optional<QString> is_active;

    static PayModeModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;

    // The Arabic name whenever the interface is Arabic, even an empty one.
    QString localizedName() const;
    std::optional<QString> getFullImageUrl(const QString &baseUrl) const;
    std::optional<QString> getFullThumbUrl(const QString &baseUrl) const;

    bool operator==(const PayModeModel &) const = default;
};
