#pragma once

#include "core/services/order_history_refresher.h"

#include <QObject>
#include <QStringList>

// Order history as the cart engine sees it, recording each reload it is asked for.
class RecordingOrderHistory final : public QObject, public OrderHistoryRefresher {
    Q_OBJECT
public:
    using QObject::QObject;

    // "drafts 1", "history 0", "pending", in the order asked.
    QStringList calls;

    QCoro::Task<void> fetchDraftHistory(bool refresh) override;
    QCoro::Task<void> fetchHistory(bool refresh) override;
    QCoro::Task<void> loadPendingOfflineOrders() override;
};
