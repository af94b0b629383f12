/*
 * Turns edits of cart lines into back-office calls that go out one at a time. An edit enters
 * through schedule, which holds it for a pause, or through enqueue; drainQueue empties the queue
 * both feed and hands each operation to sendOne. A new line has a negative key until a server row
 * is found for it, in the add's reply or by matching a loaded server cart, and bindTempId then
 * moves queue, timer and host to that row. The engine may be reset or destroyed during any
 * co_await, so code that resumes checks Liveness before touching members and compares m_epoch
 * before binding a line or adopting an order id.
 */
#include "features/order/controller/cart_sync_engine.h"

#include "core/platform/error_text.h"
#include "features/order/models/cart_line_variant.h"
#include "features/order/order_log.h"
#include "features/order/repository/order_repository.h"
#include "kit/task.h"

#include <algorithm>
#include <exception>
#include <functional>

CartSyncEngine::CartSyncEngine(CartSyncHost &host, OrderRepository &repository)
    : m_host(host)
    , m_repository(repository) {}

// The timer callbacks capture this engine, so none may be left running once it is gone.
CartSyncEngine::~CartSyncEngine() {
    auto &scheduler = kit::Scheduler::current();
    for (const kit::Scheduler::TimerId timer : std::as_const(m_debounceTimers))
        scheduler.cancel(timer);
}

// Stops the timer only. The operation it would have released is still waiting in the queue, and
// the caller has to merge or drop it.
void CartSyncEngine::cancelDebounce(qint64 lineKey) {
    if (const auto timer = m_debounceTimers.constFind(lineKey); timer != m_debounceTimers.cend()) {
        kit::Scheduler::current().cancel(timer.value());
        m_debounceTimers.erase(timer);
    }
}

// Each edit of a line restarts its pause: with edits at 0 ms and 200 ms the first timer is
// cancelled, and the merged operation is released once, at 500 ms.
void CartSyncEngine::schedule(PendingCartSyncOp op) {
    // The caller may still hold the temporary key of a line bound since. The canonical key makes
    // this edit meet the timer and the waiting operation of the same line.
    op.lineKey = m_queue.canonicalLineKey(op.lineKey);
    const qint64 key = op.lineKey;
    cancelDebounce(key);
    if (!m_queue.wait(std::move(op)))
        return;
    // The timer finds its line by its own id: a binding may have renamed the line's key meanwhile.
    auto timerId = std::make_shared<kit::Scheduler::TimerId>(kit::Scheduler::NoTimer);
    *timerId = kit::Scheduler::current().schedule(debounce, this, [this, timerId] {
        // The id sits in a shared cell because the scheduler returns it only after this lambda has
        // been built. If line -5 was bound to row 812 during the pause, its entry now stands under
        // 812 and a lookup of -5 would miss it.
        for (auto it = m_debounceTimers.cbegin(); it != m_debounceTimers.cend(); ++it) {
            if (it.value() != *timerId)
                continue;
            // Copied first, because the erase invalidates the iterator the key is read from.
            const qint64 due = it.key();
            m_debounceTimers.erase(it);
            std::optional<PendingCartSyncOp> ready = m_queue.takeWaiting(due);
            if (!ready)
                return;
            m_queue.coalesce(std::move(*ready));
            startWorkerIfNeeded();
            return;
        }
    });
    m_debounceTimers.insert(key, *timerId);
}

// Skips the pause. What still waited for the line is dropped and this operation takes its place,
// so the old timer must be cancelled too.
void CartSyncEngine::enqueue(PendingCartSyncOp op) {
    op.lineKey = m_queue.canonicalLineKey(op.lineKey);
    cancelDebounce(op.lineKey);
    m_queue.dropWaiting(op.lineKey);
    m_queue.coalesce(std::move(op));
    startWorkerIfNeeded();
}

// The operation being sent has already been taken from the queue, so m_isSyncing is what keeps the
// answer true during its call. Unsent lines are not consulted here; hasUnsentLines answers for
// them.
bool CartSyncEngine::hasPendingSync() const {
    return !m_debounceTimers.isEmpty() || !m_queue.waiting().empty() || !m_queue.queued().isEmpty() ||
           m_isSyncing || m_pendingDeliveryRemoval || m_pendingDiscountRemoval;
}

