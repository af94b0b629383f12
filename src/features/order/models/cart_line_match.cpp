/*
 * Finds the cart row an edit is about by trying marks of falling strength: the line's key, its
 * variation, its add-ons and note, then the product alone. No state is kept; each answer is an
 * index into the list passed in and holds only until that list changes. When a given key is not
 * found, plainLine, lineToChange and lineToRepeat go on to the weaker marks, while
 * lineToChangeVariationOf gives up. Searches run from the top and take the first match, except in
 * lineToRepeat, which falls back from the end.
 */
#include "features/order/models/cart_line_match.h"

#include "features/order/models/cart_line_variant.h"
#include "features/order/models/variation_summary.h"

namespace {

// The item's own id wins over that of the selected variation, even when it is 0. Zero means no
// variation, which is why the callers test for at least 1 before comparing.
qint64 variationIdOf(const ProductModel &item) {
    if (item.variationId)
        return *item.variationId;
    return item.selectedVariation ? item.selectedVariation->variationId : 0;
}

QString skuOf(const ProductModel &item) {
    if (item.variationSku)
        return *item.variationSku;
    return item.selectedVariation ? item.selectedVariation->sku : QString();
}

int rowWithKey(const QList<ProductModel> &lines, const std::optional<qint64> &key) {
    // Two empty optionals compare equal, so without this test an item with no key would match the
    // first line that has none.
    if (!key)
        return -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).cartItemId == key)
            return i;
    return -1;
}

int firstRowOf(const QList<ProductModel> &lines, qint64 productId) {
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).id == productId)
            return i;
    return -1;
}

// Absent and empty count alike: no variation id or 0, no add-on list or an empty one, no note or
// one of spaces.
bool isPlainLine(const ProductModel &line, qint64 productId) {
    return line.id == productId && line.variationId.value_or(0) == 0 &&
           line.selectedAddonIds.value_or(QStringList()).isEmpty() &&
           line.specialRequest.value_or(QString()).trimmed().isEmpty();
}

bool namesVariation(const ProductModel &item) {
    return variationIdOf(item) >= 1 || !skuOf(item).isEmpty() ||
           !item.variationAttributesSummary.value_or(QString()).isEmpty();
}

// The strongest mark both sides have decides alone: ids 7 and 9 are different lines even if their
// SKUs agree. A weaker mark is compared only when one side lacks the stronger, so an id on one
// side only leads to the SKU, then to the summary.
bool sameVariationLine(const ProductModel &wanted, const ProductModel &line) {
    if (variationIdOf(wanted) >= 1 && variationIdOf(line) >= 1)
        return variationIdOf(wanted) == variationIdOf(line);
    if (!skuOf(wanted).isEmpty() && !skuOf(line).isEmpty())
        return skuOf(wanted).compare(skuOf(line), Qt::CaseInsensitive) == 0;
    const QString wantedSummary = wanted.variationAttributesSummary.value_or(QString());
    const QString lineSummary = line.variationAttributesSummary.value_or(QString());
    return !wantedSummary.isEmpty() && !lineSummary.isEmpty() &&
           wantedSummary.compare(lineSummary, Qt::CaseInsensitive) == 0;
}

