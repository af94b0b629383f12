#pragma once

#include "core/json_fields/json_fields.h"

#include <QList>
#include <QString>

// One picture of a product's gallery.
struct GalleryImageModel {
    qint64 id = 0;
    qint64 recipe_id = 0;
    QString image_path;
    qint64 sort_order = 0;

    // None gives an empty list; text must hold a JSON list. Malformed data raises json_fields::ReadError.
    static QList<GalleryImageModel> listFromJson(const json_fields::Json &value);
    // "id" must be an integer; "recipe_id" and "sort_order", when there, too.
    static GalleryImageModel fromJson(const json_fields::Json &json);
    static QString listToJson(const QList<GalleryImageModel> &gallery);
    json_fields::Json toJson() const;

    bool operator==(const GalleryImageModel &) const = default;
};
