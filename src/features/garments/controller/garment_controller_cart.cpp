/*
 * Keeps the mirror of the order's garment lines and sends its changes to the back office one at a
 * time. A scanned unit changes the mirror first, then an operation is queued under the line's key,
 * which is negative until a back-office row is known and at least 1 afterwards. One worker empties
 * the queue, finding row ids for negative keys where a send needs them, and then rebuilds the
 * mirror from the order controller's cart. m_cartVersion tells such a rebuild that the mirror
 * changed while it waited, and kit::Liveness guards against the controller being gone after a
 * wait.
 */
#include "features/garments/controller/garment_cart_rules.h"
#include "features/garments/controller/garment_controller.h"

#include "core/platform/error_text.h"
#include "core/services/connectivity_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/garments/garments_log.h"
#include "features/order/controller/order_cart_view.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/signal_wait.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QSet>

#include <algorithm>

using Action = GarmentSyncOp::Action;

namespace {

// This reply to an add carries no order id, so _sendOne must not store it as the current order.
const QString successReply = QStringLiteral("SUCCESS");

// A null service counts as online, so units then go through the sync queue and not into the
// offline store.
bool isOnline() {
    const ConnectivityService *connectivity = ConnectivityService::to();
    return !connectivity || connectivity->isOnline();
}

// An empty text counts as missing: a variation with sku "" sends its product's sku instead.
QString firstNonEmpty(const std::optional<QString> &own, const std::optional<QString> &product) {
    if (own && !own->isEmpty())
        return *own;
    return product.value_or(QString());
}

// The line's own id wins over its selected variation's; 0 stands for no variation, as it does in
// GarmentSyncOp.
qint64 variationIdOf(const ProductModel &line) {
    if (line.variationId)
        return *line.variationId;
    return line.selectedVariation ? line.selectedVariation->variationId : 0;
}

// addToCart passes the item's whole stock here, not what is left beside the cart: with 5 in stock
// and 5 in the line, the notice says 5.
void showOutOfStock(const QString &title, qint64 available) {
    kit::Notice notice;
    notice.title = kit::translated(QStringLiteral("out_of_stock"));
    notice.message =
        title + QStringLiteral(" - only ") + QString::number(available) + QStringLiteral(" available");
    notice.background = QColor(0xD3, 0x2F, 0x2F);
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    notice.durationMs = 2000;
    kit::Notices::instance().show(notice);
}

// A line counts as the same item as another: the same product and, with a variation, the same one.
bool sameItem(const GarmentCartItem &a, const GarmentCartItem &b) {
    if (a.product.id != b.product.id || a.variation.has_value() != b.variation.has_value())
        return false;
    // The has_value comparison above ensures that b has a variation whenever a has one, so both
    // can be dereferenced.
    return !a.variation || a.variation->variationId == b.variation->variationId;
}

} // namespace

// Looked up on every call and not kept, so callers ask again after a wait and must handle null.
OrderCartView *GarmentController::orderController() {
    auto &registry = kit::Registry::instance();
    return registry.findImplementation<OrderCartView>();
}

int GarmentController::_findCartItem(qint64 productId,
                                     const std::optional<GarmentVariationModel> &variation) const {
    if (!variation) {
        int anyOfProduct = -1;
        for (int at = 0; at < m_cartLines.size(); ++at) {
            if (m_cartLines[at].product.id != productId)
                continue;
            if (!m_cartLines[at].variation)
                return at;
            if (anyOfProduct < 0)
                anyOfProduct = at;
        }
        return anyOfProduct;
    }
    for (int at = 0; at < m_cartLines.size(); ++at) {
        const GarmentCartItem &line = m_cartLines[at];
        if (line.product.id == productId && line.variation &&
            garment_cart_rules::holdsVariation(*line.variation, *variation))
            return at;
    }
    return -1;
}