bool sameAttributes(const QList<VariationAttributeModel> &own, const QList<VariationAttributeModel> &wanted) {
    // Two empty lists say nothing about the variation and must not match. The sizes must agree
    // because the search below runs over `wanted` alone: own {Red, L} against wanted {Red} would
    // otherwise pass.
    if (own.isEmpty() || wanted.isEmpty() || own.size() != wanted.size())
        return false;
    for (const VariationAttributeModel &attribute : wanted) {
        bool found = false;
        for (const VariationAttributeModel &candidate : own) {
            const bool byIds = attribute.attributeId >= 1 && candidate.attributeId == attribute.attributeId &&
                               candidate.attributeValueId == attribute.attributeValueId;
            // Case and outer spaces are ignored, so " red " equals "Red" even where the ids are
            // missing or differ.
            const bool byValue = candidate.attributeValue.trimmed().compare(
                                     attribute.attributeValue.trimmed(), Qt::CaseInsensitive) == 0;
            if (byIds || byValue) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Unlike in sameVariationLine, one agreeing mark is enough and a differing id rules nothing out: a
// line with id 7 still matches variation 9 when the SKUs are equal. A SKU reading "null" in any
// case counts as none.
bool isLineOfVariation(const ProductModel &line, const GarmentVariationModel &variation) {
    const qint64 lineVariationId = variationIdOf(line);
    const QString lineSku = skuOf(line).trimmed();
    return (lineVariationId >= 1 && variation.variationId >= 1 && lineVariationId == variation.variationId) ||
           (!lineSku.isEmpty() && lineSku.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0 &&
            !variation.sku.trimmed().isEmpty() &&
            lineSku.compare(variation.sku.trimmed(), Qt::CaseInsensitive) == 0) ||
           (line.selectedVariation &&
            sameAttributes(line.selectedVariation->attributes, variation.attributes)) ||
           summaryDescribesAttributes(line.variationAttributesSummary, variation.attributes);
}

QStringList trimmedEntries(const std::optional<QString> &text) {
    // Splitting an empty text would give one empty entry instead of an empty list. Blank entries
    // inside a text stay, so "3, ,5" gives three and ids keep their positions beside the
    // quantities.
    if (!text || text->isEmpty())
        return {};
    QStringList entries = text->split(QLatin1Char(','));
    for (QString &entry : entries)
        entry = entry.trimmed();
    return entries;
}

} // namespace

int CartLineMatch::plainLine(const QList<ProductModel> &lines, const ProductModel &product) {
    if (const int row = rowWithKey(lines, product.cartItemId); row >= 0)
        return row;
    for (int i = 0; i < lines.size(); ++i)
        if (isPlainLine(lines.at(i), product.id))
            return i;
    // After this fallback, -1 means that the product has no line in the cart.
    return firstRowOf(lines, product.id);
}

int CartLineMatch::lineToChange(const QList<ProductModel> &lines, const ProductModel &productOrLine) {
    if (const int row = rowWithKey(lines, productOrLine.cartItemId); row >= 0)
        return row;
    // A variation that no line matches does not end the search; it goes on by add-ons and note.
    if (namesVariation(productOrLine)) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).id == productOrLine.id && sameVariationLine(productOrLine, lines.at(i)))
                return i;
    }
    const int withChoices =
        lineWithChoices(lines, productOrLine.id, productOrLine.selectedAddonIds.value_or(QStringList()),
                        productOrLine.selectedAddonQtys.value_or(QStringList()),
                        productOrLine.specialRequest.value_or(QString()));
    return withChoices >= 0 ? withChoices : firstRowOf(lines, productOrLine.id);
}

int CartLineMatch::lineWithChoices(const QList<ProductModel> &lines, qint64 productId,
                                   const QStringList &addonIds, const QStringList &addonQtys,
                                   const QString &note) {
    for (int i = 0; i < lines.size(); ++i)
        if (isSameCartVariant(lines.at(i), productId, addonIds, addonQtys, note))
            return i;
    return -1;
}

int CartLineMatch::lineOfVariation(const QList<ProductModel> &lines, qint64 productId,
                                   const GarmentVariationModel &variation,
                                   const std::optional<QString> &addonIds,
                                   const std::optional<QString> &addonQtys,
                                   const std::optional<QString> &note) {
    // An empty text still counts as given. Once one of the three is there, the other two are
    // compared as empty, not ignored; with none given, the variation's first line is taken
    // whatever its add-ons.
    const bool anyChoice = addonIds || addonQtys || note;
    const QStringList ids = trimmedEntries(addonIds);
    const QStringList quantities = trimmedEntries(addonQtys);
    for (int row = 0; row < lines.size(); ++row) {
        const ProductModel &line = lines.at(row);
        // The product is checked as well, since attributes such as size L can occur in other
        // products.
        if (line.id != productId || !isLineOfVariation(line, variation))
            continue;
        if (!anyChoice || isSameCartVariant(line, productId, ids, quantities, note.value_or(QString())))
            return row;
    }
    return -1;
}

int CartLineMatch::lineToChangeVariationOf(const QList<ProductModel> &lines, const ProductModel &line) {
    // A key that is not in the list gives -1, so the new variation cannot land on another line of
    // the product.
    if (line.cartItemId)
        return rowWithKey(lines, line.cartItemId);
    const auto chosenVariationId = [](const ProductModel &item) {
        // None is kept apart from 0, so a missing selection does not equal a selected variation
        // whose id is 0.
        return item.selectedVariation ? std::optional(item.selectedVariation->variationId) : std::nullopt;
    };
    for (int row = 0; row < lines.size(); ++row) {
        const ProductModel &candidate = lines.at(row);
        if (candidate.id == line.id && (candidate.variationId == line.variationId ||
                                        chosenVariationId(candidate) == chosenVariationId(line)))
            return row;
    }
    return -1;
}

int CartLineMatch::lineToRepeat(const QList<ProductModel> &lines, const ProductModel &product) {
    if (const int row = rowWithKey(lines, product.cartItemId); row >= 0)
        return row;
    // With add-ons on rows 0 and 2 and a plain row 3, this gives 2; the loop after it would give
    // 3. On an empty list the row starts at -1 and both loops are skipped.
    for (int row = int(lines.size()) - 1; row >= 0; --row)
        if (lines.at(row).id == product.id && !lines.at(row).addons.isEmpty())
            return row;
    for (int row = int(lines.size()) - 1; row >= 0; --row)
        if (lines.at(row).id == product.id)
            return row;
    return -1;
}