void CartSyncEngine::completeIfIdle() {
    if (!m_completer || m_completer->isSettled() || m_isSyncing)
        return;
    // Offline nothing more can be sent: the waiters go on, and the queue waits for the network.
    if (m_host.isNetworkAvailable() && hasPendingSync())
        return;
    // The copy keeps the wait object alive through settle, even if a resumed waiter starts new
    // work and so replaces m_completer.
    const auto completer = m_completer;
    completer->settle();
}

// New work needs an unsettled wait object, while earlier waiters keep their own pointer to the old
// one. During a running pass nothing is spawned, since its loop looks at the queue again after
// each operation.
void CartSyncEngine::startWorkerIfNeeded() {
    if (!m_completer || m_completer->isSettled())
        m_completer = std::make_shared<kit::SignalWait>();
    if (!m_isSyncing)
        kit::spawn(drainQueue(), QStringLiteral("Cart sync worker error:"));
}

// A pass has three stages: the loop sends operations, the server cart is reloaded if every call
// got an answer, and then either another pass starts or the waiters are released. A refused
// operation still allows the reload; a network failure or an exception does not.
QCoro::Task<void> CartSyncEngine::drainQueue() {
    if (m_isSyncing)
        co_return;
    const kit::Liveness alive(this);
    m_isSyncing = true;
    const int passEpoch = m_epoch;
    bool rejected = false;
    bool networkFailed = false;
    while (!m_queue.queued().isEmpty() || m_pendingDeliveryRemoval || m_pendingDiscountRemoval) {
        // Offline the queue keeps its operations for the return of the network.
        if (!m_host.isNetworkAvailable())
            break;
        // With only a removal flagged there is no operation to carry it, so it is flushed alone.
        // The flush lowers the flags before it sends, which keeps this loop from repeating a
        // removal that failed.
        if (m_queue.queued().isEmpty()) {
            co_await flushFeeRemovalsIfNeeded();
            if (!alive)
                co_return;
            continue;
        }
        PendingCartSyncOp op = *m_queue.takeNext();
        // Taken for each operation, not once for the pass: what is queued after a reset belongs to
        // the new cart and is handled in full by the same pass.
        const int epoch = m_epoch;
        try {
            co_await flushFeeRemovalsIfNeeded();
            if (!alive)
                co_return;
            QString orderId = co_await m_host.syncOrderId();
            if (!alive)
                co_return;
            // A reset while the fees went out emptied the cart this operation belonged to.
            if (epoch == m_epoch) {
                // A removal or a quantity change has to name its server row, which may exist
                // although its id is not known here. An upsert needs no lookup because it can
                // create the row.
                if (op.lineKey < 0 && !m_queue.bindingOf(op.lineKey) &&
                    op.action != CartSyncActionType::upsert && !orderId.isEmpty()) {
                    co_await resolveTempIdsFromServer(orderId, op);
                    if (!alive)
                        co_return;
                }
                // The lookup may just have bound the key: -3 bound to row 540 becomes 540 and is
                // sent with the id "540". A key that stays negative gives no id, which sendOne
                // handles by action.
                op.lineKey = m_queue.canonicalLineKey(op.lineKey);
                const std::optional<QString> serverId =
                    op.lineKey >= 1 ? std::optional<QString>(QString::number(op.lineKey)) : std::nullopt;
                const CartApiOutcome outcome = co_await sendOne(serverId, op, orderId);
                if (!alive)
                    co_return;
                if (outcome.success) {
                    // Read again, because the first add of a cart may just have brought the order
                    // id.
                    orderId = co_await m_host.syncOrderId();
                    if (!alive)
                        co_return;
                    const qint64 key = op.lineKey;
                    // The add succeeded but its reply bound no row. Further work for the line
                    // would then go out without a row and could add it twice, so the row is looked
                    // up now; with no such work the lookup is spared.
                    const bool moreForLine = m_queue.hasQueued(key) || m_queue.hasWaiting(key);
                    if (epoch == m_epoch && key < 0 && !m_queue.bindingOf(key) && !orderId.isEmpty() &&
                        moreForLine) {
                        co_await resolveTempIdsFromServer(orderId, op);
                        if (!alive)
                            co_return;
                    }
                } else if (outcome.isNetworkError) {
                    // The repository has kept the call for the offline replay; the queue goes on.
                    networkFailed = true;
                    if (epoch == m_epoch) {
                        m_queue.markUnsent(op);
                        m_host.callKeptForReplay();
                    }
                } else {
                    // The back office has answered and refused, so the operations still queued for
                    // this line are dropped with it. The flag is passed on to the reload of the
                    // server cart.
                    rejected = true;
                    if (epoch == m_epoch)
                        m_queue.dropQueued(op.lineKey);
                    m_host.showSyncRefusal(outcome.message.value_or(QString()));
                }
            }
        } catch (const std::exception &error) {
            if (!alive)
                co_return;
            qCWarning(lcOrder).noquote()
                << "Cart sync worker error for line " + QString::number(op.lineKey) + ": " + errorText(error);
            // Whether the call took effect is unknown, so the reload at the end of the pass is
            // skipped.
            networkFailed = true;
        }
        // Reached after success, refusal, failure and a reset alike; only the engine's destruction
        // leaves the loop body earlier once an operation has been taken.
        m_queue.endInFlight();
    }
    // Lowered before the check below, because hasPendingSync counts it: left true, the reload
    // would never run.
    m_isSyncing = false;

    const QString orderId = co_await m_host.syncOrderId();
    if (!alive)
        co_return;
    // After a reset during the pass the cart it worked on is gone; there is nothing of it to reload.
    if (passEpoch == m_epoch && !orderId.isEmpty() && m_host.isNetworkAvailable() && !networkFailed &&
        !hasPendingSync()) {
        co_await m_host.reloadServerCart(rejected);
        if (!alive)
            co_return;
    }
    // An operation that arrived during the reload started its own pass, which finishes the work.
    if (m_isSyncing)
        co_return;
    // The loop may have stopped for want of a network that has returned since, and a fee removal
    // requested during the reload raises a flag without starting a worker. Nothing else here would
    // pick up that work.
    if (m_host.isNetworkAvailable() &&
        (!m_queue.queued().isEmpty() || m_pendingDeliveryRemoval || m_pendingDiscountRemoval)) {
        kit::spawn(drainQueue(), QStringLiteral("Cart sync worker error:"));
        co_return;
    }
    completeIfIdle();
}

