/*
 * Answers stock questions in two steps: selectable() finds the whole stock of a product or of the
 * variation it names, and available() takes such a figure and subtracts what other cart lines of
 * the same item hold. Both reduce a product or line to a VariationIdentity, in which an id below 1
 * or an empty text means unknown. Identities are compared by id first, then SKU, then summary. The
 * value `untracked` stands for no limit in both.
 */
#include "features/order/models/stock_rules.h"

#include "core/json_fields/json_fields.h"
#include "features/order/models/variation_summary.h"

#include <algorithm>
#include <functional>

namespace {

// Which variation a product or line stands for.
struct VariationIdentity {
    qint64 id = 0;
    QString sku;
    QString summary;
};

// Id and SKU are filled independently, each from the item's own field first and from its selected
// variation otherwise, so the two can come from different places.
VariationIdentity identityOf(const ProductModel &item) {
    VariationIdentity identity;
    if (item.variationId)
        identity.id = *item.variationId;
    else if (item.selectedVariation)
        identity.id = item.selectedVariation->variationId;
    if (item.variationSku)
        identity.sku = *item.variationSku;
    else if (item.selectedVariation)
        identity.sku = item.selectedVariation->sku;
    identity.summary = item.variationAttributesSummary.value_or(QString());
    return identity;
}

bool equalIgnoringCase(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<GarmentVariationModel>
variationNamedBy(const QList<GarmentVariationModel> &variations, const VariationIdentity &identity,
                 const std::function<bool(const GarmentVariationModel &)> &bySummary) {
    std::function<bool(const GarmentVariationModel &)> matches;
    // Only the strongest identifier known is tried: an id that finds no variation does not fall
    // back to the SKU or the summary.
    if (identity.id >= 1)
        matches = [&](const GarmentVariationModel &v) { return v.variationId == identity.id; };
    else if (!identity.sku.isEmpty())
        matches = [&](const GarmentVariationModel &v) { return equalIgnoringCase(v.sku, identity.sku); };
    else if (!identity.summary.isEmpty())
        matches = bySummary;
    else
        return std::nullopt;
    const auto found = std::find_if(variations.cbegin(), variations.cend(), matches);
    if (found == variations.cend())
        return std::nullopt;
    return *found;
}

// Whether a cart line holds the same item or variation as the argument of a stock question.
bool sameItem(const VariationIdentity &wanted, const ProductModel &line) {
    const VariationIdentity own = identityOf(line);
    // An identifier decides only when both sides have it; otherwise the next weaker one is tried.
    if (wanted.id >= 1 && own.id >= 1)
        return wanted.id == own.id;
    if (!wanted.sku.isEmpty() && !own.sku.isEmpty())
        return equalIgnoringCase(wanted.sku, own.sku);
    if (!wanted.summary.isEmpty() && !own.summary.isEmpty())
        return equalIgnoringCase(wanted.summary, own.summary);
    // With nothing in common to compare, two items without a variation id count as the same, while
    // an argument with id 5 does not match a line that names no variation.
    return wanted.id < 1 && line.variationId.value_or(0) == 0;
}

} // namespace

qint64 StockRules::selectable(const ProductModel &catalog, const ProductModel &productOrLine) {
    const VariationIdentity identity = identityOf(productOrLine);
    std::optional<GarmentVariationModel> variation;
    if (!catalog.variations.isEmpty())
        variation = variationNamedBy(catalog.variations, identity, [&](const GarmentVariationModel &v) {
            return summaryDescribesAttributes(identity.summary, v.attributes) ||
                   equalIgnoringCase(v.attributeSummary(), identity.summary);
        });
    // The catalogue copy may lack the variation; the one the product or line carries then answers.
    if (!variation)
        variation = productOrLine.selectedVariation;
    if (variation) {
        if (variation->isQtyNotTracked())
            return untracked;
        return variation->quantity < 1 ? 0 : variation->quantity;
    }
    // The product has variations but none could be told, so no single stock applies and the cart
    // is not limited yet.
    if (catalog.isVariationProduct() && !catalog.variations.isEmpty())
        return untracked;
    if (catalog.isQtyNotTracked())
        return untracked;
    // The catalogue's quantity wins over the line's own; a missing or unreadable one counts as 0.
    const QString stockText =
        catalog.quantity ? *catalog.quantity : productOrLine.quantity.value_or(QStringLiteral("0"));
    const qint64 stock = json_fields::parseWhole(stockText).value_or(0);
    return stock < 1 ? 0 : stock;
}

qint64 StockRules::available(qint64 stock, const ProductModel &productOrLine,
                             const QList<ProductModel> &lines) {
    if (stock >= untracked)
        return untracked;
    const VariationIdentity identity = identityOf(productOrLine);
    const auto isTheArgument = [&](const ProductModel &line) {
        // The argument may be a copy of a cart line, so a shared cart item id identifies it as
        // well as its address does.
        return &line == &productOrLine ||
               (productOrLine.cartItemId && line.cartItemId == productOrLine.cartItemId);
    };
    int sameItemLines = 0;
    bool argumentAmongThem = false;
    qint64 heldElsewhere = 0;
    for (const ProductModel &line : lines) {
        if (line.id != productOrLine.id || !sameItem(identity, line))
            continue;
        ++sameItemLines;
        if (isTheArgument(line))
            argumentAmongThem = true;
        else
            heldElsewhere += line.cartQuantity;
    }
    if (sameItemLines <= 1 && argumentAmongThem)
        return stock;
    // The argument's own quantity is not subtracted: with a stock of 10, 4 on this line and 3 on
    // another, the answer is 7, the most this line may hold in total.
    const qint64 left = stock - heldElsewhere;
    return left < 1 ? 0 : left;
}
