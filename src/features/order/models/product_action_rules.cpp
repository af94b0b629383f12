/*
 * Decides what happens when a product is tapped, a cart line is edited or a code is scanned, using
 * only the values passed in. A tap is settled by a chain of tests in which the first that applies
 * wins. An edit first merges the stored product with the line, and that merged product then helps
 * choose the editor. A scan tries the products in list order and returns the match together with a
 * variation where there is one.
 */
#include "features/order/models/product_action_rules.h"

#include "features/order/models/scanned_code.h"

#include <algorithm>

namespace {

bool productCodeMatches(const ProductModel &product, const QString &normalisedCode) {
    return scanned_code::matches(product.barcode_item, normalisedCode) ||
           scanned_code::matches(product.sku_no, normalisedCode) ||
           scanned_code::matches(product.item_code, normalisedCode);
}

// Prefers the first variation in stock. When none is in stock it still returns the first of the
// list, so a variation product with variations does not come back without one.
std::optional<GarmentVariationModel> defaultVariationOf(const ProductModel &product) {
    if (!product.isVariationProduct() || product.variations.isEmpty())
        return std::nullopt;
    const QList<GarmentVariationModel> inStock = product.inStockVariations();
    return inStock.isEmpty() ? product.variations.first() : inStock.first();
}

// An id of zero or below counts as no variation.
bool isVariationLine(const ProductModel &line) {
    return line.selectedVariation.has_value() || line.variationId.value_or(0) >= 1;
}

} // namespace

ProductActionRules::Tap ProductActionRules::ofTap(const ProductModel &catalog, const ProductModel &tapped,
                                                  bool garmentsPlan, const QList<ProductModel> &cartLines) {
    // Comes first, so a missing price in either copy stops the tap even on the garments plan.
    // Variation products pass, because isPriceMissing does not judge them by their own price.
    if (catalog.isPriceMissing() || tapped.isPriceMissing())
        return Tap::priceMissing;
    if (garmentsPlan || catalog.isVariationProduct())
        return Tap::variationPicker;
    if (!catalog.addon_available && !catalog.hasAddons())
        return Tap::plainAdd;
    // Compares product ids alone, so a line with other add-ons still leads to the repeat choice.
    const bool inCart = std::any_of(cartLines.cbegin(), cartLines.cend(),
                                    [&](const ProductModel &line) { return line.id == tapped.id; });
    return inCart ? Tap::repeatChoice : Tap::addonEditor;
}

ProductModel ProductActionRules::editorOf(ProductModel stored, const ProductModel &line) {
    if (stored.addons.isEmpty())
        stored.addons = line.addons;
    // Runs after the add-ons are filled in, so add-ons taken from the line switch the flag on as
    // well.
    stored.addon_available =
        stored.addon_available || line.addon_available || !line.addons.isEmpty() || !stored.addons.isEmpty();
    if (stored.variations.isEmpty())
        stored.variations = line.variations;
    return stored;
}

bool ProductActionRules::editsVariation(const ProductModel &editor, const ProductModel &line,
                                        bool garmentsPlan) {
    return garmentsPlan || editor.isVariationProduct() || line.isVariationProduct() || isVariationLine(line);
}

std::optional<ProductActionRules::ScanMatch> ProductActionRules::scanMatch(const ProductModel &product,
                                                                           const QString &normalisedCode) {
    // Variations are tried before the product's own codes. A code that both carry therefore gives
    // the exact variation and not the default one.
    for (const GarmentVariationModel &variation : product.variations)
        if (scanned_code::matches(variation.barcode, normalisedCode) ||
            scanned_code::matches(variation.sku, normalisedCode))
            return ScanMatch{product, variation};
    if (productCodeMatches(product, normalisedCode))
        return ScanMatch{product, defaultVariationOf(product)};
    return std::nullopt;
}

std::optional<ProductActionRules::ScanMatch>
ProductActionRules::scanMatchAmong(const QList<ProductModel> &products, const QString &normalisedCode) {
    for (const ProductModel &product : products)
        if (std::optional<ScanMatch> match = scanMatch(product, normalisedCode))
            return match;
    return std::nullopt;
}
