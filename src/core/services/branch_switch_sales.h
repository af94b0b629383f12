#pragma once

#include <qcoro/qcorotask.h>

// What the dashboard asks of the cart engine around a switch of branch or account: the sales kept
// offline go out first, and once switched the open cart is dropped and the catalogue read again. The
// cart engine registers itself as this interface.
class BranchSwitchSales {
public:
    virtual ~BranchSwitchSales() = default;
    // Sends the kept cart edits, then the kept sales; raises when the queues cannot be read.
    virtual QCoro::Task<void> sendKeptSales() = 0;
    // Drops the open cart and its queued calls and reloads the catalogue for the new branch.
    virtual QCoro::Task<void> flushAndRefreshData() = 0;
};
