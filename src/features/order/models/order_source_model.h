#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <optional>

// One order source: dine-in, take-away, delivery or an online channel.
struct OrderSourceModel {
    qint64 id = 0;
    QString name;
    QString name_ar;
    std::optional<QString> thumb;
    std::optional<QString> is_active;
    // "online" or "pos", held in lower case.
    std::optional<QString> sources_type;

    static OrderSourceModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;

    QString localizedName() const;
    // The source's only picture is its thumb.
    std::optional<QString> getFullImageUrl(const QString &baseUrl) const;

    bool operator==(const OrderSourceModel &) const = default;
};