// Maps the operation to one of three calls. A removal without a row or an order counts as done, as
// there is nothing to name to the back office. A quantity change with a row is an update; without
// one it goes out as an add with the line's full details. An upsert is an add too, and names its
// row in listId when it has one.
QCoro::Task<CartApiOutcome> CartSyncEngine::sendOne(std::optional<QString> serverId, PendingCartSyncOp op,
                                                    QString orderId) {
    const kit::Liveness alive(this);
    const int epoch = m_epoch;
    if (op.action == CartSyncActionType::remove) {
        if (!serverId || orderId.isEmpty())
            co_return CartApiOutcome{.success = true};
        const RepositoryCall<bool> call = co_await m_repository.removeCartItem(*serverId, orderId);
        co_return call.outcome;
    }
    if (op.action == CartSyncActionType::setQty && serverId) {
        const RepositoryCall<bool> call =
            co_await m_repository.updateCartQty(*serverId, orderId, QString::number(op.quantity));
        co_return call.outcome;
    }
    AddToCartOptions options;
    if (!orderId.isEmpty())
        options.orderId = orderId;
    options.listId = serverId;
    options.variationId = op.variationId;
    options.sku = op.sku;
    options.barcode = op.barcode;
    const RepositoryCall<std::optional<QString>> call = co_await m_repository.addToCart(
        op.addonIds, op.addonQtys, op.productId, op.quantity, op.specialRequest, options);
    if (!alive || !call.outcome.success)
        co_return call.outcome;
    // A reply to a cart that was reset meanwhile belongs to that old cart.
    if (epoch != m_epoch)
        co_return call.outcome;
    // The reply is either the plain word SUCCESS or an order id. It is adopted only if the call
    // went out without an order: a returned "77" opens order 77 then, and is ignored when an order
    // was already given.
    const QString returned = call.result.value_or(QString());
    if (!returned.isEmpty() && returned != QLatin1String("SUCCESS") && orderId.isEmpty()) {
        co_await m_host.adoptOrderId(returned);
        if (!alive)
            co_return call.outcome;
    }
    // The epoch is compared again because adopting the order id was another chance for a reset.
    // With key -2 and a returned row 910 the line is bound at once, which spares drainQueue the
    // lookup.
    if (epoch == m_epoch && op.lineKey < 0 && call.outcome.cartItemId && *call.outcome.cartItemId > 0)
        bindTempId(op.lineKey, *call.outcome.cartItemId);
    co_return call.outcome;
}

