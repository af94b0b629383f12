#pragma once

#include <qcoro/qcorotask.h>

// What the cart engine and the dashboard ask of order history: the cart engine reloads the completed
// and draft lists once an order is placed, and the completed list's current page and the orders still
// waiting offline once the network is back; the dashboard resets and reloads a list when its tab is
// shown and clears and reloads everything on a branch or account switch. History registers its
// controller as the implementation; callers find it with
// `kit::Registry::findImplementation<OrderHistoryRefresher>()` and log its absence.
class OrderHistoryRefresher {
public:
    virtual ~OrderHistoryRefresher() = default;
    virtual QCoro::Task<void> fetchHistoryTask(bool refresh) = 0;
    virtual QCoro::Task<void> fetchArchivedHistoryTask(bool refresh) = 0;
    virtual QCoro::Task<void> fetchDraftHistoryTask(bool refresh) = 0;
    virtual QCoro::Task<void> refreshDataTask() = 0;
    virtual QCoro::Task<void> loadPendingOfflineOrdersTask() = 0;
    virtual void resetSearchAndFilters() = 0;
    virtual void clearData() = 0;
};
