#include "features/order/controller/order_controller.h"

#include "features/order/order_log.h"
#include "kit/translator.h"

// Variation and add-on lines. While the network is down these edits are queued like every other edit
// and reach the back office through the sync queue once it is back, with the variation they carry.

namespace {

const QColor outOfStockRed(0xD3, 0x2F, 0x2F);

QStringList splitEntries(const std::optional<QString> &text, bool trimmed) {
    if (!text || text->isEmpty())
        return {};
    QStringList entries = text->split(QLatin1Char(','));
    if (trimmed)
        for (QString &entry : entries)
            entry = entry.trimmed();
    return entries;
}

std::optional<QStringList> unlessEmpty(const QStringList &list) {
    return list.isEmpty() ? std::nullopt : std::optional<QStringList>(list);
}

std::optional<QString> unlessEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

qint64 variationIdOf(const ProductModel &line) {
    if (line.variationId)
        return *line.variationId;
    return line.selectedVariation ? line.selectedVariation->variationId : 0;
}

QString skuOf(const ProductModel &line) {
    if (line.variationSku)
        return *line.variationSku;
    return line.selectedVariation ? line.selectedVariation->sku : QString();
}

bool sameAttributes(const QList<VariationAttributeModel> &own, const QList<VariationAttributeModel> &wanted) {
    if (own.isEmpty() || wanted.isEmpty() || own.size() != wanted.size())
        return false;
    for (const VariationAttributeModel &attribute : wanted) {
        bool found = false;
        for (const VariationAttributeModel &candidate : own) {
            const bool byIds = attribute.attributeId >= 1 && candidate.attributeId == attribute.attributeId &&
                               candidate.attributeValueId == attribute.attributeValueId;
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

// The product as a line of the variation: its id, SKU, summary and the variation itself.
ProductModel withVariation(ProductModel product, const GarmentVariationModel &variation) {
    product.selectedVariation = variation;
    product.variationId = variation.variationId;
    product.variationSku = variation.sku;
    product.variationAttributesSummary = variation.attributeSummary();
    return product;
}

} // namespace

int OrderController::_findCartItemWithVariation(qint64 productId, const GarmentVariationModel &variation,
                                                const std::optional<QString> &addonIds,
                                                const std::optional<QString> &addonQtys,
                                                const std::optional<QString> &note) const {
    const bool anyChoice = addonIds || addonQtys || note;
    const QStringList ids = splitEntries(addonIds, true);
    const QStringList quantities = splitEntries(addonQtys, true);
    const QList<ProductModel> &lines = m_cartItems->items();
    for (int row = 0; row < lines.size(); ++row) {
        const ProductModel &line = lines.at(row);
        if (line.id != productId)
            continue;
        const qint64 lineVariationId = variationIdOf(line);
        const QString lineSku = skuOf(line).trimmed();
        const bool sameVariation =
            (lineVariationId >= 1 && variation.variationId >= 1 &&
             lineVariationId == variation.variationId) ||
            (!lineSku.isEmpty() && lineSku.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0 &&
             !variation.sku.trimmed().isEmpty() &&
             lineSku.compare(variation.sku.trimmed(), Qt::CaseInsensitive) == 0) ||
            (line.selectedVariation &&
             sameAttributes(line.selectedVariation->attributes, variation.attributes)) ||
            _matchAttributeSummary(line.variationAttributesSummary, variation.attributes);
        if (!sameVariation)
            continue;
        if (!anyChoice || _isSameVariant(ids, quantities, line, productId, note.value_or(QString())))
            return row;
    }
    return -1;
}

std::optional<ProductModel>
OrderController::findCartItemForVariation(qint64 productId, const GarmentVariationModel &variation) const {
    const int row = _findCartItemWithVariation(productId, variation);
    if (row < 0)
        return std::nullopt;
    return m_cartItems->at(row);
}

void OrderController::showVariationOutOfStock(const ProductModel &product,
                                              const GarmentVariationModel &variation) {
    _showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("out_of_stock")),
                      product.localizedTitle() + QStringLiteral(" (") + variation.attributeSummary() +
                          QStringLiteral(") ") +
                          kit::Translator::instance().text(QStringLiteral("out_of_stock")),
                      outOfStockRed);
}

void OrderController::showTooManyOfVariation(const ProductModel &product,
                                             const GarmentVariationModel &variation) {
    _showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("out_of_stock")),
                      product.localizedTitle() + QStringLiteral(" (") + variation.attributeSummary() +
                          QStringLiteral(") - only ") + QString::number(variation.quantity) +
                          QStringLiteral(" available"),
                      outOfStockRed);
}

