/*
 * Brings the back office's cart onto the screen without losing local edits, and sends what was
 * kept offline once the network returns. A cart that was read replaces the lines only while
 * nothing is unsent and the order was not reset; unless forced, a pending sync or a newer local
 * version stops it too. Reconnecting sends the edits first, then replays the stored cart calls and
 * orders, and only then reads the cart again. If work is still kept after that, a timer starts
 * another run. The coroutines check that this object still exists after a wait before they use its
 * members.
 */
#include "features/order/controller/cart_reconciler.h"

#include "features/order/controller/cart_reconciler_host.h"
#include "features/order/controller/cart_sync_engine.h"
#include "features/order/controller/line_sync_op.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/models/catalog_cache.h"
#include "features/order/repository/order_repository.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/services/connectivity_service.h"
#include "core/services/garment_cart_access.h"
#include "core/services/order_history_refresher.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/order_log.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <algorithm>
#include <exception>

CartReconciler::CartReconciler(CartReconcilerHost &host, OrderRepository &repository, CartSyncEngine &sync,
                               ProductListModel &lines, CatalogCache &cache)
    : m_host(host)
    , m_repository(repository)
    , m_sync(sync)
    , m_lines(lines)
    , m_catalogCache(cache) {}

// `force` overrides pending syncs and newer local edits, but not unsent lines or a reset.
// `skipRestore` leaves the catalogue cards as they are.
QCoro::Task<void> CartReconciler::fetchAndSyncCart(bool force, bool skipRestore) {
    const kit::Liveness alive(this);
    const QString orderId = co_await m_host._readCurrentOrderId();
    if (!alive)
        co_return;
    m_host.setCurrentOrderId(orderId);
    if (orderId.isEmpty())
        co_return;
    // Lines waiting in the offline table are not in the server cart yet: it would hide them.
    const CartSyncEngine &sync = m_sync;
    if (sync.hasUnsentLines() || (!force && sync.hasPendingSync()))
        co_return;
    // Both are taken before the read, so showServerCart can tell whether an edit or a reset
    // happened while the answer was on its way.
    const int version = sync.cartVersion();
    const int epoch = sync.epoch();
    const CartRead read = co_await m_repository.readCart(orderId);
    if (!alive)
        co_return;
    // An error answer is never an empty cart: the lines on screen stay.
    if (!read.cart) {
        // The lines move only if the order reported unknown is still the open one; after a reset
        // or a change of order they belong elsewhere.
        if (read.orderUnknown && epoch == sync.epoch() && orderId == m_host.currentOrderId())
            keepLinesInNewOrder(orderId);
        co_return;
    }
    co_await showServerCart(*read.cart, version, epoch, force, skipRestore);
}

// Leaves the current order in place unless the other one's cart could be read: its id is stored
// only after that.
QCoro::Task<CartReconciler::Opening> CartReconciler::openOrder(QString orderId) {
    const kit::Liveness alive(this);
    // The edits of the cart on screen go to its own order first; lines still waiting offline could
    // reach the other order only.
    co_await ensureCartSynced();
    if (!alive || m_sync.hasUnsentLines())
        co_return Opening::notRead;
    auto reading = m_repository.readCart(orderId);
    const CartRead read = co_await std::move(reading);
    if (!alive)
        co_return Opening::notRead;
    if (!read.cart)
        co_return read.orderUnknown ? Opening::orderUnknown : Opening::notRead;
    auto storing = m_host._persistCurrentOrderId(orderId);
    co_await std::move(storing);
    if (!alive)
        co_return Opening::notRead;
    // Version and epoch are taken now, not before the read. With force on, only a reset or an
    // unsent line from here on keeps the cart from being shown.
    co_await showServerCart(*read.cart, m_sync.cartVersion(), m_sync.epoch(), true, false);
    co_return Opening::opened;
}

