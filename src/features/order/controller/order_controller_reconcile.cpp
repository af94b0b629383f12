#include "features/order/controller/order_controller.h"

#include "core/platform/error_text.h"
#include "core/services/order_history_refresher.h"
#include "features/order/order_log.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <algorithm>
#include <exception>

namespace {

std::optional<qint64> variationIdOf(const ProductModel &line) {
    if (line.variationId)
        return line.variationId;
    if (line.selectedVariation)
        return line.selectedVariation->variationId;
    return std::nullopt;
}

QString skuOf(const ProductModel &line) {
    if (line.variationSku)
        return *line.variationSku;
    if (line.selectedVariation)
        return line.selectedVariation->sku;
    return {};
}

QStringList splitEntries(const std::optional<QString> &joined) {
    if (!joined || joined->isEmpty())
        return {};
    return joined->split(QLatin1Char(','));
}

} // namespace

QCoro::Task<void> OrderController::fetchAndSyncCart(bool force, bool skipRestore) {
    const kit::Liveness alive(this);
    const QString orderId = co_await _readCurrentOrderId();
    if (!alive)
        co_return;
    setCurrentOrderId(orderId);
    if (orderId.isEmpty())
        co_return;
    // Lines waiting in the offline table are not in the server cart yet: it would hide them.
    if (!unsentLineKeys.isEmpty() || (!force && _hasPendingCartSync()))
        co_return;
    const int version = cartVersion;
    const int epoch = syncEpoch;
    const auto stale = [&] { return cartVersion != version || _hasPendingCartSync(); };
    const std::optional<CartResponseModel> cart = co_await m_orderRepository->loadCart(orderId);
    if (!alive || !cart)
        co_return;
    // A cart of an order that was reset meanwhile is not this cart's.
    if (epoch != syncEpoch || !unsentLineKeys.isEmpty() || (!force && stale()))
        co_return;
    for (const ProductModel &line : cart->cartItems) {
        const auto cached = catalogCache.constFind(line.id);
        const bool thin = cached != catalogCache.cend() && cached->variations.isEmpty() && !cached->quantity;
        if (cached != catalogCache.cend() && !thin)
            continue;
        try {
            const std::optional<ProductModel> stored = co_await m_orderRepository->getProductById(line.id);
            if (!alive)
                co_return;
            if (stored)
                catalogCache.insert(line.id, *stored);
        } catch (const std::exception &error) {
            if (!alive)
                co_return;
            qCWarning(lcOrder).noquote()
                << "Could not read product " + QString::number(line.id) + ": " + errorText(error);
        }
    }
    if (epoch != syncEpoch || !unsentLineKeys.isEmpty() || (!force && stale()))
        co_return;

    // Bindings that operations still wait on stay, so that no add of theirs goes out a second time.
    QHash<qint64, qint64> kept;
    for (auto it = resolvedTempIds.cbegin(); it != resolvedTempIds.cend(); ++it) {
        const qint64 temp = it.key();
        const bool stillUsed =
            inFlightLineKey == temp || pendingOpIndex(temp) >= 0 ||
            std::any_of(syncQueue.cbegin(), syncQueue.cend(),
                        [temp](const PendingCartSyncOp &op) { return op.lineKey == temp; });
        if (stillUsed)
            kept.insert(temp, it.value());
    }
    resolvedTempIds = kept;
    m_cartItems->setItems(cart->cartItems);
    setSubtotal(cart->subtotal);
    setDiscountAmount(cart->discount);
    if (m_orderType.toLower().contains(QLatin1String("delivery"))) {
        setDeliveryCharge(cart->deliveryAmount);
        setTotalAmount(cart->totalPayable);
    } else {
        setDeliveryCharge(0);
        const double total = m_subtotal - m_discountAmount;
        setTotalAmount(total < 0 ? 0 : total);
    }
    qint64 count = 0;
    for (const ProductModel &line : cart->cartItems)
        count += line.cartQuantity;
    setCartCount(int(count));
    if (!skipRestore)
        _restoreCartQuantities();
}

QCoro::Task<void> OrderController::_resolveTempCartIdsFromServer(QString orderId, PendingCartSyncOp op) {
    const kit::Liveness alive(this);
    try {
        const int epoch = syncEpoch;
        const std::optional<CartResponseModel> cart = co_await m_orderRepository->loadCart(orderId);
        if (!alive || !cart || epoch != syncEpoch)
            co_return;
        QSet<qint64> claimed;
        for (const qint64 row : std::as_const(resolvedTempIds))
            claimed.insert(row);
        for (const ProductModel &line : m_cartItems->items()) {
            if (line.cartItemId && *line.cartItemId > 0)
                claimed.insert(*line.cartItemId);
        }
        bool rebound = false;
        const QList<ProductModel> lines = m_cartItems->items();
        for (const ProductModel &line : lines) {
            if (!line.cartItemId || *line.cartItemId >= 0 || resolvedTempIds.contains(*line.cartItemId))
                continue;
            const auto match = _matchServerRowForLocal(
                line.selectedAddonIds.value_or(QStringList()), line.selectedAddonQtys.value_or(QStringList()),
                line.id, cart->cartItems, skuOf(line), line.specialRequest.value_or(QString()), claimed,
                variationIdOf(line));
            if (!match || !match->cartItemId || *match->cartItemId <= 0)
                continue;
            claimed.insert(*match->cartItemId);
            _bindTempCartId(*line.cartItemId, *match->cartItemId);
            rebound = true;
        }
        if (op.lineKey < 0 && !resolvedTempIds.contains(op.lineKey)) {
            // The line may have left the cart already; its operation still needs its row.
            const auto match = _matchServerRowForLocal(
                splitEntries(op.addonIds), splitEntries(op.addonQtys), op.productId, cart->cartItems,
                op.sku.value_or(QString()), op.specialRequest.value_or(QString()), claimed, op.variationId);
            if (match && match->cartItemId && *match->cartItemId > 0)
                _bindTempCartId(op.lineKey, *match->cartItemId);
        }
        if (rebound)
            _restoreCartQuantities();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error resolving temp cart IDs: " + errorText(error);
    }
}

