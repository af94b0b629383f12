#pragma once

#include "features/order/models/product_model.h"
#include "features/variations/models/garment_variation_model.h"

#include <QList>
#include <QString>

#include <optional>

// What a tap on a product, an edit of a cart line and a scanned code lead to, decided from the
// products and lines alone.
class ProductActionRules {
public:
    enum class Tap { priceMissing, variationPicker, plainAdd, repeatChoice, addonEditor };
    // `catalog` is the richest copy of the `tapped` product; `garmentsPlan`, the store sells garments.
    static Tap ofTap(const ProductModel &catalog, const ProductModel &tapped, bool garmentsPlan,
                     const QList<ProductModel> &cartLines);

    // The product the edit of `line` opens with: `stored`, with the add-ons and variations the line
    // carries where it has none.
    static ProductModel editorOf(ProductModel stored, const ProductModel &line);
    // The variation picker, rather than the add-on editor, edits the line.
    static bool editsVariation(const ProductModel &editor, const ProductModel &line, bool garmentsPlan);

    // A product a scanned code names, with the variation the code names, else the product's default.
    struct ScanMatch {
        ProductModel product;
        std::optional<GarmentVariationModel> variation;
    };
    // `normalisedCode` has been through scanned_code::comparable().
    static std::optional<ScanMatch> scanMatch(const ProductModel &product, const QString &normalisedCode);
    // The first of `products` the code names.
    static std::optional<ScanMatch> scanMatchAmong(const QList<ProductModel> &products,
                                                   const QString &normalisedCode);
};
