#include "features/garments/controller/garment_barcode_match.h"

#include "features/order/models/scanned_code.h"

namespace garment_barcode_match {

QString cleanCode(const std::optional<QString> &code) {
    return scanned_code::comparable(code.value_or(QString()));
}

bool matches(const std::optional<QString> &candidate, const QString &code) {
    return scanned_code::matches(candidate, cleanCode(code));
}

std::optional<Found> matchItem(const GarmentProductModel &product, const QString &code) {
    for (const GarmentVariationModel &variation : product.variations) {
        if (matches(variation.barcode, code) || matches(variation.sku, code))
            return Found{product, variation};
    }
    if (!matches(product.barcodeItem, code) && !matches(product.skuNo, code))
        return std::nullopt;
    Found found{product, std::nullopt};
    if (product.isVariationProduct() && !product.variations.isEmpty()) {
        const QList<GarmentVariationModel> inStock = product.inStockVariations();
        found.variation = inStock.isEmpty() ? product.variations.first() : inStock.first();
    }
    return found;
}

std::optional<Found> firstMatch(const QList<GarmentProductModel> &products, const QString &code) {
    for (const GarmentProductModel &product : products) {
        if (std::optional<Found> found = matchItem(product, code))
            return found;
    }
    return std::nullopt;
}

} // namespace garment_barcode_match
