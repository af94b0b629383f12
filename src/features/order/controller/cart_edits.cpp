/*
 * Turns a cashier's change into a new state of the line list and a matching operation for the sync
 * queue. An edit first finds its line; adds and raised quantities are then checked against the
 * host's stock limit. The line gets a key before it is changed or removed, because the operation
 * names the line by that key. After the change comes commit, and last the operation, which carries
 * the line's new total and not the difference. The line list is the source for the catalogue
 * cards, whose quantities are worked out from it again after each commit.
 */
#include "features/order/controller/cart_edits.h"

#include "core/json_fields/json_fields.h"
#include "features/order/controller/cart_edits_host.h"
#include "features/order/controller/cart_sync_engine.h"
#include "features/order/controller/line_sync_op.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/models/cart_line_match.h"
#include "features/order/models/catalog_cache.h"
#include "features/order/models/line_choices.h"
#include "features/order/order_log.h"
#include "kit/translator.h"

#include <QHash>

using line_choices::trimmedEntries;

namespace {

// A new line holds only what was chosen for it: a catalogue product's offered add-ons and whatever
// cart fields its card carries are not the line's.
ProductModel newLineFrom(ProductModel catalog, qint64 quantity, qint64 key) {
    // The product came in by value, so clearing its add-ons here leaves the catalogue card and the
    // cached copy as they were.
    catalog.cartQuantity = quantity;
    catalog.cartItemId = key;
    catalog.addons.clear();
    catalog.selectedAddonIds.reset();
    catalog.selectedAddonQtys.reset();
    catalog.specialRequest.reset();
    return catalog;
}

// What a catalogue card takes from the cart: the summed quantity of its product's lines, and the
// product's last line.
struct CardCart {
    // These defaults stand for a product with no line left: its card goes to 0 and keeps its other
    // fields.
    qint64 quantity = 0;
    int lastLine = -1;
};

// Compares just the fields restoreCartQuantitiesOf can change, so a difference elsewhere is not
// looked for.
bool sameCardFields(const ProductModel &card, const ProductModel &updated) {
    return card.cartQuantity == updated.cartQuantity && card.cartItemId == updated.cartItemId &&
           card.specialRequest == updated.specialRequest &&
           card.selectedAddonIds == updated.selectedAddonIds &&
           card.selectedAddonQtys == updated.selectedAddonQtys;
}

} // namespace

using line_choices::unlessEmpty;

// All six are held as references, so they have to outlive this object.
CartEdits::CartEdits(CartEditsHost &host, CartSyncEngine &sync, ProductListModel &lines,
                     ProductListModel &products, ProductListModel &mostSelling, CatalogCache &cache)
    : m_host(host)
    , m_sync(sync)
    , m_lines(lines)
    , m_products(products)
    , m_mostSelling(mostSelling)
    , m_catalogCache(cache) {}

// Searches twice in the same order, grid, best sellers, cache: first for a rich copy, then for one
// of any kind. A bare grid card therefore loses to a cached copy that has variations, but wins
// over a bare cached one.
ProductModel CartEdits::findCatalogProduct(qint64 productId, const ProductModel &fallback) {
    if (productId < 1)
        return fallback;
    // One of the three is enough. A known quantity of 0 also counts, since the test is whether a
    // quantity is present, not how large it is.
    const auto isRich = [](const ProductModel &product) {
        return !product.variations.isEmpty() || !product.addons.isEmpty() || product.quantity.has_value();
    };
    // Bare copies are remembered here for the second pass instead of ending the search.
    const ProductModel *grid = nullptr;
    const ProductModel *selling = nullptr;
    if (const int row = m_products.indexOfId(productId); row >= 0) {
        grid = &m_products.at(row);
        if (isRich(*grid)) {
            // Kept so that the rich copy can still be found when the lists later hold a barer one
            // or none.
            m_catalogCache.insert(productId, *grid);
            return *grid;
        }
    }
    if (const int row = m_mostSelling.indexOfId(productId); row >= 0) {
        selling = &m_mostSelling.at(row);
        if (isRich(*selling)) {
            m_catalogCache.insert(productId, *selling);
            return *selling;
        }
    }
    const ProductModel *cached = m_catalogCache.find(productId);
    if (cached && isRich(*cached))
        return *cached;
    if (grid)
        return *grid;
    if (selling)
        return *selling;
    if (cached)
        return *cached;
    return fallback;
}

