#include "features/order/controller/order_controller.h"
#include "features/order/models/cart_line_variant.h"

#include "core/json_fields/json_fields.h"
#include "core/services/connectivity_service.h"
#include "features/order/order_log.h"
#include "kit/notices.h"
#include "kit/translator.h"

#include <QHash>

namespace {

const QColor outOfStockRed(0xD3, 0x2F, 0x2F);
constexpr int noticeDurationMs = 2000;

QStringList trimmedEntries(const QStringList &entries) {
    QStringList trimmed;
    trimmed.reserve(entries.size());
    for (const QString &entry : entries)
        trimmed.append(entry.trimmed());
    return trimmed;
}

bool isSimpleLine(const ProductModel &line, qint64 productId) {
    return line.id == productId && line.variationId.value_or(0) == 0 &&
           line.selectedAddonIds.value_or(QStringList()).isEmpty() &&
           line.specialRequest.value_or(QString()).trimmed().isEmpty();
}

bool namesVariation(const ProductModel &item) {
    const qint64 id = item.variationId ? *item.variationId
                                       : (item.selectedVariation ? item.selectedVariation->variationId : 0);
    const QString sku = item.variationSku
                            ? *item.variationSku
                            : (item.selectedVariation ? item.selectedVariation->sku : QString());
    return id >= 1 || !sku.isEmpty() || !item.variationAttributesSummary.value_or(QString()).isEmpty();
}

bool sameVariationLine(const ProductModel &wanted, const ProductModel &line) {
    const auto idOf = [](const ProductModel &item) {
        return item.variationId ? *item.variationId
                                : (item.selectedVariation ? item.selectedVariation->variationId : 0);
    };
    const auto skuOf = [](const ProductModel &item) {
        return item.variationSku ? *item.variationSku
                                 : (item.selectedVariation ? item.selectedVariation->sku : QString());
    };
    if (idOf(wanted) >= 1 && idOf(line) >= 1)
        return idOf(wanted) == idOf(line);
    if (!skuOf(wanted).isEmpty() && !skuOf(line).isEmpty())
        return skuOf(wanted).compare(skuOf(line), Qt::CaseInsensitive) == 0;
    const QString wantedSummary = wanted.variationAttributesSummary.value_or(QString());
    const QString lineSummary = line.variationAttributesSummary.value_or(QString());
    return !wantedSummary.isEmpty() && !lineSummary.isEmpty() &&
           wantedSummary.compare(lineSummary, Qt::CaseInsensitive) == 0;
}

// A new line holds only what was chosen for it: a catalogue product's offered add-ons and whatever
// cart fields its card carries are not the line's.
ProductModel newLineFrom(ProductModel catalog, qint64 quantity, qint64 key) {
    catalog.cartQuantity = quantity;
    catalog.cartItemId = key;
    catalog.addons.clear();
    catalog.selectedAddonIds.reset();
    catalog.selectedAddonQtys.reset();
    catalog.specialRequest.reset();
    return catalog;
}

std::optional<QStringList> unlessEmpty(const QStringList &list) {
    return list.isEmpty() ? std::nullopt : std::optional<QStringList>(list);
}

} // namespace

ProductModel OrderController::findCatalogProduct(qint64 productId, const ProductModel &fallback) {
    if (productId < 1)
        return fallback;
    const auto isRich = [](const ProductModel &product) {
        return !product.variations.isEmpty() || !product.addons.isEmpty() || product.quantity.has_value();
    };
    const ProductModel *grid = nullptr;
    const ProductModel *selling = nullptr;
    if (const int row = m_products->indexOfId(productId); row >= 0) {
        grid = &m_products->at(row);
        if (isRich(*grid)) {
            catalogCache.insert(productId, *grid);
            return *grid;
        }
    }
    if (const int row = m_mostSellingProducts->indexOfId(productId); row >= 0) {
        selling = &m_mostSellingProducts->at(row);
        if (isRich(*selling)) {
            catalogCache.insert(productId, *selling);
            return *selling;
        }
    }
    const ProductModel *cached = catalogCache.find(productId);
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

bool OrderController::_isNetworkAvailable() const {
    const ConnectivityService *service = ConnectivityService::to();
    return !service || service->isOnline();
}

void OrderController::_showSafeSnackbar(const QString &title, const QString &message,
                                        const QColor &background) {
    auto &notices = kit::Notices::instance();
    if (!notices.hasOverlay()) {
        qCInfo(lcOrder).noquote() << "Snackbar [" + title + "]: " + message;
        return;
    }
    notices.show(
        kit::Notice{title, message, background, Qt::white, kit::Notice::Position::Bottom, noticeDurationMs});
}

void OrderController::showOutOfStock(const ProductModel &productOrLine) {
    const QString message = productOrLine.localizedTitle() + QStringLiteral(" - only ") +
                            QString::number(getMaxSelectableQuantity(productOrLine)) +
                            QStringLiteral(" available");
    _showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("out_of_stock")), message,
                      outOfStockRed);
}

