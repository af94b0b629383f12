#pragma once

#include "features/order/controller/cart_sync_host.h"
#include "features/order/controller/cart_sync_queue.h"
#include "features/order/controller/pending_cart_sync_op.h"
#include "features/order/models/cart_api_outcome.h"
#include "features/order/models/product_model.h"
#include "kit/scheduler.h"
#include "kit/signal_wait.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class OrderRepository;

// Keeps the back-office cart in step with the cart on screen. Each line edit is recorded as one
// operation: a quantity edit waits for its line's pause and merges with the line's next edits, a
// removal or a line with choices goes to the queue at once. One worker sends the queue in order, one
// call at a time, binds a new line's temporary key to the row its add created, then reloads the
// server cart. Nothing is sent while the network is down; the queue waits for its return.
class CartSyncEngine : public QObject {
    Q_OBJECT
public:
    // Quantity edits of one line are sent after this pause of the line, merged.
    static constexpr std::chrono::milliseconds debounce{300};

    CartSyncEngine(CartSyncHost &host, OrderRepository &repository);
    ~CartSyncEngine() override;

    // --- recording
    // The operation waits for its line's pause, merged with the line's later edits.
    void schedule(PendingCartSyncOp op);
    // The operation goes to the queue now, with what waited for its line.
    void enqueue(PendingCartSyncOp op);
    // The delivery details / the discount must be removed on the back office, before the next edit.
    void requestDeliveryRemoval() { m_pendingDeliveryRemoval = true; }
    void requestDiscountRemoval() { m_pendingDiscountRemoval = true; }
    bool isDeliveryRemovalPending() const { return m_pendingDeliveryRemoval; }
    bool isDiscountRemovalPending() const { return m_pendingDiscountRemoval; }

    // --- line keys
    qint64 allocateTempId() { return m_queue.allocateTempId(); }
    qint64 canonicalLineKey(qint64 lineKey) const { return m_queue.canonicalLineKey(lineKey); }
    bool hasOrWillHaveServerRow(qint64 lineKey) const { return m_queue.hasOrWillHaveServerRow(lineKey); }
    bool isNeverSentToServer(qint64 lineKey) const { return m_queue.isNeverSentToServer(lineKey); }
    // Binds the cart's temporary lines (and the operation's, which may have left the cart) to the rows
    // of the server cart that match them.
    QCoro::Task<void> resolveTempIdsFromServer(QString orderId, PendingCartSyncOp op);
    // The server cart is about to replace the lines: only the bindings operations still wait on stay,
    // so that no add of theirs goes out a second time.
    void keepBindingsInUse() { m_queue.keepBindingsInUse(); }
    // The row of the server cart that best matches a local line: same product, not yet claimed, same
    // variation (by id, else by SKU) with the same add-ons and note, else the same variation, else the
    // product's first row.
    static std::optional<ProductModel>
    matchServerRow(const QStringList &addonIds, const QStringList &addonQtys, qint64 productId,
                   const QList<ProductModel> &serverLines, const QString &sku, const QString &note,
                   const QSet<qint64> &claimed, std::optional<qint64> variationId);

    // --- the barrier and the state of the whole
    // Returns once every edit made so far has reached the back office (or cannot, for want of network).
    QCoro::Task<void> ensureSynced();
    // Anything recorded, queued, on its way or flagged that has not reached the back office yet.
    bool hasPendingSync() const;
    // Forgets every operation and binding and releases the barrier's waiters: the cart is gone.
    void reset();
    // Goes up at every local cart change and every reset; never down.
    int cartVersion() const { return m_cartVersion; }
    void noteLocalChange() { ++m_cartVersion; }
    // Goes up at every reset: a reply sent before it adopts no order id and binds no line.
    int epoch() const { return m_epoch; }
    // Lines whose last call got no answer wait in the offline cart table: the server cart may lack
    // them, so no reload may replace the screen's cart while any is left, and their later edits are
    // held until the table has been replayed.
    bool hasUnsentLines() const { return m_queue.hasUnsent(); }
    // Once the offline cart table has been replayed with the calls of these lines in it: binds each of
    // them that is a new line to the row the back office now has for it, then sends what was held for
    // them. A line whose call got no answer since waits for the next replay.
    QCoro::Task<void> settleUnsentLines(QString orderId, QSet<qint64> lineKeys);

    // --- what is waiting, as it stands
    const CartSyncQueue &queue() const { return m_queue; }
    int debouncedLineCount() const { return int(m_debounceTimers.size()); }
    bool isSending() const { return m_isSyncing; }

private:
    void cancelDebounce(qint64 lineKey);
    void startWorkerIfNeeded();
    // One pass at a time: sends the queue in order, one call at a time, then reloads the server cart.
    QCoro::Task<void> drainQueue();
    QCoro::Task<CartApiOutcome> sendOne(std::optional<QString> serverId, PendingCartSyncOp op,
                                        QString orderId);
    void bindTempId(qint64 tempId, qint64 serverRowId);
    QCoro::Task<void> flushFeeRemovalsIfNeeded();
    // Releases the barrier's waiters once nothing is sending, queued, waiting or flagged.
    void completeIfIdle();
    void bindUnsentLines(const QList<ProductModel> &serverLines, const QSet<qint64> &lineKeys);
    // Rows the cart's lines already stand for, bound or shown.
    QSet<qint64> claimedRows() const;
    static std::optional<ProductModel> matchOfLine(const ProductModel &line,
                                                   const QList<ProductModel> &serverLines,
                                                   const QSet<qint64> &claimed);
    static std::optional<ProductModel> matchOfOperation(const PendingCartSyncOp &op,
                                                        const QList<ProductModel> &serverLines,
                                                        const QSet<qint64> &claimed);

    CartSyncHost &m_host;
    OrderRepository &m_repository;
    CartSyncQueue m_queue;
    // The running debounce timer of each line key.
    QHash<qint64, kit::Scheduler::TimerId> m_debounceTimers;
    // Completed when the queue has drained; shared with the waiters so a reset cannot pull it away.
    std::shared_ptr<kit::SignalWait> m_completer;
    bool m_isSyncing = false;
    bool m_pendingDiscountRemoval = false;
    bool m_pendingDeliveryRemoval = false;
    int m_cartVersion = 0;
    int m_epoch = 0;
};