// The running timer is not restarted; its entry only moves to the new key, so the pause ends when
// it would have. The host is told last, when queue and timers already know the line by its row.
void CartSyncEngine::bindTempId(qint64 tempId, qint64 serverRowId) {
    m_queue.bind(tempId, serverRowId);
    if (const auto timer = m_debounceTimers.constFind(tempId); timer != m_debounceTimers.cend()) {
        const kit::Scheduler::TimerId id = timer.value();
        m_debounceTimers.erase(timer);
        m_debounceTimers.insert(serverRowId, id);
    }
    m_host.lineBound(tempId, serverRowId);
}

// Failures of either removal are logged and not passed on, so that they do not hold up the line
// edits behind them.
QCoro::Task<void> CartSyncEngine::flushFeeRemovalsIfNeeded() {
    if (!m_pendingDeliveryRemoval && !m_pendingDiscountRemoval)
        co_return;
    const kit::Liveness alive(this);
    const QString orderId = co_await m_host.syncOrderId();
    if (!alive)
        co_return;
    // Both requests are dropped here, not postponed, so drainQueue finds no flag raised and does
    // not loop on them.
    if (orderId.isEmpty() || !m_host.isNetworkAvailable()) {
        m_pendingDeliveryRemoval = false;
        m_pendingDiscountRemoval = false;
        co_return;
    }
    if (m_pendingDeliveryRemoval) {
        // Lowered before the call, so that a request made while it runs raises the flag anew and
        // is not wiped out when this one ends.
        m_pendingDeliveryRemoval = false;
        try {
            co_await m_repository.applyDeliveryDetails(QString(), QStringLiteral("0.00"), 1, orderId);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote()
                << "Error silently clearing delivery details on server: " + errorText(error);
        }
        if (!alive)
            co_return;
    }
    if (m_pendingDiscountRemoval) {
        m_pendingDiscountRemoval = false;
        try {
            co_await m_repository.removeDiscount(orderId);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote() << "Error silently removing discount on server: " + errorText(error);
        }
    }
}

// A running pass is not stopped and m_isSyncing stays as it is. The pass learns of the reset from
// m_epoch and goes on with whatever is queued for the new cart.
void CartSyncEngine::reset() {
    auto &scheduler = kit::Scheduler::current();
    for (const kit::Scheduler::TimerId timer : std::as_const(m_debounceTimers))
        scheduler.cancel(timer);
    m_debounceTimers.clear();
    m_queue.clear();
    m_pendingDeliveryRemoval = false;
    m_pendingDiscountRemoval = false;
    ++m_cartVersion;
    ++m_epoch;
    if (m_completer && !m_completer->isSettled()) {
        const auto completer = m_completer;
        completer->settle();
    }
}

QCoro::Task<void> CartSyncEngine::ensureSynced() {
    const kit::Liveness alive(this);
    // Pauses are cut short: an edit 100 ms into its 300 ms goes to the queue now, so the barrier
    // covers it too.
    if (!m_debounceTimers.isEmpty() || !m_queue.waiting().empty()) {
        auto &scheduler = kit::Scheduler::current();
        for (const kit::Scheduler::TimerId timer : std::as_const(m_debounceTimers))
            scheduler.cancel(timer);
        m_debounceTimers.clear();
        m_queue.releaseAllWaiting();
    }
    const bool work =
        !m_queue.queued().isEmpty() || m_isSyncing || m_pendingDeliveryRemoval || m_pendingDiscountRemoval;
    // Offline nothing can be sent: the queue keeps its operations for the return of the network.
    if (work && m_host.isNetworkAvailable()) {
        // Needed even while a pass runs, because it also guarantees an unsettled wait object:
        // after a reset the old one is already settled and would not cover the present work.
        startWorkerIfNeeded();
        const std::shared_ptr<kit::SignalWait> completer = m_completer;
        co_await completer->wait(std::chrono::milliseconds(-1));
        if (!alive)
            co_return;
    }
}

