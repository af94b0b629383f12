/*
 * Compares a scanned code with the barcodes and SKUs of garment products. The code is cleaned
 * first, then a product's variations are tried before the product itself, and the answer carries
 * copies of what was found. The comparison itself is left to scanned_code, so these functions add
 * the search order and the choice of variation.
 */
#include "features/garments/controller/garment_barcode_match.h"

#include "features/order/models/scanned_code.h"

namespace garment_barcode_match {

QString cleanCode(const std::optional<QString> &code) {
    return scanned_code::comparable(code.value_or(QString()));
}

bool matches(const std::optional<QString> &candidate, const QString &code) {
    return scanned_code::matches(candidate, cleanCode(code));
}

QString matchKey(const std::optional<QString> &code) {
    const QString cleaned = cleanCode(code);
    qsizetype start = 0;
    while (start < cleaned.size() && cleaned.at(start) == QLatin1Char('0'))
        ++start;
    // "00123" gives "123", while "000" runs the loop to its end and stays "000"; an empty code
    // stays empty.
    return start == cleaned.size() ? cleaned : cleaned.mid(start);
}

namespace {

// `cleaned` has been through cleanCode() already: the code is cleaned once for the whole walk.
std::optional<Found> matchCleaned(const GarmentProductModel &product, const QString &cleaned) {
    for (const GarmentVariationModel &variation : product.variations) {
        if (scanned_code::matches(variation.barcode, cleaned) ||
            scanned_code::matches(variation.sku, cleaned))
            return Found{product, variation};
    }
    if (!scanned_code::matches(product.barcodeItem, cleaned) &&
        !scanned_code::matches(product.skuNo, cleaned))
        return std::nullopt;
    Found found{product, std::nullopt};
    // The product's own code names no variation, so the first one in stock is chosen, or the first
    // of all when none is. Other products are returned without a variation.
    if (product.isVariationProduct() && !product.variations.isEmpty()) {
        const QList<GarmentVariationModel> inStock = product.inStockVariations();
        found.variation = inStock.isEmpty() ? product.variations.first() : inStock.first();
    }
    return found;
}

} // namespace

std::optional<Found> matchItem(const GarmentProductModel &product, const QString &code) {
    return matchCleaned(product, cleanCode(code));
}

std::optional<Found> firstMatch(const QList<GarmentProductModel> &products, const QString &code) {
    // Cleaned once here, since matchCleaned() expects a cleaned code and runs for product after
    // product.
    const QString cleaned = cleanCode(code);
    for (const GarmentProductModel &product : products) {
        if (std::optional<Found> found = matchCleaned(product, cleaned))
            return found;
    }
    return std::nullopt;
}

} // namespace garment_barcode_match