void OrderController::addToCartWithVariation(const ProductModel &product, qint64 quantity,
                                             const GarmentVariationModel &variation,
                                             std::optional<QString> addonIds,
                                             std::optional<QString> addonQtys,
                                             std::optional<QString> specialRequest) {
    if (quantity <= 0)
        return;
    if (!variation.isInStock()) {
        qCInfo(lcOrder).noquote() << "Cannot add out of stock variation " + variation.sku + " of " +
                                         product.localizedTitle();
        showVariationOutOfStock(product, variation);
        return;
    }
    const int index = _findCartItemWithVariation(product.id, variation, addonIds, addonQtys, specialRequest);
    const qint64 current = index >= 0 ? m_cartItems->at(index).cartQuantity : 0;
    const qint64 limit = index >= 0 ? getMaxAvailableForCartItem(m_cartItems->at(index))
                                    : getMaxAvailableForCartItem(withVariation(product, variation));
    const qint64 wanted = current + quantity;
    if (!variation.isQtyNotTracked() && (wanted > variation.quantity || wanted > limit)) {
        qCInfo(lcOrder).noquote() << "Cannot add " + QString::number(quantity) + " units of " +
                                         variation.sku + ". Requested total: " + QString::number(wanted) +
                                         ", stock: " + QString::number(variation.quantity) +
                                         ", left: " + QString::number(limit);
        showTooManyOfVariation(product, variation);
        return;
    }
    const bool online = _isNetworkAvailable();
    const QStringList ids = !splitEntries(addonIds, false).isEmpty()
                                ? splitEntries(addonIds, false)
                                : product.selectedAddonIds.value_or(QStringList());
    const QStringList quantities = !splitEntries(addonQtys, false).isEmpty()
                                       ? splitEntries(addonQtys, false)
                                       : product.selectedAddonQtys.value_or(QStringList());
    qint64 key = 0;
    if (index < 0) {
        // Offline the line is made of the product as handed in; its catalogue copy may not be loaded.
        const ProductModel catalog = online ? findCatalogProduct(product.id, product) : product;
        ProductModel line = withVariation(catalog, variation);
        if (variation.image && !variation.image->isEmpty())
            line.image = variation.image;
        line.cartQuantity = quantity;
        key = _allocateTempCartItemId();
        line.cartItemId = key;
        line.price = variation.effectivePrice();
        line.addons = _buildResolvedAddons(catalog, ids, quantities);
        line.selectedAddonIds = unlessEmpty(ids);
        line.selectedAddonQtys = unlessEmpty(quantities);
        const QString note = specialRequest.value_or(QString());
        line.specialRequest = !note.isEmpty() ? std::optional<QString>(note) : product.specialRequest;
        m_cartItems->append(std::move(line));
    } else {
        key = _ensureLineKeyAt(index);
        m_cartItems->replaceAt(index, m_cartItems->at(index).copyWith({.cartQuantity = wanted}));
    }
    _commitLocalCartChange(online);
    _enqueueImmediateCartSync(PendingCartSyncOp{
        .lineKey = key,
        .action =
            m_cartSync->hasOrWillHaveServerRow(key) ? CartSyncActionType::setQty : CartSyncActionType::upsert,
        .productId = product.id,
        .quantity = wanted,
        .variationId = variation.variationId,
        .sku = variation.sku,
        .barcode = variation.barcode,
        .addonIds = addonIds,
        .addonQtys = addonQtys,
        .specialRequest = specialRequest,
    });
}