QCoro::Task<void> CartSyncEngine::settleUnsentLines(QString orderId, QSet<qint64> lineKeys) {
    // Keys that no longer count as unsent are left out, so a second call for the same lines does
    // nothing.
    const QSet<qint64> settling = m_queue.stillUnsent(lineKeys);
    if (settling.isEmpty())
        co_return;
    const kit::Liveness alive(this);
    const int epoch = m_epoch;
    // A new line has to find its row before its held edits go out, or they could add it a second
    // time. Positive keys name their row already, so the server cart is not loaded for them alone.
    const bool newLines = std::any_of(settling.cbegin(), settling.cend(), [](qint64 key) { return key < 0; });
    if (newLines && !orderId.isEmpty()) {
        const std::optional<CartResponseModel> cart = co_await m_repository.loadCart(orderId);
        if (!alive || epoch != m_epoch)
            co_return;
        // Without the server cart nothing is known of the lines yet: they wait for the next try.
        if (!cart)
            co_return;
        bindUnsentLines(cart->cartItems, m_queue.stillUnsent(settling));
    }
    // Comes after the binding, so that held operations can go out with the rows just found. New
    // lines that matched no row are released as well.
    m_queue.releaseUnsent(settling);
    if (!m_queue.queued().isEmpty())
        startWorkerIfNeeded();
}

namespace {

// The line's own id wins, and the selected variation is asked only when that id is absent. An id
// of 0 counts as present here; matchServerRow treats it like none.
std::optional<qint64> variationIdOfLine(const ProductModel &line) {
    if (line.variationId)
        return line.variationId;
    if (line.selectedVariation)
        return line.selectedVariation->variationId;
    return std::nullopt;
}

QString skuOfLine(const ProductModel &line) {
    if (line.variationSku)
        return *line.variationSku;
    if (line.selectedVariation)
        return line.selectedVariation->sku;
    return {};
}

// Splitting an empty string would give one empty entry, which is not the same as no add-ons;
// "12,15" gives two entries.
QStringList splitEntries(const std::optional<QString> &joined) {
    if (!joined || joined->isEmpty())
        return {};
    return joined->split(QLatin1Char(','));
}

} // namespace

QCoro::Task<void> CartSyncEngine::resolveTempIdsFromServer(QString orderId, PendingCartSyncOp op) {
    const kit::Liveness alive(this);
    try {
        const int epoch = m_epoch;
        const std::optional<CartResponseModel> cart = co_await m_repository.loadCart(orderId);
        if (!alive || !cart || epoch != m_epoch)
            co_return;
        // Grows with each match below, so two like lines cannot be bound to the same row.
        QSet<qint64> claimed = claimedRows();
        // Copied, because bindTempId reports to the host, which may change its lines while this
        // loop walks them.
        const QList<ProductModel> lines = m_host.cartLines();
        for (const ProductModel &line : lines) {
            if (!line.cartItemId || *line.cartItemId >= 0 || m_queue.bindingOf(*line.cartItemId))
                continue;
            const auto match = matchOfLine(line, cart->cartItems, claimed);
            if (!match || !match->cartItemId || *match->cartItemId <= 0)
                continue;
            claimed.insert(*match->cartItemId);
            bindTempId(*line.cartItemId, *match->cartItemId);
        }
        if (op.lineKey < 0 && !m_queue.bindingOf(op.lineKey)) {
            // The line may have left the cart already; its operation still needs its row.
            const auto match = matchOfOperation(op, cart->cartItems, claimed);
            if (match && match->cartItemId && *match->cartItemId > 0)
                bindTempId(op.lineKey, *match->cartItemId);
        }
    } catch (const std::exception &error) {
        // Keys not bound by now stay temporary, and the caller goes on with the operation as it
        // stands.
        qCWarning(lcOrder).noquote() << "Error resolving temp cart IDs: " + errorText(error);
    }
}

// Keeps a new line from taking over another line's row: with the same product shown as row 31 and
// as -4, row 31 is claimed and -4 has to find a different one.
QSet<qint64> CartSyncEngine::claimedRows() const {
    // A row an operation is about, its removal included, belongs to that operation's line.
    QSet<qint64> claimed = m_queue.rowsInUse();
    for (const qint64 row : m_queue.bindings())
        claimed.insert(row);
    for (const ProductModel &line : m_host.cartLines()) {
        if (line.cartItemId && *line.cartItemId > 0)
            claimed.insert(*line.cartItemId);
    }
    return claimed;
}

