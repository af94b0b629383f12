#pragma once

#include <qcoro/qcorotask.h>

// What the cart engine asks of order history: once an order is placed the completed-order and draft
// lists reload from their first page; once the network is back the completed orders are fetched
// again and the unsent offline orders reread. History registers its controller as the implementation; the
// cart engine finds it with `kit::Registry::findImplementation<OrderHistoryRefresher>()` and logs its
// absence.
class OrderHistoryRefresher {
public:
    virtual ~OrderHistoryRefresher() = default;
    virtual QCoro::Task<void> fetchDraftHistory(bool refresh) = 0;
    virtual QCoro::Task<void> fetchHistory(bool refresh) = 0;
    virtual QCoro::Task<void> loadPendingOfflineOrders() = 0;
};
