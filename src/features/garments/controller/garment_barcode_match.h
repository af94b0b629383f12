#pragma once

#include "features/garments/models/garment_product_model.h"

#include <QList>
#include <QString>

#include <optional>

// How a scanned code finds a garment product or one of its variations.
namespace garment_barcode_match {

struct Found {
    GarmentProductModel product;
    std::optional<GarmentVariationModel> variation;
};

// Trimmed, lower-cased, without a leading symbology identifier ("]" and two letters or digits).
QString cleanCode(const std::optional<QString> &code);
// Equal once cleaned, or equal once both lose their leading zeros (a candidate of only zeros matches
// only itself).
bool matches(const std::optional<QString> &candidate, const QString &code);
// What a code and every code it matches have in common: cleaned, without its leading zeros (a code of
// only zeros keeps them); empty for a code that matches nothing.
QString matchKey(const std::optional<QString> &code);
// The product's variations first, each by barcode then SKU; then the product's own barcode, then its SKU.
std::optional<Found> matchItem(const GarmentProductModel &product, const QString &code);
// The first product of `products` that matches.
std::optional<Found> firstMatch(const QList<GarmentProductModel> &products, const QString &code);

} // namespace garment_barcode_match