// The item's whole stock, whatever the cart already holds. Untracked stock gives untrackedStock,
// and zero or negative stock gives 0.
qint64 GarmentController::getMaxSelectableQuantity(const GarmentCartItem &line,
                                                   const std::optional<GarmentProductModel> &stored) const {
    const GarmentProductModel &product = stored ? *stored : line.product;
    if (!line.variation) {
        if (product.isQtyNotTracked())
            return untrackedStock;
        // Product stock is text. If the chosen product's text is no whole number, the line's own
        // copy is tried; if that fails too, the stock is 0 and no unit can be added online.
        std::optional<qint64> stock = json_fields::parseWhole(product.quantity.value_or(QString()));
        if (!stock)
            stock = json_fields::parseWhole(line.product.quantity.value_or(QString()));
        const qint64 units = stock.value_or(0);
        return units < 1 ? 0 : units;
    }
    const GarmentVariationModel &wanted = *line.variation;
    // Empty skus are left out of the match, or two variations without a sku would pass for the
    // same one. A variation the product no longer lists is judged by the line's own copy.
    const auto found = std::find_if(
        product.variations.cbegin(), product.variations.cend(), [&wanted](const GarmentVariationModel &own) {
            return own.variationId == wanted.variationId || (!own.sku.isEmpty() && own.sku == wanted.sku);
        });
    const GarmentVariationModel &variation = found != product.variations.cend() ? *found : wanted;
    if (variation.isQtyNotTracked())
        return untrackedStock;
    return variation.quantity < 1 ? 0 : variation.quantity;
}

// The limit for the line's total quantity: the stock less what other lines of the same item hold.
// With 10 in stock and two such lines of 3 and 4 units, the line of 3 may grow to 10 - 4 = 6.
qint64 GarmentController::getMaxAvailableForCartItem(const GarmentCartItem &line,
                                                     const std::optional<GarmentProductModel> &stored) const {
    const qint64 max = getMaxSelectableQuantity(line, stored);
    // Returned before the subtraction, so other lines never lower an untracked stock.
    if (max >= untrackedStock)
        return untrackedStock;
    QList<const GarmentCartItem *> same;
    for (const GarmentCartItem &other : m_cartLines) {
        if (sameItem(other, line))
            same.append(&other);
    }
    if (same.size() < 2)
        return max;
    qint64 others = 0;
    bool selfSkipped = false;
    for (const GarmentCartItem *other : std::as_const(same)) {
        // A line with a key is recognised by it. Without one, the first keyless line of equal
        // quantity is taken as itself, and selfSkipped limits that to one: of two keyless lines of
        // 2 units, one is skipped and the other still counts.
        const bool isSelf = line.cartItemId
                                ? other->cartItemId == line.cartItemId
                                : !selfSkipped && !other->cartItemId && other->quantity == line.quantity;
        if (isSelf) {
            selfSkipped = true;
            continue;
        }
        others += other->quantity;
    }
    // Other lines may already hold more than the stock, which must not give a negative limit.
    return std::max<qint64>(max - others, 0);
}

// Returns once the unit is in the mirror and its operation is queued, not when the back office has
// answered. A unit beyond the stock changes nothing and shows a notice.
QCoro::Task<void> GarmentController::addToCart(GarmentProductModel product,
                                               std::optional<GarmentVariationModel> variation) {
    if (!isOnline()) {
        // Offline units skip the stock limit and m_queue; they are kept as stored actions instead.
        _addToCartLocally(product, variation);
        co_return;
    }
    const kit::Liveness alive(this);
    const std::optional<GarmentProductModel> stored = co_await m_repository->getCachedProduct(product.id);
    if (!alive)
        co_return;
    // Searched only after the wait, since the mirror can change during the read. No wait follows
    // until the operation is queued, so the index and quantity stay valid.
    const int index = _findCartItem(product.id, variation);
    const qint64 current = index >= 0 ? m_cartLines[index].quantity : 0;
    // A new item is checked through a keyless line that is not in the mirror yet. An existing line
    // of 3 with a limit of 3 is refused, because 3 + 1 > 3.
    const GarmentCartItem probe =
        index >= 0 ? m_cartLines[index] : GarmentCartItem{product, variation, 1, std::nullopt};
    if (current + 1 > getMaxAvailableForCartItem(probe, stored)) {
        showOutOfStock(product.localizedTitle(), getMaxSelectableQuantity(probe, stored));
        co_return;
    }
    qint64 key = 0;
    if (index < 0) {
        key = _allocateTempCartItemId();
        m_cartLines.append({product, variation, 1, key});
    } else {
        key = _ensureLineKeyAt(index);
        m_cartLines[index] = m_cartLines[index].withQuantity(current + 1);
    }
    // A refresh still waiting for the order sees the new version and drops its result, which would
    // lack this unit.
    ++m_cartVersion;
    _recalcTotals();
    GarmentSyncOp op;
    op.lineKey = key;
    op.action = m_queue.hasOrWillHaveServerRow(key) ? Action::setQty : Action::upsert;
    op.productId = product.id;
    op.variationId = variation ? variation->variationId : 0;
    op.sku = firstNonEmpty(variation ? std::optional<QString>(variation->sku) : std::nullopt, product.skuNo);
    op.barcode = firstNonEmpty(variation ? variation->barcode : std::nullopt, product.barcodeItem);
    // The line's new total, not the one unit added: a line of 2 sends 3, so the latest operation
    // alone says what the line should hold.
    op.quantity = current + 1;
    _enqueueImmediateCartSync(std::move(op));
}

