/*
 * Decides when two garment variations count as the same, and rebuilds the garment cart mirror from
 * the order cart. The rebuild looks up each line's product in the catalogue, then works out its
 * variation from the most exact evidence the line has down to a plain default. Text is compared
 * trimmed and lower-cased throughout. The functions keep no state of their own: the previous
 * mirror is passed in and serves as one of the sources for the variation.
 */
#include "features/garments/controller/garment_cart_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace garment_cart_rules {

namespace {

QString folded(const QString &text) {
    return text.trimmed().toLower();
}

// Every attribute of `candidate` has an equal one among `wanted`, and the two are as long.
bool sameAttributes(const QList<VariationAttributeModel> &candidate,
                    const QList<VariationAttributeModel> &wanted) {
    // With the lengths equal, a candidate that merely has some of the wanted attributes is
    // refused. Order does not matter, and two empty lists count as the same.
    if (candidate.size() != wanted.size())
        return false;
    return std::all_of(candidate.cbegin(), candidate.cend(), [&wanted](const VariationAttributeModel &own) {
        return std::any_of(wanted.cbegin(), wanted.cend(), [&own](const VariationAttributeModel &other) {
            return sameAttribute(own, other);
        });
    });
}

// Drops every "s", not just a plural ending: "sizes" and "size" both become "ize". It looks for
// the lower-case letter, so the text must be folded beforehand.
QString withoutS(QString text) {
    return text.remove(QLatin1Char('s'));
}

// Loose on purpose about how an attribute name was written: "colour" agrees with "colours", and a
// name agrees with a longer one that begins with it. Both names must be folded already.
bool namesAgree(const QString &recorded, const QString &name) {
    return recorded == name || withoutS(recorded) == withoutS(name) || name.startsWith(recorded) ||
           recorded.startsWith(name);
}

// Tries one kind of evidence after another and moves on when it is absent or finds nothing, so a
// line with an outdated id can still be found by its SKU or attributes. The order matters: the
// later steps are weaker, and the last ones are defaults that ignore what the line says.
std::optional<GarmentVariationModel> variationOfLine(const ProductModel &line,
                                                     const GarmentProductModel &product,
                                                     const QList<GarmentCartItem> &current) {
    const QList<GarmentVariationModel> &variations = product.variations;
    const auto first = [&variations](auto test) -> std::optional<GarmentVariationModel> {
        const auto found = std::find_if(variations.cbegin(), variations.cend(), test);
        if (found == variations.cend())
            return std::nullopt;
        return *found;
    };
    // With a single variation there is nothing to choose, so the line's own data is not consulted.
    if (variations.size() == 1)
        return variations.first();
    // An id below 1 counts as no id.
    if (line.variationId && *line.variationId >= 1) {
        if (auto found =
                first([&](const GarmentVariationModel &v) { return v.variationId == *line.variationId; }))
            return found;
    }
    if (line.variationSku && !line.variationSku->isEmpty()) {
        const QString sku = folded(*line.variationSku);
        if (auto found = first([&](const GarmentVariationModel &v) { return folded(v.sku) == sku; }))
            return found;
    }
    if (line.selectedVariation) {
        const auto &wanted = line.selectedVariation->attributes;
        if (auto found =
                first([&](const GarmentVariationModel &v) { return sameAttributes(v.attributes, wanted); }))
            return found;
    }
    if (line.variationAttributesSummary && !line.variationAttributesSummary->isEmpty()) {
        if (auto found = first([&](const GarmentVariationModel &v) {
                return matchAttributeSummary(line.variationAttributesSummary, v.attributes);
            }))
            return found;
    }
    // The line itself identified nothing, so the previous mirror is asked what it held under the
    // same cart item id. This gives back the mirror's copy of the variation, not the catalogue's.
    const auto mirrored =
        std::find_if(current.cbegin(), current.cend(),
                     [&line](const GarmentCartItem &item) { return item.cartItemId == line.cartItemId; });
    if (mirrored != current.cend() && mirrored->variation)
        return mirrored->variation;
    // From here on the variation is a default: the first in stock, else the first listed.
    const QList<GarmentVariationModel> inStock = product.inStockVariations();
    if (!inStock.isEmpty())
        return inStock.first();
    if (!variations.isEmpty())
        return variations.first();
    return std::nullopt;
}

} // namespace

