#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <optional>

// One catalogue category, as the back office sends it and as the local categories table keeps it.
struct CategoryModel {
    qint64 id = 0;
    QString name;
    QString name_ar;
    std::optional<QString> image;
    std::optional<QString> thumb;
    std::optional<QString> encode_image;
    QString is_active = QStringLiteral("yes");
    qint64 priority = 0;
    std::optional<QString> seo;
    std::optional<QString> created_date;
    std::optional<QString> modified_date;

    static CategoryModel fromJson(const json_fields::Json &json);
    // A categories row; read by the same rules as the back office's object.
    static CategoryModel fromMap(const json_fields::Json &row);
    // All eleven keys, absent values as null; also the categories row.
    json_fields::Json toJson() const;

    std::optional<QString> getFullImageUrl(const QString &baseUrl) const;
    std::optional<QString> getFullThumbUrl(const QString &baseUrl) const;
    QString toString() const;

    bool operator==(const CategoryModel &) const = default;
};
