#pragma once

#include "features/order/models/product_model.h"
#include "features/variations/models/garment_variation_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which line of the cart an edit is about. Each answer is a row of `lines`, or -1 for none. A line's
// own key (cartItemId) wins wherever it is given; without one the line is found by what it holds.
class CartLineMatch {
public:
    // The line a plain add raises: the one with this key, else the product's line without variation,
    // add-ons or note, else any line of the product.
    static int plainLine(const QList<ProductModel> &lines, const ProductModel &product);
    // The line a quantity edit or removal changes: by key, by variation, by add-ons and note, then any
    // line of the product.
    static int lineToChange(const QList<ProductModel> &lines, const ProductModel &productOrLine);
    // The first line of the product with these add-ons and this note.
    static int lineWithChoices(const QList<ProductModel> &lines, qint64 productId,
                               const QStringList &addonIds, const QStringList &addonQtys,
                               const QString &note);
    // The first line of the variation; with any of the texts given, also of those add-ons and note.
    static int lineOfVariation(const QList<ProductModel> &lines, qint64 productId,
                               const GarmentVariationModel &variation,
                               const std::optional<QString> &addonIds = std::nullopt,
                               const std::optional<QString> &addonQtys = std::nullopt,
                               const std::optional<QString> &note = std::nullopt);
    // The line whose variation the picker changes: by key, else the product's line of the same variation.
    static int lineToChangeVariationOf(const QList<ProductModel> &lines, const ProductModel &line);
    // The line a repeat raises: by key, else the product's last line with add-ons, else its last line.
    static int lineToRepeat(const QList<ProductModel> &lines, const ProductModel &product);
};