void OrderController::addToCartWithAddons(const QString &addonIds, const QString &addonQtys,
                                          const ProductModel &product, qint64 quantity, const QString &note) {
    if (quantity <= 0)
        return;
    if (!_isNetworkAvailable()) {
        _addToCartLocally(product, addonIds, addonQtys, quantity, note);
        return;
    }
    const QStringList ids = splitEntries(addonIds, false);
    const QStringList quantities = splitEntries(addonQtys, false);
    int index = -1;
    const QList<ProductModel> &lines = m_cartItems->items();
    for (int row = 0; row < lines.size() && index < 0; ++row)
        if (_isSameVariant(ids, quantities, lines.at(row), product.id, note))
            index = row;
    const qint64 current = index >= 0 ? m_cartItems->at(index).cartQuantity : 0;
    const qint64 limit = getMaxAvailableForCartItem(index >= 0 ? m_cartItems->at(index) : product);
    const qint64 wanted = current + quantity;
    if (wanted > limit) {
        qCInfo(lcOrder).noquote() << "Cannot add " + QString::number(quantity) +
                                         " units with addons. Requested total: " + QString::number(wanted) +
                                         ", left: " + QString::number(limit);
        showOutOfStock(index >= 0 ? m_cartItems->at(index) : product);
        return;
    }
    const ProductModel catalog = findCatalogProduct(product.id, product);
    const QList<AddonModel> resolved = _buildResolvedAddons(catalog, ids, quantities);
    qint64 key = 0;
    if (index < 0) {
        ProductModel line = catalog;
        line.cartQuantity = quantity;
        key = _allocateTempCartItemId();
        line.cartItemId = key;
        // Only what was chosen is the line's; the catalogue's offered add-ons are not.
        line.addons = resolved;
        line.selectedAddonIds = unlessEmpty(ids);
        line.selectedAddonQtys = unlessEmpty(quantities);
        line.specialRequest = unlessEmpty(note);
        m_cartItems->append(std::move(line));
    } else {
        key = _ensureLineKeyAt(index);
        ProductModel line = m_cartItems->at(index);
        line.cartQuantity = wanted;
        if (!resolved.isEmpty())
            line.addons = resolved;
        m_cartItems->replaceAt(index, std::move(line));
    }
    _commitLocalCartChange(true);
    _enqueueImmediateCartSync(PendingCartSyncOp{
        .lineKey = key,
        .action =
            m_cartSync->hasOrWillHaveServerRow(key) ? CartSyncActionType::setQty : CartSyncActionType::upsert,
        .productId = product.id,
        .quantity = wanted,
        .addonIds = addonIds,
        .addonQtys = addonQtys,
        .specialRequest = note,
    });
}

void OrderController::updateCartItemAddons(const QString &addonIds, const QString &addonQtys,
                                           const ProductModel &line, qint64 quantity, const QString &note) {
    if (quantity <= 0)
        return;
    const qint64 limit = getMaxAvailableForCartItem(line);
    if (quantity > limit) {
        qCInfo(lcOrder).noquote() << "Cannot update cart item addons qty to " + QString::number(quantity) +
                                         " (limit " + QString::number(limit) + ") for " +
                                         line.localizedTitle();
        showOutOfStock(line);
        return;
    }
    const int index = _findCartItemIndexForMutation(line);
    if (index < 0)
        return;
    const qint64 key = _ensureLineKeyAt(index);
    const QStringList ids = splitEntries(addonIds, false);
    const QStringList quantities = splitEntries(addonQtys, false);
    const ProductModel catalog = findCatalogProduct(line.id, line);
    ProductModel changed = m_cartItems->at(index);
    changed.cartQuantity = quantity;
    changed.selectedAddonIds = unlessEmpty(ids);
    changed.selectedAddonQtys = unlessEmpty(quantities);
    changed.specialRequest = unlessEmpty(note);
    changed.addons = _buildResolvedAddons(catalog, ids, quantities);
    m_cartItems->replaceAt(index, std::move(changed));
    _commitLocalCartChange(true);
    _enqueueImmediateCartSync(PendingCartSyncOp{
        .lineKey = key,
        .action = CartSyncActionType::upsert,
        .productId = line.id,
        .quantity = quantity,
        .variationId = variationIdOf(line) >= 1 ? std::optional<qint64>(variationIdOf(line)) : std::nullopt,
        .sku = unlessEmpty(skuOf(line)),
        .barcode = line.selectedVariation ? line.selectedVariation->barcode : std::nullopt,
        .addonIds = addonIds,
        .addonQtys = addonQtys,
        .specialRequest = note,
    });
}

