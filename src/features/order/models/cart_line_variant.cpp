/*
 * Tells whether a cart line and a requested product are the same variant, testing the cheapest
 * difference first: product id, then note, then number of add-ons, then quantities. Both sides go
 * through the same helpers, and the add-ons are compared through hashes keyed by id, so their
 * order does not matter.
 */
#include "features/order/models/cart_line_variant.h"
#include "features/order/models/line_choices.h"

#include <QHash>

using line_choices::trimmedEntries;

namespace {

QString noteText(const QString &note) {
    const QString trimmed = note.trimmed();
    return trimmed == QLatin1String("null") ? QString() : trimmed;
}

// Add-on id → quantity text by position; an id without a quantity is left out, a repeated id keeps
// its last quantity.
QHash<QString, QString> quantityById(const QStringList &ids, const QStringList &quantities) {
    QHash<QString, QString> byId;
    for (qsizetype i = 0; i < ids.size() && i < quantities.size(); ++i)
        byId.insert(ids.at(i), quantities.at(i));
    return byId;
}

} // namespace

bool isSameCartVariant(const ProductModel &line, qint64 productId, const QStringList &addonIds,
                       const QStringList &addonQtys, const QString &note) {
    if (line.id != productId)
        return false;
    if (noteText(line.specialRequest.value_or(QString())) != noteText(note))
        return false;
    const QStringList lineIds = trimmedEntries(line.selectedAddonIds.value_or(QStringList()));
    const QStringList wantedIds = trimmedEntries(addonIds);
    // Compared before hashing because the maps drop ids without a quantity and fold repeated ones:
    // ids 5, 7 with the one quantity "1" would otherwise equal id 5 with "1".
    if (lineIds.size() != wantedIds.size())
        return false;
    const QHash<QString, QString> lineQuantities =
        quantityById(lineIds, trimmedEntries(line.selectedAddonQtys.value_or(QStringList())));
    const QHash<QString, QString> wantedQuantities = quantityById(wantedIds, trimmedEntries(addonQtys));
    if (lineQuantities.size() != wantedQuantities.size())
        return false;
    // With equal sizes, one direction is enough. Quantities match as text, so "1" and "01" differ.
    for (auto it = lineQuantities.cbegin(); it != lineQuantities.cend(); ++it) {
        const auto wanted = wantedQuantities.constFind(it.key());
        if (wanted == wantedQuantities.cend() || wanted.value() != it.value())
            return false;
    }
    return true;
}