std::optional<ProductModel> CartSyncEngine::matchOfLine(const ProductModel &line,
                                                        const QList<ProductModel> &serverLines,
                                                        const QSet<qint64> &claimed) {
    return matchServerRow(line.selectedAddonIds.value_or(QStringList()),
                          line.selectedAddonQtys.value_or(QStringList()), line.id, serverLines,
                          skuOfLine(line), line.specialRequest.value_or(QString()), claimed,
                          variationIdOfLine(line));
}

std::optional<ProductModel> CartSyncEngine::matchOfOperation(const PendingCartSyncOp &op,
                                                             const QList<ProductModel> &serverLines,
                                                             const QSet<qint64> &claimed) {
    return matchServerRow(splitEntries(op.addonIds), splitEntries(op.addonQtys), op.productId, serverLines,
                          op.sku.value_or(QString()), op.specialRequest.value_or(QString()), claimed,
                          op.variationId);
}

void CartSyncEngine::bindUnsentLines(const QList<ProductModel> &serverLines, const QSet<qint64> &lineKeys) {
    QSet<qint64> claimed = claimedRows();
    QList<qint64> keys(lineKeys.cbegin(), lineKeys.cend());
    // A set has no fixed order, but like lines compete for like rows and the first one takes the
    // first free row. Sorting downwards handles -1 before -2 and -2 before -3 every time.
    std::sort(keys.begin(), keys.end(), std::greater<>());
    for (const qint64 key : std::as_const(keys)) {
        if (key >= 0)
            continue;
        std::optional<ProductModel> match;
        // Fetched again for each key, since the binding of the previous one may have changed the
        // host's lines.
        const QList<ProductModel> &lines = m_host.cartLines();
        const auto shown = std::find_if(lines.cbegin(), lines.cend(),
                                        [key](const ProductModel &line) { return line.cartItemId == key; });
        if (shown != lines.cend()) {
            match = matchOfLine(*shown, serverLines, claimed);
        } else if (const std::optional<PendingCartSyncOp> latest = m_queue.latestOf(key)) {
            // The line has left the screen; its removal, held or still waiting, describes it.
            match = matchOfOperation(*latest, serverLines, claimed);
        }
        if (!match || !match->cartItemId || *match->cartItemId <= 0)
            continue;
        claimed.insert(*match->cartItemId);
        bindTempId(key, *match->cartItemId);
    }
}

// Tries three rules from strict to loose, each over the server's order of rows, and takes the
// first hit. No result means that the product has no unclaimed row at all.
std::optional<ProductModel> CartSyncEngine::matchServerRow(const QStringList &addonIds,
                                                           const QStringList &addonQtys, qint64 productId,
                                                           const QList<ProductModel> &serverLines,
                                                           const QString &sku, const QString &note,
                                                           const QSet<qint64> &claimed,
                                                           std::optional<qint64> variationId) {
    QList<const ProductModel *> candidates;
    for (const ProductModel &line : serverLines) {
        if (line.id == productId && line.cartItemId && *line.cartItemId > 0 &&
            !claimed.contains(*line.cartItemId))
            candidates.append(&line);
    }
    // No variation and an id of 0 are treated alike on both sides, so a plain line agrees only
    // with a plain row.
    const qint64 localVariation = variationId.value_or(0);
    for (const ProductModel *candidate : std::as_const(candidates)) {
        const qint64 theirVariation = variationIdOfLine(*candidate).value_or(0);
        const QString theirSku = skuOfLine(*candidate);
        bool variationAgrees = false;
        if (localVariation < 1)
            variationAgrees = theirVariation == 0;
        else if (localVariation == theirVariation)
            variationAgrees = true;
        else
            variationAgrees =
                !sku.isEmpty() && !theirSku.isEmpty() && sku.compare(theirSku, Qt::CaseInsensitive) == 0;
        // Differing ids can still agree by SKU: local 7 with "tee-m" and server 9 with "TEE-M"
        // pass, while an empty SKU on either side does not. Add-ons and note must match as well.
        if (variationAgrees && isSameCartVariant(*candidate, productId, addonIds, addonQtys, note))
            return *candidate;
    }
    // Drops the demand on add-ons and note, so a row whose note differs from the local one is
    // still found by its variation id.
    if (localVariation >= 1) {
        for (const ProductModel *candidate : std::as_const(candidates)) {
            if (variationIdOfLine(*candidate).value_or(0) == localVariation)
                return *candidate;
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // The last resort looks at the product alone: a line of variation 7 gets a free row of
    // variation 9 if no better one exists.
    return *candidates.first();
}
