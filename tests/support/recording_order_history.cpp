/*
 * Each override appends one word to `calls`, the three fetches adding their flag as 1 or 0, and
 * finishes at once without loading anything. QCoro tasks start when called, so the entry is there
 * even before the caller awaits the task.
 */
#include "support/recording_order_history.h"

QCoro::Task<void> RecordingOrderHistory::fetchHistoryTask(bool refresh) {
    calls.append(QStringLiteral("history %1").arg(refresh));
    co_return;
}

QCoro::Task<void> RecordingOrderHistory::fetchArchivedHistoryTask(bool refresh) {
    calls.append(QStringLiteral("archived %1").arg(refresh));
    co_return;
}

QCoro::Task<void> RecordingOrderHistory::fetchDraftHistoryTask(bool refresh) {
    calls.append(QStringLiteral("drafts %1").arg(refresh));
    co_return;
}

QCoro::Task<void> RecordingOrderHistory::refreshDataTask() {
    calls.append(QStringLiteral("refresh"));
    co_return;
}

QCoro::Task<void> RecordingOrderHistory::loadPendingOfflineOrdersTask() {
    calls.append(QStringLiteral("pending"));
    co_return;
}

void RecordingOrderHistory::resetSearchAndFilters() {
    calls.append(QStringLiteral("reset"));
}

void RecordingOrderHistory::clearData() {
    calls.append(QStringLiteral("clear"));
}