// Adds the unit to the mirror and stores a single-unit action, even when the line itself already
// holds more.
void GarmentController::_addToCartLocally(const GarmentProductModel &product,
                                          const std::optional<GarmentVariationModel> &variation) {
    const int index = _findCartItem(product.id, variation);
    if (index < 0)
        m_cartLines.append({product, variation, 1, _allocateTempCartItemId()});
    else
        m_cartLines[index] = m_cartLines[index].withQuantity(m_cartLines[index].quantity + 1);
    ++m_cartVersion;
    _recalcTotals();
    // One unit a scan, replayed when the back office can be reached again.
    const GarmentCartItem unit{product, variation, 1, std::nullopt};
    const std::optional<QString> orderId =
        m_currentOrderId.isEmpty() ? std::nullopt : std::optional<QString>(m_currentOrderId);
    m_repository->insertOfflineAddActionDirect(unit.toOfflineMap(orderId));
}

// The index must be valid. Temporary keys run -1, -2, -3 and so on, so they cannot meet
// back-office ids, which start at 1.
qint64 GarmentController::_ensureLineKeyAt(int index) {
    if (const std::optional<qint64> key = m_cartLines[index].cartItemId)
        return *key;
    const qint64 key = _allocateTempCartItemId();
    m_cartLines[index] = m_cartLines[index].withKey(key);
    return key;
}

// The operation goes in first, because a worker started on an empty queue would go straight to the
// refresh.
void GarmentController::_enqueueImmediateCartSync(GarmentSyncOp op) {
    m_queue.coalesce(std::move(op));
    _startSyncWorkerIfNeeded();
}

// A settled completer is replaced, so that a later ensureCartSynced has something to wait on. A
// worker still in its loop picks up new operations by itself.
void GarmentController::_startSyncWorkerIfNeeded() {
    if (!m_syncCompleter || m_syncCompleter->isSettled())
        m_syncCompleter = std::make_shared<kit::SignalWait>();
    if (!m_isSyncing)
        kit::spawn(_drainSyncQueue(), QStringLiteral("GarmentController sync worker error: "));
}

// Sends the operations in queue order. A failed one is logged and dropped without a retry, and the
// refresh at the end then shows what the order really holds.
QCoro::Task<void> GarmentController::_drainSyncQueue() {
    if (m_isSyncing)
        co_return;
    // Set before the first wait: one run at a time.
    m_isSyncing = true;
    const kit::Liveness alive(this);
    while (!m_queue.isEmpty()) {
        GarmentSyncOp op = m_queue.takeFirst();
        // The operation has left the queue by now, so the queue is told separately which line is
        // being sent.
        m_queue.setInFlight(op.lineKey);
        std::exception_ptr thrown;
        try {
            co_await _sendOne(op);
        } catch (...) {
            // Kept for after the liveness check; a failure ends this operation, not the loop.
            thrown = std::current_exception();
        }
        if (!alive)
            co_return;
        if (thrown)
            qCWarning(lcGarments).noquote() << "GarmentController: dropped " +
                                                   GarmentSyncOp::actionName(op.action) + " of line " +
                                                   QString::number(op.lineKey) + ": " + errorText(thrown);
        m_queue.setInFlight(std::nullopt);
    }
    // Cleared before the refresh, because _syncCartFromOrder returns at once while a sync counts
    // as pending.
    m_isSyncing = false;
    if (isOnline() && !_hasPendingCartSync()) {
        co_await _syncCartFromOrder();
        if (!alive)
            co_return;
    }
    // Operations may have been queued during the refresh. If another worker has already started on
    // them, the one spawned here returns at its first check.
    if (!m_queue.isEmpty())
        kit::spawn(_drainSyncQueue(), QStringLiteral("GarmentController sync worker error: "));
    else
        _completeSync();
}