void OrderController::showPriceMissing(const ProductModel &product) {
    const kit::Translator &translator = kit::Translator::instance();
    _showSafeSnackbar(translator.text(QStringLiteral("price_missing")),
                      translator.text(QStringLiteral("price_missing_message"),
                                      {{QStringLiteral("name"), product.localizedTitle()}}),
                      outOfStockRed);
}

bool OrderController::_isSameVariant(const QStringList &addonIds, const QStringList &addonQtys,
                                     const ProductModel &line, qint64 productId, const QString &note) const {
    return isSameCartVariant(line, productId, addonIds, addonQtys, note);
}

int OrderController::_findSimpleCartItemIndex(const ProductModel &product) const {
    const QList<ProductModel> &lines = m_cartItems->items();
    if (product.cartItemId) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).cartItemId == product.cartItemId)
                return i;
    }
    for (int i = 0; i < lines.size(); ++i)
        if (isSimpleLine(lines.at(i), product.id))
            return i;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).id == product.id)
            return i;
    return -1;
}

int OrderController::_findCartItemIndexForMutation(const ProductModel &productOrLine) const {
    const QList<ProductModel> &lines = m_cartItems->items();
    if (productOrLine.cartItemId) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).cartItemId == productOrLine.cartItemId)
                return i;
    }
    if (namesVariation(productOrLine)) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).id == productOrLine.id && sameVariationLine(productOrLine, lines.at(i)))
                return i;
    }
    const QStringList ids = productOrLine.selectedAddonIds.value_or(QStringList());
    const QStringList quantities = productOrLine.selectedAddonQtys.value_or(QStringList());
    const QString note = productOrLine.specialRequest.value_or(QString());
    for (int i = 0; i < lines.size(); ++i)
        if (_isSameVariant(ids, quantities, lines.at(i), productOrLine.id, note))
            return i;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).id == productOrLine.id)
            return i;
    return -1;
}

QList<AddonModel> OrderController::_buildResolvedAddons(const ProductModel &catalogProduct,
                                                        const QStringList &addonIds,
                                                        const QStringList &addonQtys) const {
    QList<AddonModel> resolved;
    if (addonIds.isEmpty())
        return resolved;
    QHash<QString, const AddonModel *> byId;
    for (const AddonModel &addon : catalogProduct.addons)
        byId.insert(QString::number(addon.id), &addon);
    for (qsizetype i = 0; i < addonIds.size(); ++i) {
        const AddonModel *offered = byId.value(addonIds.at(i).trimmed());
        if (!offered)
            continue;
        const QString quantityText = i < addonQtys.size() ? addonQtys.at(i).trimmed() : QStringLiteral("1");
        const qint64 quantity = json_fields::parseWhole(quantityText).value_or(1);
        if (quantity <= 0)
            continue;
        AddonModel chosen = *offered;
        chosen.qty = quantity;
        resolved.append(chosen);
    }
    return resolved;
}

CartSyncActionType OrderController::quantityAction(qint64 lineKey) const {
    return m_cartSync->hasOrWillHaveServerRow(lineKey) ? CartSyncActionType::setQty
                                                       : CartSyncActionType::upsert;
}

