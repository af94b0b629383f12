#pragma once

#include "kit/scheduler.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

class CartReconcilerHost;
struct CartResponseModel;
class CartSyncEngine;
class CatalogCache;
class OrderRepository;
class ProductListModel;

// Keeps the cart on screen in step with the back office's: it reads the server cart when no edit of
// the device waits, sends what was kept while the back office could not be reached once it can be,
// and starts a new order with the lines on screen when the back office has lost the open one.
class CartReconciler : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds firstRetryReplayPause{2000};
    static constexpr std::chrono::milliseconds longestRetryReplayPause{60000};

    // `lines` is the cart's; `cache` holds the richest catalogue copy of each product.
    CartReconciler(CartReconcilerHost &host, OrderRepository &repository, CartSyncEngine &sync,
                   ProductListModel &lines, CatalogCache &cache);

    QCoro::Task<void> fetchAndSyncCart(bool force, bool skipRestore);
    enum class Opening { opened, orderUnknown, notRead };
    // Makes `orderId` the cart's order, its lines on screen, once the back office has given its cart;
    // when it has not, the cart and its order stay as they were: the lines on screen are another
    // order's, so none of them moves.
    QCoro::Task<Opening> openOrder(QString orderId);
    // Returns once every edit made so far has reached the back office (or cannot, for want of network).
    QCoro::Task<void> ensureCartSynced();
    // A reconnect that arrives while one runs is run once more after it, never beside it.
    QCoro::Task<void> onConnectionRestored();
    // An edit got no usable answer and now waits in the offline cart table for a replay.
    void callKeptForReplay();
    // The replay planned after a try-again-later answer does not come.
    void cancelRetryReplay();

private:
    // The server cart read at `version` and `epoch` of the sync, on screen unless an edit made since
    // then (or, with `force`, a reset) says it is out of date.
    QCoro::Task<void> showServerCart(CartResponseModel cart, int version, int epoch, bool force,
                                     bool skipRestore);
    QCoro::Task<void> runConnectionRestored();
    // The back office no longer has `lostOrderId`: its id is dropped and the lines on screen are sent
    // again as a new order.
    void keepLinesInNewOrder(const QString &lostOrderId);
    // Work kept after a try-again-later answer: the back office still answers, so no reconnect comes
    // to replay it; a replay follows after a pause that grows while work stays kept.
    void scheduleRetryReplay();
    QCoro::Task<void> followUpKeptWork();

    CartReconcilerHost &m_host;
    OrderRepository &m_repository;
    CartSyncEngine &m_sync;
    ProductListModel &m_lines;
    CatalogCache &m_catalogCache;
    bool m_reconnectRunning = false;
    bool m_reconnectAgain = false;
    kit::Scheduler::TimerId m_retryReplayTimer = kit::Scheduler::NoTimer;
    std::chrono::milliseconds m_retryReplayPause = firstRetryReplayPause;
};