std::optional<ProductModel>
OrderController::_matchServerRowForLocal(const QStringList &addonIds, const QStringList &addonQtys,
                                         qint64 productId, const QList<ProductModel> &serverLines,
                                         const QString &sku, const QString &note, const QSet<qint64> &claimed,
                                         std::optional<qint64> variationId) const {
    QList<const ProductModel *> candidates;
    for (const ProductModel &line : serverLines) {
        if (line.id == productId && line.cartItemId && *line.cartItemId > 0 &&
            !claimed.contains(*line.cartItemId))
            candidates.append(&line);
    }
    const qint64 localVariation = variationId.value_or(0);
    for (const ProductModel *candidate : std::as_const(candidates)) {
        const qint64 theirVariation = variationIdOf(*candidate).value_or(0);
        const QString theirSku = skuOf(*candidate);
        bool variationAgrees = false;
        if (localVariation < 1)
            variationAgrees = theirVariation == 0;
        else if (localVariation == theirVariation)
            variationAgrees = true;
        else
            variationAgrees =
                !sku.isEmpty() && !theirSku.isEmpty() && sku.compare(theirSku, Qt::CaseInsensitive) == 0;
        if (variationAgrees && _isSameVariant(addonIds, addonQtys, *candidate, productId, note))
            return *candidate;
    }
    if (localVariation >= 1) {
        for (const ProductModel *candidate : std::as_const(candidates)) {
            if (variationIdOf(*candidate).value_or(0) == localVariation)
                return *candidate;
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;
    return *candidates.first();
}

QCoro::Task<void> OrderController::ensureCartSynced() {
    const kit::Liveness alive(this);
    if (!debounceTimers.isEmpty() || !pendingOps.empty()) {
        auto &scheduler = kit::Scheduler::current();
        for (const kit::Scheduler::TimerId timer : std::as_const(debounceTimers))
            scheduler.cancel(timer);
        debounceTimers.clear();
        std::vector<PendingCartSyncOp> waiting;
        waiting.swap(pendingOps);
        for (PendingCartSyncOp &op : waiting)
            _coalesceIntoSyncQueue(std::move(op));
    }
    const bool work = !syncQueue.isEmpty() || isSyncing || pendingDeliveryRemoval || pendingDiscountRemoval;
    // Offline nothing can be sent: the queue keeps its operations for the return of the network.
    if (work && _isNetworkAvailable()) {
        _startSyncWorkerIfNeeded();
        const std::shared_ptr<kit::SignalWait> completer = syncCompleter;
        co_await completer->wait(std::chrono::milliseconds(-1));
        if (!alive)
            co_return;
    }
}

QCoro::Task<void> OrderController::onConnectionRestored() {
    if (m_reconnectRunning) {
        m_reconnectAgain = true;
        co_return;
    }
    const kit::Liveness alive(this);
    m_reconnectRunning = true;
    do {
        m_reconnectAgain = false;
        co_await runConnectionRestored();
        if (!alive)
            co_return;
    } while (m_reconnectAgain);
    m_reconnectRunning = false;
}

QCoro::Task<void> OrderController::runConnectionRestored() {
    const kit::Liveness alive(this);
    qCInfo(lcOrder).noquote() << QStringLiteral("🔄 Connection restored — starting sync...");
    try {
        // The edits made while offline go first, so that no reload of the server cart can undo them.
        co_await ensureCartSynced();
        if (!alive)
            co_return;
        co_await m_orderRepository->syncOfflineCart();
        if (!alive)
            co_return;
        if (!unsentLineKeys.isEmpty()) {
            const bool waiting = co_await m_orderRepository->cartHasQueuedCalls(m_currentOrderId);
            if (!alive)
                co_return;
            if (!waiting)
                unsentLineKeys.clear();
        }
        co_await m_orderRepository->syncOfflineOrders();
        if (!alive)
            co_return;
        co_await loadCheckoutSources();
        if (!alive)
            co_return;
        if (!m_currentOrderId.isEmpty()) {
            co_await fetchAndSyncCart();
            if (!alive)
                co_return;
        }
        qCInfo(lcOrder).noquote() << QStringLiteral("✅ Sync complete");
        if (auto *history = kit::Registry::instance().findImplementation<OrderHistoryRefresher>()) {
            kit::spawn(history->fetchHistoryTask(false), QStringLiteral("Error refreshing history: "));
            kit::spawn(history->loadPendingOfflineOrdersTask(),
                       QStringLiteral("Error reloading offline orders: "));
        }
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcOrder).noquote() << "Sync error after reconnect: " + errorText(error);
    }
}
