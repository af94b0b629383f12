/*
 * Adds and changes cart lines that carry a variation or add-ons. The operations share one course:
 * find the row through CartLineMatch, check stock, make sure the line has a key, write the row,
 * commit through CartEdits and queue a sync operation under that key. Stock is checked before a
 * key is given or a row written, so a refusal leaves the cart and the sync queue as they were. A
 * queued quantity is the line's whole new total, not the amount added. Adding without a network is
 * the exception for add-ons, which CartEdits then handles alone.
 */
#include "features/order/controller/variation_lines.h"

#include "features/order/controller/cart_edits.h"
#include "features/order/controller/cart_sync_engine.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/controller/variation_lines_host.h"
#include "features/order/models/cart_line_match.h"
#include "features/order/models/line_choices.h"
#include "features/order/order_log.h"
#include "kit/translator.h"

namespace {

// Splitting an empty string would give one empty entry, which would pass for a chosen add-on, so
// it is answered with an empty list. Empty entries inside the text are kept, so ids and quantities
// stay paired by position: "4,,7" gives three entries.
QStringList entriesOf(const std::optional<QString> &text) {
    if (!text || text->isEmpty())
        return {};
    return text->split(QLatin1Char(','));
}

// The line's own id wins over that of its selected variation. 0 stands for no variation; the
// callers send an id only from 1 up.
qint64 variationIdOf(const ProductModel &line) {
    if (line.variationId)
        return *line.variationId;
    return line.selectedVariation ? line.selectedVariation->variationId : 0;
}

// Looks in the same order as variationIdOf. A SKU set on the line wins even when it is empty.
QString skuOf(const ProductModel &line) {
    if (line.variationSku)
        return *line.variationSku;
    return line.selectedVariation ? line.selectedVariation->sku : QString();
}

// The product as a line of the variation: its id, SKU, summary and the variation itself.
ProductModel withVariation(ProductModel product, const GarmentVariationModel &variation) {
    // Only the variation's identity is written. Price, image and quantity stay the product's until
    // a caller sets them.
    product.selectedVariation = variation;
    product.variationId = variation.variationId;
    product.variationSku = variation.sku;
    product.variationAttributesSummary = variation.attributeSummary();
    return product;
}

} // namespace

using line_choices::unlessEmpty;

VariationLines::VariationLines(VariationLinesHost &host, CartEdits &edits, CartSyncEngine &sync,
                               ProductListModel &lines)
    : m_host(host)
    , m_edits(edits)
    , m_sync(sync)
    , m_lines(lines) {}

// Hands out a copy of the row, so later changes to the list do not show in it.
std::optional<ProductModel> VariationLines::lineOfVariation(qint64 productId,
                                                            const GarmentVariationModel &variation) const {
    const int row = CartLineMatch::lineOfVariation(m_lines.items(), productId, variation);
    if (row < 0)
        return std::nullopt;
    return m_lines.at(row);
}

void VariationLines::showVariationOutOfStock(const ProductModel &product,
                                             const GarmentVariationModel &variation) {
    m_host._showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("out_of_stock")),
                             product.localizedTitle() + QStringLiteral(" (") + variation.attributeSummary() +
                                 QStringLiteral(") ") +
                                 kit::Translator::instance().text(QStringLiteral("out_of_stock")),
                             order_notice_colors::error);
}

void VariationLines::showTooManyOfVariation(const ProductModel &product,
                                            const GarmentVariationModel &variation) {
    m_host._showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("out_of_stock")),
                             product.localizedTitle() + QStringLiteral(" (") + variation.attributeSummary() +
                                 QStringLiteral(") - only ") + QString::number(variation.quantity) +
                                 QStringLiteral(" available"),
                             order_notice_colors::error);
}

