/*
 * Sends the queued cart operations to the back office one at a time. _drainSyncQueue takes an
 * operation, sends pending fee removals ahead of it, finds the row id for its line and lets
 * _executeSingleSyncOp choose the call; when nothing is left it reloads the server's cart and
 * releases those waiting on syncCompleter. A temporary line key is bound to its row when a reply
 * names one, and everything known under the old key is renamed. syncEpoch changes with each reset,
 * so a reply that arrives late can be told apart from one for the current cart.
 */
#include "features/order/controller/order_controller.h"

#include "core/platform/error_text.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/order_log.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <algorithm>
#include <exception>

namespace {

const QColor rejectionRed(0xD3, 0x2F, 0x2F);

bool hasKey(const QList<PendingCartSyncOp> &queue, qint64 key) {
    return std::any_of(queue.cbegin(), queue.cend(),
                       [key](const PendingCartSyncOp &op) { return op.lineKey == key; });
}

} // namespace

qint64 OrderController::canonicalLineKey(qint64 lineKey) const {
    // With -3 bound to 812 the result is 812; an unbound -3 comes back as it is, and so does a key
    // of zero or more.
    if (lineKey < 0) {
        if (const auto bound = resolvedTempIds.constFind(lineKey); bound != resolvedTempIds.cend())
            return bound.value();
    }
    return lineKey;
}

QCoro::Task<QString> OrderController::syncOrderId() {
    // The value in memory wins; the stored one is read only while memory holds none.
    if (!m_currentOrderId.isEmpty())
        co_return QString(m_currentOrderId);
    co_return co_await _readCurrentOrderId();
}

bool OrderController::_hasPendingCartSync() const {
    // Edits still in their debounce delay count as well, so a waiter is not released while a tap
    // has yet to reach the queue.
    return !debounceTimers.isEmpty() || !pendingOps.empty() || !syncQueue.isEmpty() || isSyncing ||
           pendingDeliveryRemoval || pendingDiscountRemoval;
}

void OrderController::completeSyncIfIdle() {
    if (!syncCompleter || syncCompleter->isSettled() || isSyncing)
        return;
    // Offline nothing more can be sent: the waiters go on, and the queue waits for the network.
    if (_isNetworkAvailable() && _hasPendingCartSync())
        return;
    // The local copy keeps the wait object alive while settle runs, even if a resumed waiter leads
    // to syncCompleter being replaced.
    const auto completer = syncCompleter;
    completer->settle();
}

void OrderController::_startSyncWorkerIfNeeded() {
    // A settled wait cannot hold back new waiters, so a fresh one is made before the pass starts.
    // An unsettled one is kept, as others may be waiting on it.
    if (!syncCompleter || syncCompleter->isSettled())
        syncCompleter = std::make_shared<kit::SignalWait>();
    if (!isSyncing)
        kit::spawn(_drainSyncQueue(), QStringLiteral("Cart sync worker error:"));
}

