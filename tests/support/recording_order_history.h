#pragma once

#include "core/services/order_history_refresher.h"

#include <QObject>
#include <QStringList>

// Order history as the cart engine and the dashboard see it, recording each reload it is asked for.
class RecordingOrderHistory final : public QObject, public OrderHistoryRefresher {
    Q_OBJECT
public:
    using QObject::QObject;

    // "drafts 1", "history 0", "archived 1", "refresh", "pending", "reset", "clear", in the order asked.
    QStringList calls;

    QCoro::Task<void> fetchHistoryTask(bool refresh) override;
    QCoro::Task<void> fetchArchivedHistoryTask(bool refresh) override;
    QCoro::Task<void> fetchDraftHistoryTask(bool refresh) override;
    QCoro::Task<void> refreshDataTask() override;
    QCoro::Task<void> loadPendingOfflineOrdersTask() override;
    void resetSearchAndFilters() override;
    void clearData() override;
};