PendingCartSyncOp OrderController::syncOpForLine(const ProductModel &line, qint64 lineKey,
                                                 CartSyncActionType action, qint64 quantity,
                                                 bool withBarcode) const {
    PendingCartSyncOp op{.lineKey = lineKey, .action = action, .productId = line.id, .quantity = quantity};
    if (line.variationId)
        op.variationId = line.variationId;
    else if (line.selectedVariation)
        op.variationId = line.selectedVariation->variationId;
    if (line.variationSku)
        op.sku = line.variationSku;
    else if (line.selectedVariation)
        op.sku = line.selectedVariation->sku;
    if (withBarcode && line.selectedVariation)
        op.barcode = line.selectedVariation->barcode;
    op.addonIds = line.selectedAddonIds.value_or(QStringList()).join(QLatin1Char(','));
    op.addonQtys = line.selectedAddonQtys.value_or(QStringList()).join(QLatin1Char(','));
    op.specialRequest = line.specialRequest.value_or(QString());
    return op;
}

void OrderController::addToCart(const ProductModel &product, qint64 quantity) {
    if (quantity <= 0)
        return;
    if (product.isPriceMissing()) {
        showPriceMissing(product);
        return;
    }
    if (!_isNetworkAvailable()) {
        _addToCartLocally(product, {}, {}, quantity, {});
        return;
    }
    const int index = _findSimpleCartItemIndex(product);
    const ProductModel &subject = index >= 0 ? m_cartItems->at(index) : product;
    const qint64 newTotal = (index >= 0 ? subject.cartQuantity : 0) + quantity;
    const qint64 limit = getMaxAvailableForCartItem(subject);
    if (newTotal > limit) {
        qCInfo(lcOrder).noquote() << "Cannot add " + QString::number(quantity) + " of " +
                                         product.localizedTitle() +
                                         ". Requested total: " + QString::number(newTotal) +
                                         ", left: " + QString::number(limit) +
                                         ", stock: " + QString::number(getMaxSelectableQuantity(subject));
        showOutOfStock(subject);
        return;
    }
    qint64 key = 0;
    if (index < 0) {
        key = _allocateTempCartItemId();
        m_cartItems->append(newLineFrom(findCatalogProduct(product.id, product), quantity, key));
    } else {
        key = _ensureLineKeyAt(index);
        m_cartItems->replaceAt(index, m_cartItems->at(index).copyWith({.cartQuantity = newTotal}));
    }
    const ProductModel line = m_cartItems->at(index < 0 ? m_cartItems->size() - 1 : index);
    _commitLocalCartChange(true);
    // The line's own add-ons, note and variation travel with it, so raising a line that has them
    // through the plain add cannot create its back-office row without them.
    _scheduleDebouncedCartSync(syncOpForLine(line, key, quantityAction(key), newTotal, false));
}

void OrderController::_addToCartDirectly(const ProductModel &product) {
    addToCart(product, 1);
}

void OrderController::_addToCartLocally(const ProductModel &product, const QString &addonIds,
                                        const QString &addonQtys, qint64 quantity,
                                        const QString &specialRequest) {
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

    int index = -1;
    const QList<ProductModel> &lines = m_cartItems->items();
    for (int i = 0; i < lines.size() && index < 0; ++i)
        if (_isSameVariant(ids, quantities, lines.at(i), product.id, note))
            index = i;
    const ProductModel &subject = index >= 0 ? m_cartItems->at(index) : product;
    const qint64 newTotal = (index >= 0 ? subject.cartQuantity : 0) + quantity;
    const qint64 limit = getMaxAvailableForCartItem(subject);
    if (newTotal > limit) {
        qCInfo(lcOrder).noquote() << "[Offline] Cannot add " + QString::number(quantity) + " of " +
                                         product.localizedTitle() +
                                         ". Requested total: " + QString::number(newTotal) +
                                         ", left: " + QString::number(limit) +
                                         ", stock: " + QString::number(getMaxSelectableQuantity(subject));
        showOutOfStock(subject);
        return;
    }
    const ProductModel catalog = findCatalogProduct(product.id, product);
    const QList<AddonModel> resolved = _buildResolvedAddons(catalog, ids, quantities);
    qint64 key = 0;
    if (index < 0) {
        key = _allocateTempCartItemId();
        ProductModel line = newLineFrom(catalog, quantity, key);
        line.addons = resolved;
        line.selectedAddonIds = unlessEmpty(ids);
        line.selectedAddonQtys = unlessEmpty(quantities);
        if (!note.isEmpty())
            line.specialRequest = note;
        m_cartItems->append(std::move(line));
        index = m_cartItems->size() - 1;
    } else {
        key = _ensureLineKeyAt(index);
        ProductModel line = m_cartItems->at(index);
        line.cartQuantity = newTotal;
        if (!resolved.isEmpty())
            line.addons = resolved;
        m_cartItems->replaceAt(index, std::move(line));
    }
    const ProductModel line = m_cartItems->at(index);
    _commitLocalCartChange(true);
    // Kept for the queue, which sends it once the network is back.
    _scheduleDebouncedCartSync(syncOpForLine(line, key, quantityAction(key), newTotal, false));
}