// Picks the request by action and known row. For key -3 with setQty, the row is looked up first:
// if it is 812, that row's quantity is updated; if none is found, the line is added with its full
// quantity.
QCoro::Task<void> GarmentController::_sendOne(GarmentSyncOp op) {
    const kit::Liveness alive(this);
    const qint64 key = op.lineKey;
    QString orderId = m_currentOrderId;
    if (orderId.isEmpty()) {
        orderId = co_await SharedPref::getCurrentOrderId();
        if (!alive)
            co_return;
    }
    // An upsert can do without a row, but a removal or quantity change needs one. Without an order
    // id there is no cart to search.
    if (key < 0 && !m_queue.boundId(key) && op.action != Action::upsert && !orderId.isEmpty()) {
        co_await _resolveTempCartIdsFromServer(op);
        if (!alive)
            co_return;
    }
    // A positive key is the row's id itself, a negative one goes through its binding, and 0 means
    // no row is known.
    const qint64 serverId = key >= 1 ? key : m_queue.boundId(key).value_or(0);
    const std::optional<QString> serverIdText =
        serverId >= 1 ? std::optional<QString>(QString::number(serverId)) : std::nullopt;
    if (op.action == Action::remove) {
        // Without a row or an order there is nothing to delete at the back office, so the removal
        // ends without a request.
        if (serverIdText && !orderId.isEmpty())
            co_await m_repository->removeCartItem(*serverIdText, orderId);
        co_return;
    }
    if (op.action == Action::setQty && serverIdText) {
        co_await m_repository->updateCartQty(*serverIdText, orderId, QString::number(op.quantity));
        co_return;
    }
    GarmentAddRequest add;
    add.productId = op.productId;
    add.variationId = op.variationId;
    add.sku = op.sku;
    add.barcode = op.barcode;
    add.quantity = op.quantity;
    add.orderId = orderId.isEmpty() ? std::nullopt : std::optional<QString>(orderId);
    add.listId = serverIdText;
    const std::optional<QString> result = co_await m_repository->addToCart(add);
    if (!alive)
        co_return;
    QString known = orderId;
    // The first add of a sale goes out without an order id and its reply names the new order. The
    // id is stored for the session and here, so that later sends join the same order.
    if (result && !result->isEmpty() && *result != successReply && orderId.isEmpty()) {
        co_await SharedPref::setCurrentOrderId(*result);
        if (!alive)
            co_return;
        setCurrentOrderId(*result);
        known = *result;
    }
    // A later send of this new line needs its back-office row; without one waiting, the refresh at
    // the end of the run brings the row's id.
    if (key < 0 && !m_queue.boundId(key) && !known.isEmpty() && m_queue.hasWaiting(key))
        co_await _resolveTempCartIdsFromServer(op);
}

// Reloads the order and pairs lines under temporary keys with its rows, in mirror order and each
// row once: two plain lines of product 7 facing rows 501 and 502 take 501 and 502.
QCoro::Task<void> GarmentController::_resolveTempCartIdsFromServer(GarmentSyncOp op) {
    const kit::Liveness alive(this);
    OrderCartView *order = orderController();
    if (!order) {
        qCWarning(lcGarments).noquote() << "GarmentController: no order controller to bind new lines with";
        co_return;
    }
    co_await order->fetchAndSyncCart(true, false);
    if (!alive)
        co_return;
    order = orderController();
    if (!order)
        co_return;
    const QList<ProductModel> orderLines = order->cartSnapshot().lines;
    // Starts with the rows already bound or carried by mirror lines, so that none is given to a
    // second line.
    QSet<qint64> claimed;
    for (const qint64 bound : m_queue.bindings())
        claimed.insert(bound);
    for (const GarmentCartItem &line : std::as_const(m_cartLines)) {
        if (line.cartItemId && *line.cartItemId >= 1)
            claimed.insert(*line.cartItemId);
    }
    const auto unclaimed = [&claimed](const ProductModel &line) {
        return line.cartItemId && *line.cartItemId >= 1 && !claimed.contains(*line.cartItemId);
    };
    bool changed = false;
    for (GarmentCartItem &mirrored : m_cartLines) {
        if (!mirrored.cartItemId || *mirrored.cartItemId >= 0 || m_queue.boundId(*mirrored.cartItemId))
            continue;
        const auto match =
            std::find_if(orderLines.cbegin(), orderLines.cend(), [&](const ProductModel &line) {
                // A line with a variation needs a row of that variation; a plain line takes any
                // free row of its product.
                return line.id == mirrored.product.id && unclaimed(line) &&
                       (!mirrored.variation || variationIdOf(line) == mirrored.variation->variationId);
            });
        if (match == orderLines.cend())
            continue;
        // Bound before the line's key is replaced: operations still queued carry the temporary key
        // and reach the row only through this binding.
        m_queue.bind(*mirrored.cartItemId, *match->cartItemId);
        claimed.insert(*match->cartItemId);
        mirrored = mirrored.withKey(match->cartItemId);
        changed = true;
    }
    // The operation's line may have left the mirror, as with a removal, so the loop had nothing to
    // bind. Its row is then sought by product id.
    if (op.lineKey < 0 && !m_queue.boundId(op.lineKey)) {
        const auto match =
            std::find_if(orderLines.cbegin(), orderLines.cend(), [&](const ProductModel &line) {
                return line.id == op.productId && unclaimed(line);
            });
        if (match != orderLines.cend())
            m_queue.bind(op.lineKey, *match->cartItemId);
    }
    if (changed)
        emit cartChanged();
}