// `shown` names the product in the log and the notice, while `subject` is what the host measures
// the limit for. `wanted` is the total the line would hold: with a stock of 5 and 3 in the line,
// adding 3 makes 6 and is refused.
bool VariationLines::fitsVariationStock(const ProductModel &shown, const ProductModel &subject,
                                        const GarmentVariationModel &variation, qint64 wanted,
                                        const QString &attempt) {
    // Comes before the test for untracked quantities, so a variation that reports itself out of
    // stock is refused even if its quantity is not tracked.
    if (!variation.isInStock()) {
        qCInfo(lcOrder).noquote() << attempt + ": variation " + variation.sku + " of " +
                                         shown.localizedTitle() + " is out of stock";
        showVariationOutOfStock(shown, variation);
        return false;
    }
    const qint64 limit = m_host.getMaxAvailableForCartItem(subject);
    // An untracked variation passes without regard to either number. Otherwise both must allow the
    // total: with a quantity of 8 and a host limit of 4, a wanted 5 is refused.
    if (variation.isQtyNotTracked() || (wanted <= variation.quantity && wanted <= limit))
        return true;
    qCInfo(lcOrder).noquote() << attempt + " of " + variation.sku +
                                     ". Requested total: " + QString::number(wanted) +
                                     ", stock: " + QString::number(variation.quantity) +
                                     ", left: " + QString::number(limit);
    showTooManyOfVariation(shown, variation);
    return false;
}

