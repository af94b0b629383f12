#pragma once

#include <QString>

// What the actions on one past order need of the history page they serve.
class HistoryOrderActionsHost {
public:
    virtual ~HistoryOrderActionsHost() = default;

    // Takes a deleted order out of the drafts and the rows waiting offline.
    virtual void dropDeletedOrder(const QString &orderId) = 0;
    // Takes a draft the cart now holds out of the drafts.
    virtual void dropRestoredDraft(const QString &orderId) = 0;
    virtual void fetchOrderDetails(const QString &orderId) = 0;
    // The three lists from page 1.
    virtual void refreshData() = 0;
    virtual void fetchDraftHistory(bool refresh) = 0;
};