// Replaces the mirror with the order's cart, but only if nothing was added or queued meanwhile;
// the checks are repeated after the waits for that reason.
QCoro::Task<void> GarmentController::_syncCartFromOrder() {
    if (_hasPendingCartSync())
        co_return;
    const kit::Liveness alive(this);
    // If this is 5 and a scan raises the version to 6 during a wait, the fetched cart is dropped.
    const int version = m_cartVersion;
    OrderCartView *order = orderController();
    if (!order) {
        qCWarning(lcGarments).noquote()
            << "GarmentController: no order controller, the mirror stays as it is";
        co_return;
    }
    co_await order->fetchAndSyncCart(false, false);
    if (!alive)
        co_return;
    // A reload the engine skipped (its own sync under way) leaves its order id behind the session's.
    const QString storedOrderId = co_await SharedPref::getCurrentOrderId();
    if (!alive)
        co_return;
    order = orderController();
    if (!order || version != m_cartVersion || _hasPendingCartSync())
        co_return;
    const OrderCartView::Snapshot cart = order->cartSnapshot();
    QList<qint64> lineProducts;
    for (const ProductModel &line : cart.lines)
        lineProducts.append(line.id);
    auto reading = m_repository->getCachedProductsWithIds(std::move(lineProducts));
    QHash<qint64, GarmentProductModel> products = co_await std::move(reading);
    if (!alive || version != m_cartVersion || _hasPendingCartSync())
        co_return;
    // A product the table has lost since the catalogue was read keeps its line, as the scan sold it.
    for (const ProductModel &line : cart.lines) {
        if (products.contains(line.id))
            continue;
        if (std::optional<GarmentProductModel> shown = m_shown.product(line.id))
            products.insert(line.id, std::move(*shown));
    }
    // The order's own figures are taken over, not summed from the lines. The discount and delivery
    // charge also serve _recalcTotals until the next refresh.
    m_total = cart.total;
    m_subtotal = cart.subtotal;
    m_discount = cart.discount;
    m_deliveryCharge = cart.deliveryCharge;
    m_cartCount = cart.count;
    setCurrentOrderId(cart.orderId.isEmpty() ? storedOrderId : cart.orderId);
    // The queue is empty here, so no operation needs a temporary key translated any more.
    m_queue.clearBindings();
    m_cartLines = garment_cart_rules::rebuildFromOrder(cart.lines, products, m_cartLines);
    emit cartChanged();
}

// Estimates the totals between refreshes with the last known discount and delivery charge. Lines
// worth 25 with a discount of 30 and delivery of 3 give -2, which becomes 0.
void GarmentController::_recalcTotals() {
    double subtotal = 0;
    qint64 count = 0;
    for (const GarmentCartItem &line : std::as_const(m_cartLines)) {
        subtotal += line.unitPrice() * double(line.quantity);
        count += line.quantity;
    }
    m_subtotal = subtotal;
    m_cartCount = int(count);
    m_total = std::max(0.0, subtotal - m_discount + m_deliveryCharge);
    emit cartChanged();
}

QCoro::Task<void> GarmentController::ensureCartSynced() {
    if (!_hasPendingCartSync())
        co_return;
    const kit::Liveness alive(this);
    _startSyncWorkerIfNeeded();
    // The local copy keeps this wait object alive even if m_syncCompleter is replaced meanwhile.
    const std::shared_ptr<kit::SignalWait> completer = m_syncCompleter;
    co_await completer->wait(std::chrono::milliseconds(-1));
}

// Both the worker and a reset call this, so an already settled completer is left alone.
void GarmentController::_completeSync() {
    if (m_syncCompleter && !m_syncCompleter->isSettled())
        m_syncCompleter->settle();
}

// Forgets waiting operations and bindings and releases whoever waits for the sync. The new version
// makes a refresh under way drop its result; a request already being sent is not cancelled, and
// the mirror's lines stay.
void GarmentController::_resetCartSyncState() {
    m_queue.clear();
    m_queue.clearBindings();
    m_queue.setInFlight(std::nullopt);
    ++m_cartVersion;
    _completeSync();
}