// Raises the matching row or appends a new one. With 2 in the row and 3 added, `wanted` is 5, and
// both the row and the queued operation carry 5.
void VariationLines::addWithVariation(const ProductModel &product, qint64 quantity,
                                      const GarmentVariationModel &variation, std::optional<QString> addonIds,
                                      std::optional<QString> addonQtys,
                                      std::optional<QString> specialRequest) {
    if (quantity <= 0)
        return;
    const int index = CartLineMatch::lineOfVariation(m_lines.items(), product.id, variation, addonIds,
                                                     addonQtys, specialRequest);
    const qint64 wanted = (index >= 0 ? m_lines.at(index).cartQuantity : 0) + quantity;
    // A named object, so both arms of the conditional below are lvalues and the reference binds
    // without a copy.
    const ProductModel asNewLine = withVariation(product, variation);
    // The line itself, not a copy: a line without a key is known by where it is.
    const ProductModel &subject = index >= 0 ? m_lines.at(index) : asNewLine;
    // The last use of `subject`. It may refer into the list, so it must not be read once a row is
    // appended or replaced.
    if (!fitsVariationStock(product, subject, variation, wanted, "Cannot add " + QString::number(quantity)))
        return;
    // Read once, so the choice of catalogue product and the commit go by the same answer.
    const bool online = m_host.isNetworkAvailable();
    // Ids passed by the caller win; without them the selection already on the product is used. The
    // quantities follow the same rule, each list decided on its own.
    const QStringList ids = !entriesOf(addonIds).isEmpty() ? entriesOf(addonIds)
                                                           : product.selectedAddonIds.value_or(QStringList());
    const QStringList quantities = !entriesOf(addonQtys).isEmpty()
                                       ? entriesOf(addonQtys)
                                       : product.selectedAddonQtys.value_or(QStringList());
    qint64 key = 0;
    if (index < 0) {
        // Offline the line is made of the product as handed in; its catalogue copy may not be loaded.
        const ProductModel catalog = online ? m_edits.findCatalogProduct(product.id, product) : product;
        ProductModel line = withVariation(catalog, variation);
        // A variation without a picture leaves the product's picture in place.
        if (variation.image && !variation.image->isEmpty())
            line.image = variation.image;
        line.cartQuantity = quantity;
        // The new line gets a key at once, so the operation queued below can name it.
        key = m_sync.allocateTempId();
        line.cartItemId = key;
        // Replaces the catalogue price that came with the copied product.
        line.price = variation.effectivePrice();
        line.addons = CartEdits::resolvedAddons(catalog, ids, quantities);
        line.selectedAddonIds = unlessEmpty(ids);
        line.selectedAddonQtys = unlessEmpty(quantities);
        const QString note = specialRequest.value_or(QString());
        // An empty note falls back to the request on the product handed in.
        line.specialRequest = !note.isEmpty() ? std::optional<QString>(note) : product.specialRequest;
        m_lines.append(std::move(line));
    } else {
        // Must come before the row is copied for the replacement, so that a key given to the row
        // here is not overwritten by an older copy. Only the quantity changes; the row keeps its
        // price and add-ons.
        key = m_edits.ensureLineKeyAt(index);
        m_lines.replaceAt(index, m_lines.at(index).copyWith({.cartQuantity = wanted}));
    }
    m_edits.commit(online);
    m_sync.enqueue(PendingCartSyncOp{
        .lineKey = key,
        .action = m_edits.quantityAction(key),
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

// For lines chosen by add-ons and note. No variation is sent with the operation.
void VariationLines::addWithAddons(const QString &addonIds, const QString &addonQtys,
                                   const ProductModel &product, qint64 quantity, const QString &note) {
    if (quantity <= 0)
        return;
    // Without a network the request is handed over as it came, before any matching or stock check
    // here.
    if (!m_host.isNetworkAvailable()) {
        m_edits.addLocally(product, addonIds, addonQtys, quantity, note);
        return;
    }
    const QStringList ids = entriesOf(addonIds);
    const QStringList quantities = entriesOf(addonQtys);
    // The choices and the note take part in the match, so the same product with other add-ons can
    // stand as a line of its own.
    const int index = CartLineMatch::lineWithChoices(m_lines.items(), product.id, ids, quantities, note);
    const qint64 wanted = (index >= 0 ? m_lines.at(index).cartQuantity : 0) + quantity;
    // The check is made for the whole new total, and on the existing row when there is one.
    if (!m_edits.fitsStock(index >= 0 ? m_lines.at(index) : product, wanted,
                           "Cannot add " + QString::number(quantity) + " units with addons"))
        return;
    const ProductModel catalog = m_edits.findCatalogProduct(product.id, product);
    // The add-ons are resolved against the product the catalogue lookup returned, not directly
    // against the one passed in.
    const QList<AddonModel> resolved = CartEdits::resolvedAddons(catalog, ids, quantities);
    qint64 key = 0;
    if (index < 0) {
        ProductModel line = catalog;
        line.cartQuantity = quantity;
        key = m_sync.allocateTempId();
        line.cartItemId = key;
        // Only what was chosen is the line's; the catalogue's offered add-ons are not.
        line.addons = resolved;
        line.selectedAddonIds = unlessEmpty(ids);
        line.selectedAddonQtys = unlessEmpty(quantities);
        line.specialRequest = unlessEmpty(note);
        m_lines.append(std::move(line));
    } else {
        // The key is settled first, so the copy taken on the next line already holds it.
        key = m_edits.ensureLineKeyAt(index);
        ProductModel line = m_lines.at(index);
        line.cartQuantity = wanted;
        // An empty result keeps the add-ons the row has instead of wiping them.
        if (!resolved.isEmpty())
            line.addons = resolved;
        m_lines.replaceAt(index, std::move(line));
    }
    // The offline case has returned above, so the commit is always an online one here.
    m_edits.commit(true);
    m_sync.enqueue(PendingCartSyncOp{
        .lineKey = key,
        .action = m_edits.quantityAction(key),
        .productId = product.id,
        .quantity = wanted,
        .addonIds = addonIds,
        .addonQtys = addonQtys,
        .specialRequest = note,
    });
}

// Sets the line to the given state rather than adding to it: a line of 2 updated with a quantity
// of 5 holds 5, not 7.
void VariationLines::updateAddons(const QString &addonIds, const QString &addonQtys, const ProductModel &line,
                                  qint64 quantity, const QString &note) {
    if (quantity <= 0)
        return;
    if (!m_edits.fitsStock(line, quantity, "Cannot update cart item addons qty of " + line.localizedTitle()))
        return;
    // A negative row means the line is not found in the cart; then nothing is changed or queued.
    const int index = CartLineMatch::lineToChange(m_lines.items(), line);
    if (index < 0)
        return;
    const qint64 key = m_edits.ensureLineKeyAt(index);
    const QStringList ids = entriesOf(addonIds);
    const QStringList quantities = entriesOf(addonQtys);
    const ProductModel catalog = m_edits.findCatalogProduct(line.id, line);
    // Starts from the row, not from the caller's `line`, so that a key just given and any other
    // newer values on the row are kept.
    ProductModel changed = m_lines.at(index);
    changed.cartQuantity = quantity;
    changed.selectedAddonIds = unlessEmpty(ids);
    changed.selectedAddonQtys = unlessEmpty(quantities);
    changed.specialRequest = unlessEmpty(note);
    // Written even when empty, unlike in addWithAddons: taking off the last add-on has to clear
    // the list.
    changed.addons = CartEdits::resolvedAddons(catalog, ids, quantities);
    m_lines.replaceAt(index, std::move(changed));
    m_edits.commit(true);
    // The line's variation goes along with its new choices. An id below 1 means there is none and
    // is left out.
    m_sync.enqueue(PendingCartSyncOp{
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

// Turns an existing line into one of another variation, keeping its row and its key. The quantity
// replaces the old one.
void VariationLines::updateVariation(const QString &addonIds, const QString &addonQtys,
                                     const ProductModel &line, qint64 quantity, const QString &note,
                                     const GarmentVariationModel &variation) {
    if (quantity <= 0)
        return;
    // The stock check gets a copy of the line that already carries the new variation, so the limit
    // is not asked for the old one.
    if (!fitsVariationStock(line, withVariation(line, variation), variation, quantity,
                            "Cannot update the line"))
        return;
    // The row is looked up by the line as it was before the change.
    const int index = CartLineMatch::lineToChangeVariationOf(m_lines.items(), line);
    if (index < 0)
        return;
    const bool online = m_host.isNetworkAvailable();
    const qint64 key = m_edits.ensureLineKeyAt(index);
    const QStringList ids = entriesOf(addonIds);
    const QStringList quantities = entriesOf(addonQtys);
    ProductModel changed = withVariation(m_lines.at(index), variation);
    // Offline, the row keeps its picture and its resolved add-ons. The chosen ids and quantities
    // are still recorded below in both cases.
    if (online) {
        if (variation.image && !variation.image->isEmpty())
            changed.image = variation.image;
        changed.addons =
            CartEdits::resolvedAddons(m_edits.findCatalogProduct(line.id, line), ids, quantities);
    }
    changed.cartQuantity = quantity;
    // Set online and offline alike; otherwise the line would go on charging the former variation's
    // price.
    changed.price = variation.effectivePrice();
    changed.selectedAddonIds = unlessEmpty(ids);
    changed.selectedAddonQtys = unlessEmpty(quantities);
    changed.specialRequest = unlessEmpty(note);
    m_lines.replaceAt(index, std::move(changed));
    m_edits.commit(true);
    // The variation fields come from the new variation, while the key still names the same line.
    m_sync.enqueue(PendingCartSyncOp{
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

// Adds one more unit with the choices of a line already in the cart. A line of 2 with add-ons 4
// and 7 taken once and twice becomes 3, and the operation carries "4,7", "1,2" and 3. Without such
// a line it is a plain add of one unit.
void VariationLines::repeatLastAddon(const ProductModel &product) {
    const int index = CartLineMatch::lineToRepeat(m_lines.items(), product);
    if (index < 0) {
        m_edits.addToCart(product, 1);
        return;
    }
    const ProductModel &line = m_lines.at(index);
    if (!m_edits.fitsStock(line, line.cartQuantity + 1,
                           "Cannot repeat the add-ons of " + line.localizedTitle()))
        return;
    // The choices are copied out now because `line` refers into the list, which replaceAt changes
    // below. Joining with commas is the reverse of entriesOf.
    const QString ids = line.selectedAddonIds.value_or(QStringList()).join(QLatin1Char(','));
    const QString quantities = line.selectedAddonQtys.value_or(QStringList()).join(QLatin1Char(','));
    const QString note = line.specialRequest.value_or(QString());
    // The repeated line's variation travels with it, so a line not yet on the back office is created
    // as the variation it is.
    const qint64 variationId = variationIdOf(line);
    const QString sku = skuOf(line);
    const qint64 key = m_edits.ensureLineKeyAt(index);
    // Read again through the row number rather than through `line`, after the key has been
    // settled.
    const qint64 wanted = m_lines.at(index).cartQuantity + 1;
    m_lines.replaceAt(index, m_lines.at(index).copyWith({.cartQuantity = wanted}));
    m_edits.commit(true);
    m_sync.enqueue(PendingCartSyncOp{
        .lineKey = key,
        .action = m_edits.quantityAction(key),
        .productId = product.id,
        .quantity = wanted,
        .variationId = variationId >= 1 ? std::optional<qint64>(variationId) : std::nullopt,
        .sku = unlessEmpty(sku),
        .addonIds = ids,
        .addonQtys = quantities,
        .specialRequest = note,
    });
}
