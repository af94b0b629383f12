#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <optional>

// The brand a product names.
struct BrandModel {
    qint64 brand_id = 0;
    QString brand_name;
    QString brand_name_ar;
    std::optional<QString> brand_image;
    std::optional<QString> brand_description;

    // None for none, unreadable text or another kind; an object whose "brand_id" is not an integer
    // raises json_fields::ReadError.
    static std::optional<BrandModel> fromJsonNullable(const json_fields::Json &value);
    static BrandModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;

    bool operator==(const BrandModel &) const = default;
};