// The cart is taken by value, so it stays valid while the product reads below suspend this
// coroutine.
QCoro::Task<void> CartReconciler::showServerCart(CartResponseModel cart, int version, int epoch, bool force,
                                                 bool skipRestore) {
    const kit::Liveness alive(this);
    const CartSyncEngine &sync = m_sync;
    // Looks at the queue anew each time it is called, which is why it can serve both before and
    // after the product reads.
    const auto stale = [&] { return sync.cartVersion() != version || sync.hasPendingSync(); };
    // A cart of an order that was reset meanwhile is not this cart's.
    if (epoch != sync.epoch() || sync.hasUnsentLines() || (!force && stale()))
        co_return;
    for (const ProductModel &line : cart.cartItems) {
        const ProductModel *cached = m_catalogCache.find(line.id);
        // A cached copy without variations and without a known quantity is read again, as is a
        // product not cached at all.
        const bool thin = cached && cached->variations.isEmpty() && !cached->quantity;
        if (cached && !thin)
            continue;
        try {
            const std::optional<ProductModel> stored = co_await m_repository.getProductById(line.id);
            if (!alive)
                co_return;
            if (stored)
                m_catalogCache.insert(line.id, *stored);
        } catch (const std::exception &error) {
            if (!alive)
                co_return;
            // A product that cannot be read does not hold the cart back; its line is shown all the
            // same.
            qCWarning(lcOrder).noquote()
                << "Could not read product " + QString::number(line.id) + ": " + errorText(error);
        }
    }
    // Asked again because the reads above may have waited, and an edit made in that time would be
    // overwritten by the lines set below.
    if (epoch != sync.epoch() || sync.hasUnsentLines() || (!force && stale()))
        co_return;

    m_sync.keepBindingsInUse();
    m_lines.setItems(cart.cartItems);
    m_host.showServerTotals(cart);
    if (!skipRestore)
        m_host._restoreCartQuantities();
}

void CartReconciler::keepLinesInNewOrder(const QString &lostOrderId) {
    qCWarning(lcOrder).noquote() << "The back office no longer has order " + lostOrderId +
                                        "; its lines go into a new order.";
    // A copy, so the lines stay at hand while the sync state and the list are renewed.
    const QList<ProductModel> lines = m_lines.items();
    // Comes before the new ids are given out, so these belong to the fresh state and not to the
    // lost order.
    m_sync.reset();
    m_host.setCurrentOrderId(QString());
    kit::spawn(m_host._persistCurrentOrderId(QString()), QStringLiteral("Storing current_order_id failed: "));
    // An empty cart has nothing to carry over, so the cashier gets no notice; the lost order id is
    // dropped all the same.
    if (lines.isEmpty())
        return;
    QList<ProductModel> renewed;
    renewed.reserve(lines.size());
    // The old keys belong to the lost order, so each line gets a temporary one and is sent as a
    // new row with its full quantity.
    for (const ProductModel &line : lines)
        renewed.append(line.copyWith({.cartItemId = m_sync.allocateTempId()}));
    m_lines.setItems(renewed);
    // The first add opens the new order; the others follow it into that order.
    for (const ProductModel &line : std::as_const(renewed))
        m_sync.enqueue(
            lineSyncOp(line, *line.cartItemId, CartSyncActionType::upsert, line.cartQuantity, true));
    const auto &translator = kit::Translator::instance();
    m_host._showSafeSnackbar(
        translator.text(QStringLiteral("error")),
        translator.text(QStringLiteral("order_kept_in_new_order"), {{QStringLiteral("order"), lostOrderId}}),
        order_notice_colors::offline);
}

// Waits for the engine's own queue first, then for the garment queue.
QCoro::Task<void> CartReconciler::ensureCartSynced() {
    const kit::Liveness alive(this);
    co_await m_sync.ensureSynced();
    if (!alive)
        co_return;
    // The garment mirror sends scanned units to the same back-office cart through its own queue; a
    // garment catalogue not made yet has none to wait for.
    if (GarmentCartAccess *garments = kit::Registry::instance().existingImplementation<GarmentCartAccess>())
        co_await garments->ensureCartSynced();
}

// Lets one run go at a time. A call during a run only leaves a mark and returns at once, and three
// such calls lead to one further run, not three.
QCoro::Task<void> CartReconciler::onConnectionRestored() {
    if (m_reconnectRunning) {
        m_reconnectAgain = true;
        co_return;
    }
    const kit::Liveness alive(this);
    m_reconnectRunning = true;
    do {
        // Cleared before the run starts, so a call that arrives during it is not lost.
        m_reconnectAgain = false;
        co_await runConnectionRestored();
        if (!alive)
            co_return;
    } while (m_reconnectAgain);
    // Cleared before the follow-up, so a call that comes while the queues are being read starts a
    // run of its own.
    m_reconnectRunning = false;
    co_await followUpKeptWork();
}