QCoro::Task<void> OrderController::_drainSyncQueue() {
    // One pass at a time: the flag is raised before the first wait, so a second call finds it set
    // and leaves.
    if (isSyncing)
        co_return;
    const kit::Liveness alive(this);
    isSyncing = true;
    // The pass remembers its epoch for the final reload, and each operation remembers its own
    // below, because a reset can fall between two operations of the same pass.
    const int passEpoch = syncEpoch;
    bool rejected = false;
    bool networkFailed = false;
    while (!syncQueue.isEmpty() || pendingDeliveryRemoval || pendingDiscountRemoval) {
        // Offline the queue keeps its operations for the return of the network.
        if (!_isNetworkAvailable())
            break;
        // With just fee removals left there is no line to send. The flush lowers each flag before
        // its call, so going round again does not repeat the same removal.
        if (syncQueue.isEmpty()) {
            co_await _flushCheckoutFeeRemovalsIfNeeded();
            if (!alive)
                co_return;
            continue;
        }
        PendingCartSyncOp op = syncQueue.takeFirst();
        const int epoch = syncEpoch;
        // The operation has left the queue, so this key is what tells the merging code that the
        // line is on its way. Without it a removal made now would be taken for one of a line that
        // was never sent.
        inFlightLineKey = op.lineKey;
        try {
            co_await _flushCheckoutFeeRemovalsIfNeeded();
            if (!alive)
                co_return;
            QString orderId = co_await syncOrderId();
            if (!alive)
                co_return;
            // A reset while the fees went out emptied the cart this operation belonged to.
            if (epoch == syncEpoch) {
                // A quantity change or removal needs a row id. If a temporary line has none yet,
                // the server's cart is asked first; an add is exempt because it creates the row.
                if (op.lineKey < 0 && !resolvedTempIds.contains(op.lineKey) &&
                    op.action != CartSyncActionType::upsert && !orderId.isEmpty()) {
                    co_await _resolveTempCartIdsFromServer(orderId, op);
                    if (!alive)
                        co_return;
                }
                // The lookup above may just have bound the key. Key 812 then gives the row id
                // "812", while an unbound -3 gives none.
                op.lineKey = canonicalLineKey(op.lineKey);
                const std::optional<QString> serverId =
                    op.lineKey >= 1 ? std::optional<QString>(QString::number(op.lineKey)) : std::nullopt;
                const CartApiOutcome outcome = co_await _executeSingleSyncOp(serverId, op, orderId);
                if (!alive)
                    co_return;
                if (outcome.success) {
                    // Read again, because a first add may have created the order during the call.
                    orderId = co_await syncOrderId();
                    if (!alive)
                        co_return;
                    const qint64 key = op.lineKey;
                    // The extra lookup is made only if more operations wait for this line; they
                    // will need its row id, and otherwise the reload at the end is enough.
                    const bool moreForLine = hasKey(syncQueue, key) || pendingOpIndex(key) >= 0;
                    if (epoch == syncEpoch && key < 0 && !resolvedTempIds.contains(key) &&
                        !orderId.isEmpty() && moreForLine) {
                        co_await _resolveTempCartIdsFromServer(orderId, op);
                        if (!alive)
                            co_return;
                    }
                } else if (outcome.isNetworkError) {
                    // The repository has kept the call for the offline replay; the queue goes on.
                    networkFailed = true;
                    // After a reset the set belongs to the new cart, and the old line must not
                    // appear in it.
                    if (epoch == syncEpoch)
                        unsentLineKeys.insert(op.lineKey);
                } else {
                    rejected = true;
                    if (epoch == syncEpoch) {
                        // What is queued behind a refused operation builds on a change the server
                        // does not have, so it is dropped too. Both sides are compared in
                        // canonical form, as a binding may have renamed one of them.
                        const qint64 key = canonicalLineKey(op.lineKey);
                        syncQueue.removeIf([this, key](const PendingCartSyncOp &queued) {
                            return canonicalLineKey(queued.lineKey) == key;
                        });
                    }
                    auto &translator = kit::Translator::instance();
                    const QString message = outcome.message && !outcome.message->isEmpty()
                                                ? *outcome.message
                                                : translator.text(QStringLiteral("failed_to_update_cart"));
                    _showSafeSnackbar(translator.text(QStringLiteral("error")), message, rejectionRed);
                }
            }
        } catch (const std::exception &error) {
            if (!alive)
                co_return;
            qCWarning(lcOrder).noquote()
                << "Cart sync worker error for line " + QString::number(op.lineKey) + ": " + errorText(error);
            // An exception leaves it unknown what the server holds, so it counts as a network
            // failure and suppresses the reload below.
            networkFailed = true;
        }
        inFlightLineKey.reset();
    }
    // Lowered before the waits that follow, so that an edit arriving during the reload can start a
    // pass of its own.
    isSyncing = false;

    const QString orderId = co_await syncOrderId();
    if (!alive)
        co_return;
    // After a reset during the pass the cart it worked on is gone; there is nothing of it to reload.
    if (passEpoch == syncEpoch && !orderId.isEmpty() && _isNetworkAvailable() && !networkFailed &&
        !_hasPendingCartSync()) {
        // Reached only when nothing is waiting and no call failed on the network; a server cart
        // fetched earlier would lack those edits and undo them on screen.
        co_await fetchAndSyncCart(rejected, false);
        if (!alive)
            co_return;
    }
    // An operation that arrived during the reload started its own pass, which finishes the work.
    if (isSyncing)
        co_return;
    // Work that arrived during the waits gets a new pass. The waiters are not released here, that
    // pass does it.
    if (_isNetworkAvailable() && (!syncQueue.isEmpty() || pendingDeliveryRemoval || pendingDiscountRemoval)) {
        kit::spawn(_drainSyncQueue(), QStringLiteral("Cart sync worker error:"));
        co_return;
    }
    completeSyncIfIdle();
}

QCoro::Task<CartApiOutcome> OrderController::_executeSingleSyncOp(std::optional<QString> serverId,
                                                                  PendingCartSyncOp op, QString orderId) {
    const kit::Liveness alive(this);
    OrderRepository &repository = *m_orderRepository;
    const int epoch = syncEpoch;
    if (op.action == CartSyncActionType::remove) {
        // Without a row or an order there is nothing on the server to remove, so this counts as
        // done.
        if (!serverId || orderId.isEmpty())
            co_return CartApiOutcome{.success = true};
        const RepositoryCall<bool> call = co_await repository.removeCartItem(*serverId, orderId);
        co_return call.outcome;
    }
    // A quantity change without a row id does not stop here but falls through to the add call,
    // which needs no existing row.
    if (op.action == CartSyncActionType::setQty && serverId) {
        const RepositoryCall<bool> call =
            co_await repository.updateCartQty(*serverId, orderId, QString::number(op.quantity));
        co_return call.outcome;
    }
    AddToCartOptions options;
    if (!orderId.isEmpty())
        options.orderId = orderId;
    // With a row id the call names the line it changes; without one the field stays empty.
    options.listId = serverId;
    options.variationId = op.variationId;
    options.sku = op.sku;
    options.barcode = op.barcode;
    const RepositoryCall<std::optional<QString>> call = co_await repository.addToCart(
        op.addonIds, op.addonQtys, op.productId, op.quantity, op.specialRequest, options);
    if (!alive || !call.outcome.success)
        co_return call.outcome;
    // A reply to a cart that was reset meanwhile belongs to that old cart.
    if (epoch != syncEpoch)
        co_return call.outcome;
    const QString returned = call.result.value_or(QString());
    // For a cart without an order the reply to the first add carries the new order id. The plain
    // word SUCCESS is a confirmation and must not be stored as an id.
    if (!returned.isEmpty() && returned != QLatin1String("SUCCESS") && orderId.isEmpty()) {
        co_await _persistCurrentOrderId(returned);
        if (!alive)
            co_return call.outcome;
    }
    // The epoch is tested again, because storing the order id above was another wait in which a
    // reset may have happened. A row id of 0 or less is not accepted as a binding.
    if (epoch == syncEpoch && op.lineKey < 0 && call.outcome.cartItemId && *call.outcome.cartItemId > 0)
        _bindTempCartId(op.lineKey, *call.outcome.cartItemId);
    co_return call.outcome;
}