// `wanted` is the line's whole new quantity, not the increase, and the limit already leaves out
// what other lines of the item hold. With a stock of 10 and 4 on another line the limit is 6: a
// total of 6 passes, 7 is refused.
bool CartEdits::fitsStock(const ProductModel &subject, qint64 wanted, const QString &attempt) {
    const qint64 limit = m_host.getMaxAvailableForCartItem(subject);
    if (wanted <= limit)
        return true;
    qCInfo(lcOrder).noquote() << attempt + ". Requested total: " + QString::number(wanted) +
                                     ", left: " + QString::number(limit) +
                                     ", stock: " + QString::number(m_host.getMaxSelectableQuantity(subject));
    showOutOfStock(subject);
    return false;
}

// The number shown is the whole stock of the item, while the limit for this one line goes to the
// log in fitsStock.
void CartEdits::showOutOfStock(const ProductModel &productOrLine) {
    const QString message = productOrLine.localizedTitle() + QStringLiteral(" - only ") +
                            QString::number(m_host.getMaxSelectableQuantity(productOrLine)) +
                            QStringLiteral(" available");
    m_host._showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("out_of_stock")), message,
                             order_notice_colors::error);
}

void CartEdits::showPriceMissing(const ProductModel &product) {
    const kit::Translator &translator = kit::Translator::instance();
    m_host._showSafeSnackbar(translator.text(QStringLiteral("price_missing")),
                             translator.text(QStringLiteral("price_missing_message"),
                                             {{QStringLiteral("name"), product.localizedTitle()}}),
                             order_notice_colors::error);
}

// Ids and quantities are paired by position. With ids 3, 8, 9 and quantities "2", "0", add-on 3 is
// taken twice, 8 is dropped, and 9, which has no quantity, is taken once.
QList<AddonModel> CartEdits::resolvedAddons(const ProductModel &catalogProduct, const QStringList &addonIds,
                                            const QStringList &addonQtys) {
    QList<AddonModel> resolved;
    if (addonIds.isEmpty())
        return resolved;
    // The map points into the product's own add-on list, which stays unchanged while it is used.
    // Should an id occur twice there, the later add-on counts.
    QHash<QString, const AddonModel *> byId;
    for (const AddonModel &addon : catalogProduct.addons)
        byId.insert(QString::number(addon.id), &addon);
    for (qsizetype i = 0; i < addonIds.size(); ++i) {
        const AddonModel *offered = byId.value(addonIds.at(i).trimmed());
        // An id the product does not offer is skipped without shifting the pairing, because both
        // lists are read at the same index.
        if (!offered)
            continue;
        const QString quantityText = i < addonQtys.size() ? addonQtys.at(i).trimmed() : QStringLiteral("1");
        // Text that cannot be read as a whole number counts as 1, while a readable 0 or negative
        // number drops the add-on below.
        const qint64 quantity = json_fields::parseWhole(quantityText).value_or(1);
        if (quantity <= 0)
            continue;
        AddonModel chosen = *offered;
        chosen.qty = quantity;
        resolved.append(chosen);
    }
    return resolved;
}

// Callers ask this before their own operation is handed over, so the answer rests on what was
// known or queued earlier.
CartSyncActionType CartEdits::quantityAction(qint64 lineKey) const {
    return m_sync.hasOrWillHaveServerRow(lineKey) ? CartSyncActionType::setQty : CartSyncActionType::upsert;
}