void OrderController::incrementQuantity(const ProductModel &productOrLine) {
    const int index = _findCartItemIndexForMutation(productOrLine);
    const ProductModel &subject = index >= 0 ? m_cartItems->at(index) : productOrLine;
    const qint64 limit = getMaxAvailableForCartItem(subject);
    const qint64 wanted = subject.cartQuantity + 1;
    if (wanted > limit) {
        qCInfo(lcOrder).noquote() << "Cannot increment cart quantity beyond " + QString::number(limit) +
                                         " (stock " + QString::number(getMaxSelectableQuantity(subject)) +
                                         ") for " + subject.localizedTitle();
        return;
    }
    if (index < 0)
        addToCart(productOrLine, 1);
    else
        updateCartItemQuantity(ProductModel(subject), wanted);
}

void OrderController::decrementQuantity(const ProductModel &productOrLine) {
    const int index = _findCartItemIndexForMutation(productOrLine);
    if (index < 0)
        return;
    const qint64 key = _ensureLineKeyAt(index);
    const ProductModel line = m_cartItems->at(index);
    const qint64 newQuantity = line.cartQuantity - 1;
    const bool removed = newQuantity <= 0;
    if (removed)
        m_cartItems->removeAt(index);
    else
        m_cartItems->replaceAt(index, line.copyWith({.cartQuantity = newQuantity}));
    _commitLocalCartChange(true);
    _scheduleDebouncedCartSync(syncOpForLine(line, key,
                                             removed ? CartSyncActionType::remove : quantityAction(key),
                                             removed ? 0 : newQuantity, true));
}

void OrderController::updateCartItemQuantity(const ProductModel &productOrLine, qint64 quantity) {
    if (quantity <= 0)
        return;
    const int index = _findCartItemIndexForMutation(productOrLine);
    const ProductModel &subject = index >= 0 ? m_cartItems->at(index) : productOrLine;
    const qint64 limit = getMaxAvailableForCartItem(subject);
    if (quantity > limit) {
        qCInfo(lcOrder).noquote() << "Cannot update cart quantity to " + QString::number(quantity) +
                                         " (limit " + QString::number(limit) + ", stock " +
                                         QString::number(getMaxSelectableQuantity(subject)) + ") for " +
                                         subject.localizedTitle();
        showOutOfStock(subject);
        if (index >= 0)
            m_cartItems->refreshRow(index);
        return;
    }
    if (index < 0)
        return;
    const qint64 key = _ensureLineKeyAt(index);
    const ProductModel line = m_cartItems->at(index).copyWith({.cartQuantity = quantity});
    m_cartItems->replaceAt(index, line);
    _commitLocalCartChange(true);
    _scheduleDebouncedCartSync(syncOpForLine(line, key, quantityAction(key), quantity, true));
}

void OrderController::removeCartItemFully(const ProductModel &productOrLine) {
    const int index = _findCartItemIndexForMutation(productOrLine);
    if (index < 0)
        return;
    const qint64 key = _ensureLineKeyAt(index);
    const ProductModel line = m_cartItems->at(index);
    m_cartItems->removeAt(index);
    _commitLocalCartChange(true);
    _enqueueImmediateCartSync(syncOpForLine(line, key, CartSyncActionType::remove, 0, false));
}
