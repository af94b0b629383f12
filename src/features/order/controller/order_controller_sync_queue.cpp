/*
 * Gathers cart edits into as few calls to the back office as possible. An edit either waits in
 * pendingOps until its debounce timer fires or goes straight on; both ways end in
 * _coalesceIntoSyncQueue, which merges it with what syncQueue already holds for the line, and then
 * the worker is started. Lines are known by a key: a positive one is a server row, a negative one
 * is temporary until a row is bound to it. Each entry point turns the key into its canonical form
 * first, so that edits made under the old and the new key meet.
 */
#include "features/order/controller/order_controller.h"

#include <algorithm>
#include <memory>

// Gives the position of the operation waiting for this key, or -1; callers test the sign before
// they index.
int OrderController::pendingOpIndex(qint64 lineKey) const {
    const auto found = std::find_if(pendingOps.cbegin(), pendingOps.cend(),
                                    [lineKey](const PendingCartSyncOp &op) { return op.lineKey == lineKey; });
    return found == pendingOps.cend() ? -1 : int(found - pendingOps.cbegin());
}

void OrderController::_scheduleDebouncedCartSync(PendingCartSyncOp op) {
    op.lineKey = canonicalLineKey(op.lineKey);
    const qint64 key = op.lineKey;
    auto &scheduler = kit::Scheduler::current();
    // A new edit restarts the delay, so quick taps on one line end in a single operation.
    if (const auto timer = debounceTimers.constFind(key); timer != debounceTimers.cend()) {
        scheduler.cancel(timer.value());
        debounceTimers.erase(timer);
    }
    const int waiting = pendingOpIndex(key);
    // Example: line -5 is added and removed again before its timer fires. The waiting add is
    // erased, no new timer is set, and nothing is sent.
    if (op.action == CartSyncActionType::remove && _isNeverSentToServer(key)) {
        // The line never reached the back office, so there is nothing to remove there.
        if (waiting >= 0)
            pendingOps.erase(pendingOps.begin() + waiting);
        return;
    }
    // A quantity change merges into a waiting add: add 1, then set 3, becomes one add of 3. It
    // must not replace the add, which carries the product, addons and note. Other combinations
    // keep just the newer operation.
    if (waiting < 0)
        pendingOps.push_back(std::move(op));
    else if (pendingOps[waiting].action == CartSyncActionType::upsert &&
             op.action == CartSyncActionType::setQty)
        pendingOps[waiting].quantity = op.quantity;
    else
        pendingOps[waiting] = std::move(op);
    // The timer finds its line by its own id: a binding may have renamed the line's key meanwhile.
    auto timerId = std::make_shared<kit::Scheduler::TimerId>(kit::Scheduler::NoTimer);
    *timerId = scheduler.schedule(cartSyncDebounce, this, [this, timerId] {
        qint64 due = 0;
        bool found = false;
        for (auto it = debounceTimers.cbegin(); it != debounceTimers.cend(); ++it) {
            if (it.value() == *timerId) {
                due = it.key();
                found = true;
                break;
            }
        }
        // No entry with this id means the timer was replaced or cleared, and there is nothing left
        // for it to move.
        if (!found)
            return;
        debounceTimers.remove(due);
        const int index = pendingOpIndex(due);
        if (index < 0)
            return;
        PendingCartSyncOp ready = std::move(pendingOps[index]);
        pendingOps.erase(pendingOps.begin() + index);
        _coalesceIntoSyncQueue(std::move(ready));
        _startSyncWorkerIfNeeded();
    });
    debounceTimers.insert(key, *timerId);
}

void OrderController::_enqueueImmediateCartSync(PendingCartSyncOp op) {
    op.lineKey = canonicalLineKey(op.lineKey);
    const qint64 key = op.lineKey;
    if (const auto timer = debounceTimers.constFind(key); timer != debounceTimers.cend()) {
        kit::Scheduler::current().cancel(timer.value());
        debounceTimers.erase(timer);
    }
    // An edit still waiting for this line is dropped rather than merged, so the operation passed
    // in has to stand on its own.
    if (const int waiting = pendingOpIndex(key); waiting >= 0)
        pendingOps.erase(pendingOps.begin() + waiting);
    _coalesceIntoSyncQueue(std::move(op));
    _startSyncWorkerIfNeeded();
}

bool OrderController::_hasOrWillHaveServerRow(qint64 lineKey) const {
    // A key of 1 or more is a server row. An operation in flight counts too, since its reply may
    // bring the row.
    if (lineKey >= 1 || resolvedTempIds.contains(lineKey) || inFlightLineKey == lineKey)
        return true;
    return std::any_of(syncQueue.cbegin(), syncQueue.cend(), [lineKey](const PendingCartSyncOp &op) {
        return op.lineKey == lineKey && op.action == CartSyncActionType::upsert;
    });
}

bool OrderController::_isNeverSentToServer(qint64 lineKey) const {
    // Stricter than the opposite of _hasOrWillHaveServerRow: here any queued operation counts, not
    // just an add. Operations still in pendingOps count for neither.
    if (lineKey >= 0 || resolvedTempIds.contains(lineKey) || inFlightLineKey == lineKey)
        return false;
    return std::none_of(syncQueue.cbegin(), syncQueue.cend(),
                        [lineKey](const PendingCartSyncOp &op) { return op.lineKey == lineKey; });
}

void OrderController::_coalesceIntoSyncQueue(PendingCartSyncOp op) {
    op.lineKey = canonicalLineKey(op.lineKey);
    const qint64 key = op.lineKey;
    // Searched from the end, because a new operation may merge only with the latest one queued for
    // its line; an earlier one already has a successor.
    qsizetype last = syncQueue.size() - 1;
    while (last >= 0 && syncQueue.at(last).lineKey != key)
        --last;
    if (last < 0) {
        if (op.action == CartSyncActionType::remove && _isNeverSentToServer(key))
            return;
        syncQueue.append(std::move(op));
        return;
    }
    // Taking the queued operation's place keeps the line's turn ahead of later lines.
    PendingCartSyncOp &queued = syncQueue[last];
    switch (queued.action) {
    case CartSyncActionType::upsert:
        // The queued add keeps its product data and takes the new quantity.
        if (op.action == CartSyncActionType::setQty) {
            queued.quantity = op.quantity;
        } else if (op.action == CartSyncActionType::remove && key < 0 && !resolvedTempIds.contains(key) &&
                   inFlightLineKey != key) {
            // The row was never created: neither the add nor the removal needs to be sent.
            syncQueue.removeAt(last);
        } else {
            queued = std::move(op);
        }
        return;
    // A later quantity or a removal makes the queued quantity pointless, while an add is a
    // different call and keeps its place behind it.
    case CartSyncActionType::setQty:
        if (op.action == CartSyncActionType::setQty)
            queued.quantity = op.quantity;
        else if (op.action == CartSyncActionType::remove)
            queued = std::move(op);
        else
            syncQueue.append(std::move(op));
        return;
    // A queued removal must still go out, so whatever follows it is sent afterwards as a separate
    // step.
    case CartSyncActionType::remove:
        syncQueue.append(std::move(op));
        return;
    }
}
