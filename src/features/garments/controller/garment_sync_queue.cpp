/*
 * Merges cart edits so that a line waits with as few sends as its latest state allows, and answers
 * whether a line has, or will get, a back-office row. The answers draw on three pieces of shared
 * state: the waiting list, the bindings of temporary keys and the key in flight. An operation
 * taken off the list can no longer be merged into, so the key being sent has to be tracked apart
 * from it.
 */
#include "features/garments/controller/garment_sync_queue.h"

using Action = GarmentSyncOp::Action;

QString GarmentSyncOp::actionName(Action action) {
    switch (action) {
    case Action::upsert:
        return QStringLiteral("_GarmentSyncActionType.upsert");
    case Action::setQty:
        return QStringLiteral("_GarmentSyncActionType.setQty");
    case Action::remove:
        break;
    }
    return QStringLiteral("_GarmentSyncActionType.remove");
}

std::optional<qint64> GarmentSyncQueue::boundId(qint64 tempKey) const {
    const auto found = m_resolved.constFind(tempKey);
    if (found == m_resolved.cend())
        return std::nullopt;
    return *found;
}

bool GarmentSyncQueue::hasWaiting(qint64 lineKey) const {
    return std::any_of(m_ops.cbegin(), m_ops.cend(),
                       [lineKey](const GarmentSyncOp &op) { return op.lineKey == lineKey; });
}

bool GarmentSyncQueue::isUnboundTemporary(qint64 key) const {
    return key < 0 && !m_resolved.contains(key) && m_inFlight != key;
}

bool GarmentSyncQueue::hasOrWillHaveServerRow(qint64 key) const {
    if (key >= 1 || m_resolved.contains(key) || m_inFlight == key)
        return true;
    // A waiting setQty or remove makes no row, so only an upsert counts here.
    return std::any_of(m_ops.cbegin(), m_ops.cend(), [key](const GarmentSyncOp &op) {
        return op.lineKey == key && op.action == Action::upsert;
    });
}

bool GarmentSyncQueue::isNeverSentToServer(qint64 key) const {
    if (key >= 0 || m_resolved.contains(key) || m_inFlight == key)
        return false;
    return !hasWaiting(key);
}

void GarmentSyncQueue::coalesce(GarmentSyncOp op) {
    qsizetype last = -1;
    // Searched from the back: after a remove and a newer upsert, later edits must merge into the
    // upsert.
    for (qsizetype at = m_ops.size() - 1; at >= 0; --at) {
        if (m_ops[at].lineKey == op.lineKey) {
            last = at;
            break;
        }
    }
    if (last < 0) {
        // No row exists to remove, so the removal is dropped unsent.
        if (op.action == Action::remove && isNeverSentToServer(op.lineKey))
            return;
        m_ops.append(std::move(op));
        return;
    }
    GarmentSyncOp &queued = m_ops[last];
    if (queued.action == Action::upsert) {
        if (op.action == Action::setQty) {
            // An add of 2 followed by a setQty of 5 waits as one add of 5.
            queued.quantity = op.quantity;
        } else if (op.action == Action::upsert) {
            queued = std::move(op);
        } else if (isUnboundTemporary(op.lineKey)) {
            // The add was never sent: neither it nor the removal needs to reach the back office.
            m_ops.removeAt(last);
        } else {
            // The line has a row, or a running send may make one, so the removal must still go
            // out.
            queued = std::move(op);
        }
        return;
    }
    if (queued.action == Action::setQty) {
        if (op.action == Action::setQty)
            queued.quantity = op.quantity;
        else if (op.action == Action::remove)
            queued = std::move(op);
        else
            m_ops.append(std::move(op));
        return;
    }
    // Behind a waiting remove nothing is merged: the removal goes first, then the new edit.
    m_ops.append(std::move(op));
}