bool sameAttribute(const VariationAttributeModel &a, const VariationAttributeModel &b) {
    // Ids of 0 or less prove nothing, and differing ids do not rule a match out: the value texts
    // still decide below. The attribute's name is not compared.
    if (a.attributeId > 0 && a.attributeId == b.attributeId && a.attributeValueId == b.attributeValueId)
        return true;
    return folded(a.attributeValue) == folded(b.attributeValue);
}

bool holdsVariation(const GarmentVariationModel &line, const GarmentVariationModel &wanted) {
    if (line.variationId > 0 && line.variationId == wanted.variationId)
        return true;
    const QString sku = folded(line.sku);
    // Without the empty check, two variations that both lack a SKU would count as the same.
    if (!sku.isEmpty() && sku == folded(wanted.sku))
        return true;
    // Two empty attribute lists would pass sameAttributes(), so a wanted variation without
    // attributes must match by id or SKU.
    return !wanted.attributes.isEmpty() && sameAttributes(wanted.attributes, line.attributes);
}

bool matchAttributeSummary(const std::optional<QString> &summary,
                           const QList<VariationAttributeModel> &attributes) {
    if (!summary || summary->trimmed().isEmpty() || attributes.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[·,\n]"));
    QStringList names;
    // Holds the values of named pieces, while `values` collects those of named and bare pieces
    // alike; `names` keeps each name once, in the order written.
    QHash<QString, QString> valueOfName;
    QStringList values;
    for (const QString &part : summary->split(separators)) {
        const QString piece = part.trimmed();
        if (piece.isEmpty())
            continue;
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            values.append(piece.toLower());
            continue;
        }
        const QString name = folded(piece.left(colon));
        const QString value = folded(piece.mid(colon + 1));
        // A piece with one side of its colon blank, such as "Size:", is dropped and does not count
        // towards the number of values.
        if (name.isEmpty() || value.isEmpty())
            continue;
        if (!valueOfName.contains(name))
            names.append(name);
        valueOfName.insert(name, value);
        values.append(value);
    }
    // The summary must give exactly as many values as there are attributes, so "Red" alone does
    // not match a variation with both a colour and a size.
    if (values.isEmpty() || values.size() != attributes.size())
        return false;
    // As the value count is already equal, this holds only when every piece had a name of its own.
    // "Size: M · Colour: Red" gives two names and two values, and each value is then checked under
    // its name, so an M recorded for the size cannot stand for another attribute.
    if (names.size() == attributes.size()) {
        return std::all_of(
            attributes.cbegin(), attributes.cend(), [&](const VariationAttributeModel &attribute) {
                const QString name = folded(attribute.attributeName);
                const QString value = folded(attribute.attributeValue);
                const auto recorded =
                    std::find_if(names.cbegin(), names.cend(),
                                 [&name](const QString &known) { return namesAgree(known, name); });
                if (recorded != names.cend())
                    return valueOfName.value(*recorded) == value;
                // No recorded name agrees with this attribute's, so its value may stand under any
                // name.
                return values.contains(value);
            });
    }
    // Bare or partly named summaries: for "Red, M" it is enough that each attribute's value is
    // among the pieces, whatever their order.
    return std::all_of(attributes.cbegin(), attributes.cend(),
                       [&values](const VariationAttributeModel &attribute) {
                           return values.contains(folded(attribute.attributeValue));
                       });
}

QList<GarmentCartItem> rebuildFromOrder(const QList<ProductModel> &orderLines,
                                        const QHash<qint64, GarmentProductModel> &catalogue,
                                        const QList<GarmentCartItem> &current) {
    QList<GarmentCartItem> rebuilt;
    rebuilt.reserve(orderLines.size());
    for (const ProductModel &line : orderLines) {
        // The order line's id is the key of the catalogue.
        const auto product = catalogue.constFind(line.id);
        if (product == catalogue.cend())
            continue;
        std::optional<GarmentVariationModel> variation = variationOfLine(line, *product, current);
        if (!variation)
            continue;
        // The quantity and the cart item id come from the order line. Keeping that id lets the
        // next rebuild find this entry again when the line does not identify its variation.
        rebuilt.append({*product, std::move(variation), line.cartQuantity, line.cartItemId});
    }
    return rebuilt;
}

} // namespace garment_cart_rules