// Adds to the product's plain line or starts one. A line of 2 raised by 3 is stored and sent as 5.
void CartEdits::addToCart(const ProductModel &product, qint64 quantity) {
    if (quantity <= 0)
        return;
    // Checked before the network, so an offline add made through here is refused as well;
    // addLocally does not check the price itself.
    if (product.isPriceMissing()) {
        showPriceMissing(product);
        return;
    }
    // The empty texts make addLocally fall back on the choices and note the product itself
    // carries.
    if (!m_host.isNetworkAvailable()) {
        addLocally(product, {}, {}, quantity, {});
        return;
    }
    const int index = CartLineMatch::plainLine(m_lines.items(), product);
    // This may refer to a row of the list, so it is read only before the list is changed below.
    const ProductModel &subject = index >= 0 ? m_lines.at(index) : product;
    const qint64 newTotal = (index >= 0 ? subject.cartQuantity : 0) + quantity;
    if (!fitsStock(subject, newTotal,
                   "Cannot add " + QString::number(quantity) + " of " + product.localizedTitle()))
        return;
    qint64 key = 0;
    if (index < 0) {
        key = m_sync.allocateTempId();
        // The line is built from the richest catalogue copy, since the product passed in may lack
        // variations or a stock quantity.
        m_lines.append(newLineFrom(findCatalogProduct(product.id, product), quantity, key));
    } else {
        // Giving the line a key may replace its row, so the row is read again for the copy with
        // the new quantity.
        key = ensureLineKeyAt(index);
        m_lines.replaceAt(index, m_lines.at(index).copyWith({.cartQuantity = newTotal}));
    }
    // A copy taken after the change: the operation describes this state whatever happens to the
    // row during the commit.
    const ProductModel line = m_lines.at(index < 0 ? m_lines.size() - 1 : index);
    commit(true);
    // The line's own add-ons, note and variation travel with it, so raising a line that has them
    // through the plain add cannot create its back-office row without them.
    m_sync.schedule(lineSyncOp(line, key, quantityAction(key), newTotal, false));
}

// Choices given as comma-separated text win over those on the product. Ids, quantities and note
// fall back separately, so a call may give one and inherit the others.
void CartEdits::addLocally(const ProductModel &product, const QString &addonIds, const QString &addonQtys,
                           qint64 quantity, const QString &specialRequest) {
    // Blanks around an entry are not part of the id, so the line keeps the ids as the totals read them.
    const QStringList ids =
        trimmedEntries(!addonIds.isEmpty() ? addonIds.split(QLatin1Char(','))
                                           : product.selectedAddonIds.value_or(QStringList()));
    const QStringList quantities =
        trimmedEntries(!addonQtys.isEmpty() ? addonQtys.split(QLatin1Char(','))
                                            : product.selectedAddonQtys.value_or(QStringList()));
    QString note = specialRequest;
    if (note.isEmpty())
        note = product.specialRequest.value_or(QString());

    // The note and add-ons are part of the match, so the same product with another note becomes a
    // line of its own.
    int index = CartLineMatch::lineWithChoices(m_lines.items(), product.id, ids, quantities, note);
    const ProductModel &subject = index >= 0 ? m_lines.at(index) : product;
    const qint64 newTotal = (index >= 0 ? subject.cartQuantity : 0) + quantity;
    if (!fitsStock(subject, newTotal,
                   "[Offline] Cannot add " + QString::number(quantity) + " of " + product.localizedTitle()))
        return;
    // Add-ons are resolved against this copy, because the product passed in may not carry the list
    // of those on offer.
    const ProductModel catalog = findCatalogProduct(product.id, product);
    const QList<AddonModel> resolved = resolvedAddons(catalog, ids, quantities);
    qint64 key = 0;
    if (index < 0) {
        key = m_sync.allocateTempId();
        ProductModel line = newLineFrom(catalog, quantity, key);
        // Set after newLineFrom, which empties the add-ons and choices.
        line.addons = resolved;
        line.selectedAddonIds = unlessEmpty(ids);
        line.selectedAddonQtys = unlessEmpty(quantities);
        if (!note.isEmpty())
            line.specialRequest = note;
        m_lines.append(std::move(line));
        index = m_lines.size() - 1;
    } else {
        key = ensureLineKeyAt(index);
        ProductModel line = m_lines.at(index);
        line.cartQuantity = newTotal;
        // When nothing could be resolved, for instance because the catalogue copy lists no
        // add-ons, the line keeps those it has.
        if (!resolved.isEmpty())
            line.addons = resolved;
        m_lines.replaceAt(index, std::move(line));
    }
    // `index` was moved to the appended row above, so this reads the right line for a new one as
    // well as a raised one.
    const ProductModel line = m_lines.at(index);
    commit(true);
    // Kept for the queue, which sends it once the network is back.
    m_sync.schedule(lineSyncOp(line, key, quantityAction(key), newTotal, false));
}