void CartReconciler::callKeptForReplay() {
    const ConnectivityService *connectivity = ConnectivityService::to();
    // A call that got no answer at all leaves the back office unreachable, and its return replays.
    if (connectivity && connectivity->isOnline())
        scheduleRetryReplay();
}

// Decides after a run whether another is needed: kept work leads to the timer, empty queues stop
// it.
QCoro::Task<void> CartReconciler::followUpKeptWork() {
    const kit::Liveness alive(this);
    bool kept = false;
    // If the queues cannot be read, the timer and its pause stay as they are, since it is unknown
    // whether work is left.
    try {
        kept = co_await DatabaseHelper::instance().hasPendingOfflineWork();
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcOrder).noquote() << "Could not read the offline queues: " + errorText(error);
        co_return;
    }
    if (!alive)
        co_return;
    if (kept) {
        callKeptForReplay();
        co_return;
    }
    cancelRetryReplay();
    // Back to the first pause, so the next trouble is retried soon and not after the long wait
    // reached before.
    m_retryReplayPause = firstRetryReplayPause;
}

void CartReconciler::cancelRetryReplay() {
    kit::Scheduler::current().cancel(m_retryReplayTimer);
    m_retryReplayTimer = kit::Scheduler::NoTimer;
}

void CartReconciler::scheduleRetryReplay() {
    auto &scheduler = kit::Scheduler::current();
    // A timer already waiting is left alone, so repeated calls neither put the replay off nor
    // lengthen the pause.
    if (scheduler.isPending(m_retryReplayTimer))
        return;
    m_retryReplayTimer = scheduler.schedule(m_retryReplayPause, this, [this] {
        // Forgotten before the run begins, as this timer has fired; the follow-up of that run can
        // then set the next one.
        m_retryReplayTimer = kit::Scheduler::NoTimer;
        kit::spawn(onConnectionRestored(), QStringLiteral("Sync error after a try-again answer:"));
    });
    // Prepares the next wait: a first pause p is followed by 2p, then 4p, until
    // longestRetryReplayPause caps it.
    m_retryReplayPause = std::min(m_retryReplayPause * 2, longestRetryReplayPause);
}

// The steps depend on their order. An error skips the ones after it and is logged here, so
// onConnectionRestored still reaches its follow-up.
QCoro::Task<void> CartReconciler::runConnectionRestored() {
    const kit::Liveness alive(this);
    qCInfo(lcOrder).noquote() << QStringLiteral("🔄 Connection restored — starting sync...");
    try {
        // The edits made while offline go first, so that no reload of the server cart can undo them.
        co_await ensureCartSynced();
        if (!alive)
            co_return;
        // The lines unsent now have their calls in the table the replay reads; a call that gets no
        // answer from here on may not be replayed by this run.
        const QSet<qint64> unsentBeforeReplay = m_sync.queue().unsentLineKeys();
        co_await m_repository.syncOfflineCart();
        if (!alive)
            co_return;
        // Lines can still be unsent after the replay. While the table holds calls for this order
        // they wait for a later one; with none left, they are settled here.
        if (m_sync.hasUnsentLines()) {
            const bool waiting = co_await m_repository.cartHasQueuedCalls(m_host.currentOrderId());
            if (!alive)
                co_return;
            if (!waiting) {
                const QString orderId = co_await m_host.syncOrderId();
                if (!alive)
                    co_return;
                // Limited to the lines that were unsent before the replay, because a line that
                // became unsent during it may have a call this run did not read.
                auto settling = m_sync.settleUnsentLines(orderId, unsentBeforeReplay);
                co_await std::move(settling);
                if (!alive)
                    co_return;
                // The cart read further down is not forced and gives up while a sync is pending,
                // so the queue is waited for once more.
                co_await ensureCartSynced();
                if (!alive)
                    co_return;
            }
        }
        co_await m_repository.syncOfflineOrders();
        if (!alive)
            co_return;
        co_await m_host.reloadCheckoutSources();
        if (!alive)
            co_return;
        if (!m_host.currentOrderId().isEmpty()) {
            co_await fetchAndSyncCart(false, false);
            if (!alive)
                co_return;
        }
        qCInfo(lcOrder).noquote() << QStringLiteral("✅ Sync complete");
        // The history refresh is started without waiting for it, so it does not delay the end of
        // the run.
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