void OrderController::updateCartItemVariation(const QString &addonIds, const QString &addonQtys,
                                              const ProductModel &line, qint64 quantity, const QString &note,
                                              const GarmentVariationModel &variation) {
    if (quantity <= 0)
        return;
    if (!variation.isInStock()) {
        qCInfo(lcOrder).noquote() << "Cannot update to out-of-stock variation " + variation.sku + " of " +
                                         line.localizedTitle();
        showVariationOutOfStock(line, variation);
        return;
    }
    const qint64 limit = getMaxAvailableForCartItem(withVariation(line, variation));
    if (!variation.isQtyNotTracked() && (quantity > variation.quantity || quantity > limit)) {
        qCInfo(lcOrder).noquote() << "Cannot update " + variation.sku + " to " + QString::number(quantity) +
                                         " units (maxForLine: " + QString::number(limit) +
                                         ", stock: " + QString::number(variation.quantity) + ")";
        showTooManyOfVariation(line, variation);
        return;
    }
    int index = -1;
    const QList<ProductModel> &lines = m_cartItems->items();
    for (int row = 0; row < lines.size() && index < 0; ++row) {
        const ProductModel &candidate = lines.at(row);
        if (line.cartItemId) {
            if (candidate.cartItemId == line.cartItemId)
                index = row;
        } else if (candidate.id == line.id &&
                   (candidate.variationId == line.variationId ||
                    (candidate.selectedVariation ? std::optional(candidate.selectedVariation->variationId)
                                                 : std::nullopt) ==
                        (line.selectedVariation ? std::optional(line.selectedVariation->variationId)
                                                : std::nullopt))) {
            index = row;
        }
    }
    if (index < 0)
        return;
    const bool online = _isNetworkAvailable();
    const qint64 key = _ensureLineKeyAt(index);
    const QStringList ids = splitEntries(addonIds, false);
    const QStringList quantities = splitEntries(addonQtys, false);
    ProductModel changed = withVariation(m_cartItems->at(index), variation);
    if (online) {
        if (variation.image && !variation.image->isEmpty())
            changed.image = variation.image;
        changed.addons = _buildResolvedAddons(findCatalogProduct(line.id, line), ids, quantities);
    }
    changed.cartQuantity = quantity;
    changed.price = variation.effectivePrice();
    changed.selectedAddonIds = unlessEmpty(ids);
    changed.selectedAddonQtys = unlessEmpty(quantities);
    changed.specialRequest = unlessEmpty(note);
    m_cartItems->replaceAt(index, std::move(changed));
    _commitLocalCartChange(true);
    _enqueueImmediateCartSync(PendingCartSyncOp{
        .lineKey = key,
        .action = CartSyncActionType::upsert,
        .productId = line.id,
        .quantity = quantity,
        .variationId = variation.variationId,
        .sku = variation.sku,
        .barcode = variation.barcode,
        .addonIds = addonIds,
        .addonQtys = addonQtys,
        .specialRequest = note,
    });
}

void OrderController::repeatLastAddon(const ProductModel &product) {
    const QList<ProductModel> &lines = m_cartItems->items();
    int index = -1;
    if (product.cartItemId) {
        for (int row = 0; row < lines.size() && index < 0; ++row)
            if (lines.at(row).cartItemId == product.cartItemId)
                index = row;
    }
    for (int row = int(lines.size()) - 1; row >= 0 && index < 0; --row)
        if (lines.at(row).id == product.id && !lines.at(row).addons.isEmpty())
            index = row;
    for (int row = int(lines.size()) - 1; row >= 0 && index < 0; --row)
        if (lines.at(row).id == product.id)
            index = row;
    if (index < 0) {
        addToCart(product, 1);
        return;
    }
    const ProductModel &line = m_cartItems->at(index);
    if (line.cartQuantity + 1 > getMaxAvailableForCartItem(line)) {
        showOutOfStock(line);
        return;
    }
    const QString ids = line.selectedAddonIds.value_or(QStringList()).join(QLatin1Char(','));
    const QString quantities = line.selectedAddonQtys.value_or(QStringList()).join(QLatin1Char(','));
    const QString note = line.specialRequest.value_or(QString());
    // The repeated line's variation travels with it, so a line not yet on the back office is created
    // as the variation it is.
    const qint64 variationId = variationIdOf(line);
    const QString sku = skuOf(line);
    const qint64 key = _ensureLineKeyAt(index);
    const qint64 wanted = m_cartItems->at(index).cartQuantity + 1;
    m_cartItems->replaceAt(index, m_cartItems->at(index).copyWith({.cartQuantity = wanted}));
    _commitLocalCartChange(true);
    _enqueueImmediateCartSync(PendingCartSyncOp{
        .lineKey = key,
        .action =
            m_cartSync->hasOrWillHaveServerRow(key) ? CartSyncActionType::setQty : CartSyncActionType::upsert,
        .productId = product.id,
        .quantity = wanted,
        .variationId = variationId >= 1 ? std::optional<qint64>(variationId) : std::nullopt,
        .sku = unlessEmpty(sku),
        .addonIds = ids,
        .addonQtys = quantities,
        .specialRequest = note,
    });
}