// Adds one unit, through addToCart when the item has no line yet and through setQuantity
// otherwise.
void CartEdits::increment(const ProductModel &productOrLine) {
    const int index = CartLineMatch::lineToChange(m_lines.items(), productOrLine);
    const ProductModel &subject = index >= 0 ? m_lines.at(index) : productOrLine;
    const qint64 limit = m_host.getMaxAvailableForCartItem(subject);
    const qint64 wanted = subject.cartQuantity + 1;
    // A full line is only logged here, without a notice; this check comes before the ones in
    // addToCart and setQuantity, which would show one.
    if (wanted > limit) {
        qCInfo(lcOrder).noquote() << "Cannot increment cart quantity beyond " + QString::number(limit) +
                                         " (stock " +
                                         QString::number(m_host.getMaxSelectableQuantity(subject)) +
                                         ") for " + subject.localizedTitle();
        return;
    }
    // The line is handed over as a copy, because `subject` refers to a row of the list that
    // setQuantity replaces.
    if (index < 0)
        addToCart(productOrLine, 1);
    else
        setQuantity(ProductModel(subject), wanted);
}

// Needs no stock check, as the quantity only goes down. A line of 3 becomes 2 and is sent as 2; a
// line of 1 is removed and its removal is sent with 0.
void CartEdits::decrement(const ProductModel &productOrLine) {
    const int index = CartLineMatch::lineToChange(m_lines.items(), productOrLine);
    if (index < 0)
        return;
    // Taken while the row still exists: the removal operation needs the key after the line is
    // gone.
    const qint64 key = ensureLineKeyAt(index);
    const ProductModel line = m_lines.at(index);
    const qint64 newQuantity = line.cartQuantity - 1;
    const bool removed = newQuantity <= 0;
    if (removed)
        m_lines.removeAt(index);
    else
        m_lines.replaceAt(index, line.copyWith({.cartQuantity = newQuantity}));
    commit(true);
    m_sync.schedule(lineSyncOp(line, key, removed ? CartSyncActionType::remove : quantityAction(key),
                               removed ? 0 : newQuantity, true));
}

// Zero and less are ignored and do not remove the line; removal goes through decrement or
// removeFully.
void CartEdits::setQuantity(const ProductModel &productOrLine, qint64 quantity) {
    if (quantity <= 0)
        return;
    const int index = CartLineMatch::lineToChange(m_lines.items(), productOrLine);
    const ProductModel &subject = index >= 0 ? m_lines.at(index) : productOrLine;
    if (!fitsStock(subject, quantity, "Cannot update cart quantity of " + subject.localizedTitle())) {
        // The quantity did not change, so the row is announced again to let a view that shows the
        // refused number return to the line's own.
        if (index >= 0)
            m_lines.refreshRow(index);
        return;
    }
    if (index < 0)
        return;
    // The key comes first so that the copy made next already carries it.
    const qint64 key = ensureLineKeyAt(index);
    const ProductModel line = m_lines.at(index).copyWith({.cartQuantity = quantity});
    m_lines.replaceAt(index, line);
    commit(true);
    m_sync.schedule(lineSyncOp(line, key, quantityAction(key), quantity, true));
}

