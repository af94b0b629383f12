#include "support/recording_order_history.h"

QCoro::Task<void> RecordingOrderHistory::fetchDraftHistory(bool refresh) {
    calls.append(QStringLiteral("drafts %1").arg(refresh));
    co_return;
}

QCoro::Task<void> RecordingOrderHistory::fetchHistory(bool refresh) {
    calls.append(QStringLiteral("history %1").arg(refresh));
    co_return;
}

QCoro::Task<void> RecordingOrderHistory::loadPendingOfflineOrders() {
    calls.append(QStringLiteral("pending"));
    co_return;
}
