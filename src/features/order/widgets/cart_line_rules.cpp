/*
 * Derives what a cart line displays from the line's own data, turning first to the line and then
 * to a fallback where that data is absent. The functions keep no state and leave their arguments
 * unchanged, so they can be called in any order; the add-on form shares the note cleaning.
 */
#include "features/order/widgets/cart_line_rules.h"

#include "kit/translator.h"

#include <QHash>

QString CartLineRules::AddonRow::amountText() const {
    // QString::number ignores the locale, so the decimal sign is a point in every language.
    return QString::number(quantity) + QStringLiteral("×") + QString::number(price, 'f', 3);
}

QList<CartLineRules::AddonRow> CartLineRules::addonRows(const ProductModel &line,
                                                        const QList<AddonModel> &catalogueAddons) {
    const QStringList ids = line.selectedAddonIds.value_or(QStringList());
    if (ids.isEmpty())
        return {};
    // Keyed by text because the chosen ids are text; if two records share an id, the later one
    // wins.
    QHash<QString, AddonModel> byId;
    for (const AddonModel &addon : line.addons)
        byId.insert(QString::number(addon.id), addon);
    // The catalogue replaces the line's records as a whole, not id by id: one record on the line
    // is enough to keep it out.
    if (byId.isEmpty()) {
        for (const AddonModel &addon : catalogueAddons)
            byId.insert(QString::number(addon.id), addon);
    }
    const QStringList quantities = line.selectedAddonQtys.value_or(QStringList());
    QList<AddonRow> rows;
    for (int i = 0; i < ids.size(); ++i) {
        const auto found = byId.constFind(ids.at(i).trimmed());
        if (found == byId.constEnd())
            continue;
        bool ok = false;
        // As in the add-on form, a missing or unreadable quantity becomes 1, while a readable 0
        // stays 0 and still gives a row.
        const qint64 quantity = i < quantities.size() ? quantities.at(i).trimmed().toLongLong(&ok) : 1;
        rows.append({found->localizedTitle(kit::Translator::instance().languageCode()),
                     i < quantities.size() && !ok ? 1 : quantity, found->price});
    }
    return rows;
}

QStringList CartLineRules::variationRows(const ProductModel &line) {
    QStringList rows;
    if (line.selectedVariation && !line.selectedVariation->attributes.isEmpty()) {
        for (const auto &value : line.selectedVariation->attributes)
            rows.append(value.attributeName + QStringLiteral(": ") + value.attributeValue);
        return rows;
    }
    const QString summary = line.variationAttributesSummary.value_or(QString());
    // An empty summary splits into one empty piece, which the test below drops, so the result is
    // an empty list.
    for (const QString &piece : summary.split(QStringLiteral(" · "))) {
        if (!piece.trimmed().isEmpty())
            rows.append(piece);
    }
    return rows;
}

QString CartLineRules::cleanNote(const QString &specialRequest) {
    // Works on a copy because remove() edits in place; "No onions, pos" comes back as "No onions".
    QString note = specialRequest;
    return note.remove(QStringLiteral(", pos")).trimmed();
}

// One sign is enough. The line's own add-ons or variation count even when the catalogue copy shows
// none, so a line chosen earlier stays editable.
bool CartLineRules::offersEdit(const ProductModel &line, const ProductModel &catalogueCopy,
                               const QSet<qint64> &addonProductIds) {
    return addonProductIds.contains(line.id) || catalogueCopy.addon_available || catalogueCopy.hasAddons() ||
           !catalogueCopy.addons.isEmpty() || !line.addons.isEmpty() ||
           !line.selectedAddonIds.value_or(QStringList()).isEmpty() || catalogueCopy.isVariationProduct() ||
           line.isVariationProduct() || line.selectedVariation.has_value() || line.variationId.has_value();
}