// Drops the line whatever its quantity. Its operation is enqueued, where the other edits schedule
// theirs.
void CartEdits::removeFully(const ProductModel &productOrLine) {
    const int index = CartLineMatch::lineToChange(m_lines.items(), productOrLine);
    if (index < 0)
        return;
    // Key and copy are both taken before the removal, since the operation is built from them
    // afterwards.
    const qint64 key = ensureLineKeyAt(index);
    const ProductModel line = m_lines.at(index);
    m_lines.removeAt(index);
    commit(true);
    m_sync.enqueue(lineSyncOp(line, key, CartSyncActionType::remove, 0, false));
}

// The change is noted first, so that a server cart requested earlier counts as outdated in
// CartReconciler. Fees go before the totals, which would otherwise still include them, and the
// cards come last because they follow the finished lines.
void CartEdits::commit(bool clearCheckoutFees) {
    m_sync.noteLocalChange();
    if (clearCheckoutFees)
        m_host._clearCheckoutFeesLocallyForEdit();
    // The line models announce their own row changes as they are made.
    m_host._recalcTotalsLocally();
    restoreCartQuantities();
}

// May replace the row, so references to the line taken before the call should not be used after
// it.
qint64 CartEdits::ensureLineKeyAt(int index) {
    const ProductModel &line = m_lines.at(index);
    if (line.cartItemId)
        return *line.cartItemId;
    const qint64 key = m_sync.allocateTempId();
    m_lines.replaceAt(index, line.copyWith({.cartItemId = key}));
    return key;
}

// A product can be in both lists, and each list keeps its own copy of the card.
void CartEdits::restoreCartQuantities() {
    restoreCartQuantitiesOf(m_products);
    restoreCartQuantitiesOf(m_mostSelling);
}

void CartEdits::restoreCartQuantitiesOf(ProductListModel &list) const {
    // Only the cards that hold a quantity now or get one are looked at, so the cost follows the cart,
    // not the catalogue.
    QHash<int, CardCart> wanted;
    // Cards with a quantity start from zero, so one whose last line was removed is reset although
    // no line leads to it any more.
    for (const int row : list.rowsWithCartQuantity())
        wanted.insert(row, CardCart{});
    const QList<ProductModel> &lines = m_lines.items();
    for (int i = 0; i < lines.size(); ++i) {
        const int row = list.indexOfId(lines.at(i).id);
        // The product of a line need not be in this list, for instance when it is not among the
        // best sellers.
        if (row < 0)
            continue;
        // Creates the entry for a card that had no quantity. Two lines of one product with 2 and 3
        // give its card 5 and the key of the second line.
        CardCart &card = wanted[row];
        card.quantity += lines.at(i).cartQuantity;
        card.lastLine = i;
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const ProductModel &card = list.at(it.key());
        ProductModel updated = card.copyWith({.cartQuantity = it.value().quantity});
        if (it.value().lastLine >= 0) {
            // A value the product's last line lacks leaves the card's own.
            const ProductModel &last = lines.at(it.value().lastLine);
            updated = updated.copyWith({
                .cartItemId = last.cartItemId,
                .selectedAddonIds = last.selectedAddonIds,
                .selectedAddonQtys = last.selectedAddonQtys,
                .specialRequest = last.specialRequest,
            });
        }
        // Unchanged cards are left alone, which spares the views a row change for each card of the
        // cart at every edit.
        if (!sameCardFields(card, updated))
            list.replaceAt(it.key(), std::move(updated));
    }
}