void OrderController::_bindTempCartId(qint64 tempId, qint64 serverRowId) {
    resolvedTempIds.insert(tempId, serverRowId);
    // From now on the line is known by its row: what still waits for it is renamed, so that later edits,
    // which carry the row id, meet it in the queue.
    for (PendingCartSyncOp &queued : syncQueue) {
        if (queued.lineKey == tempId)
            queued.lineKey = serverRowId;
    }
    for (PendingCartSyncOp &waiting : pendingOps) {
        if (waiting.lineKey == tempId)
            waiting.lineKey = serverRowId;
    }
    // The timer keeps running under the new key. Its id stays the same, and that id is what its
    // callback looks for.
    if (const auto timer = debounceTimers.constFind(tempId); timer != debounceTimers.cend()) {
        const kit::Scheduler::TimerId id = timer.value();
        debounceTimers.erase(timer);
        debounceTimers.insert(serverRowId, id);
    }
    if (inFlightLineKey == tempId)
        inFlightLineKey = serverRowId;
    // The visible line takes the row id as well, so edits made on it from now on carry that id.
    const QList<ProductModel> &lines = m_cartItems->items();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).cartItemId == tempId) {
            m_cartItems->replaceAt(i, lines.at(i).copyWith({.cartItemId = serverRowId}));
            _restoreCartQuantities();
            break;
        }
    }
}

QCoro::Task<void> OrderController::_persistCurrentOrderId(QString orderId) {
    // Memory comes first, so that the next operation already sees the id while the write is under
    // way. A failed write is logged and leaves the value in memory in force.
    setCurrentOrderId(orderId);
    try {
        co_await SharedPref::setCurrentOrderId(orderId);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Could not store current_order_id: " + errorText(error);
    }
}

QCoro::Task<void> OrderController::_flushCheckoutFeeRemovalsIfNeeded() {
    if (!pendingDeliveryRemoval && !pendingDiscountRemoval)
        co_return;
    const kit::Liveness alive(this);
    const QString orderId = co_await syncOrderId();
    if (!alive)
        co_return;
    if (orderId.isEmpty() || !_isNetworkAvailable()) {
        pendingDeliveryRemoval = false;
        pendingDiscountRemoval = false;
        co_return;
    }
    OrderRepository &repository = *m_orderRepository;
    if (pendingDeliveryRemoval) {
        // Lowered before the call, so a removal asked for while it is under way raises the flag
        // again and is not lost. A failure is logged and the removal is not tried again by itself.
        pendingDeliveryRemoval = false;
        try {
            co_await repository.applyDeliveryDetails(QString(), QStringLiteral("0.00"), 1, orderId);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote()
                << "Error silently clearing delivery details on server: " + errorText(error);
        }
        // The catch above may have run after the controller was destroyed, so this must be asked
        // before the next flag is read.
        if (!alive)
            co_return;
    }
    if (pendingDiscountRemoval) {
        pendingDiscountRemoval = false;
        try {
            co_await repository.removeDiscount(orderId);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote() << "Error silently removing discount on server: " + errorText(error);
        }
    }
}

void OrderController::_resetCartSyncState() {
    auto &scheduler = kit::Scheduler::current();
    for (const kit::Scheduler::TimerId timer : std::as_const(debounceTimers))
        scheduler.cancel(timer);
    debounceTimers.clear();
    pendingOps.clear();
    syncQueue.clear();
    resolvedTempIds.clear();
    unsentLineKeys.clear();
    inFlightLineKey.reset();
    pendingDeliveryRemoval = false;
    pendingDiscountRemoval = false;
    ++cartVersion;
    // A pass that is waiting for a reply is not stopped. It compares its epoch with this one
    // afterwards and leaves the new cart alone; isSyncing is left for that pass to lower.
    ++syncEpoch;
    // The operations the waiters were held for are gone, so they are let go here.
    if (syncCompleter && !syncCompleter->isSettled()) {
        const auto completer = syncCompleter;
        completer->settle();
    }
}
