#pragma once

#include "features/order/controller/pending_cart_sync_op.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>
#include <vector>

// What waits to be sent for the cart's lines, and the keys the lines go by. An operation first waits
// for its line's pause (debounced), then joins the queue, merged with what the queue holds for the
// line, and leaves it when the worker sends it (in flight). A line without a back-office row has a
// temporary key below 0 until an add binds it to its row; from then on the line answers as its row.
// A line whose last call got no answer is unsent: the call waits in the offline cart table, and
// whether the back office carried it out is known only once that table is replayed. Until then the
// line's later edits are held, merged into its latest state, never sent beside the queued call.
// No timers and no calls: only the rules, so they can be checked on their own.
class CartSyncQueue {
public:
    CartSyncQueue() = default;
    // A queue holding these operations as they stand, nothing bound, waiting or in flight.
    static CartSyncQueue holding(QList<PendingCartSyncOp> queued);

    // A temporary key never handed out before.
    qint64 allocateTempId() { return m_nextTempId--; }

    // The key a line is known by now: a bound temporary key answers as its server row.
    qint64 canonicalLineKey(qint64 lineKey) const;
    std::optional<qint64> bindingOf(qint64 tempId) const;
    const QHash<qint64, qint64> &bindings() const { return m_bindings; }
    // The back-office rows that operations waiting, queued, held or in flight are about.
    QSet<qint64> rowsInUse() const;
    // From now on the temporary key goes by the row: what waits for it is renamed with it.
    void bind(qint64 tempId, qint64 serverRowId);
    // Drops the bindings no operation waits on any more (the server cart now names the lines itself).
    void keepBindingsInUse();

    bool hasOrWillHaveServerRow(qint64 lineKey) const;
    bool isNeverSentToServer(qint64 lineKey) const;

    // Puts the debounced operation in its line's place; false when nothing needs to wait for it.
    bool wait(PendingCartSyncOp op);
    // The debounced operation of the line, taken out.
    std::optional<PendingCartSyncOp> takeWaiting(qint64 lineKey);
    void dropWaiting(qint64 lineKey);
    bool hasWaiting(qint64 lineKey) const { return waitingIndex(lineKey) >= 0; }
    // Every debounced operation, in the order their lines first waited.
    const std::vector<PendingCartSyncOp> &waiting() const { return m_waiting; }
    // Moves every debounced operation into the queue.
    void releaseAllWaiting();

    // Puts the operation into the queue, merged with the one the line has there.
    void coalesce(PendingCartSyncOp op);
    const QList<PendingCartSyncOp> &queued() const { return m_queued; }
    bool hasQueued(qint64 lineKey) const;
    // Drops every queued operation of the line.
    void dropQueued(qint64 lineKey);

    // The oldest queued operation, now in flight.
    std::optional<PendingCartSyncOp> takeNext();
    std::optional<qint64> inFlightLineKey() const { return m_inFlight; }
    void endInFlight() { m_inFlight.reset(); }

    // The line's last call got no answer: what is queued for it is held from now on.
    void markUnsent(const PendingCartSyncOp &call);
    bool isUnsent(qint64 lineKey) const { return m_unsent.contains(canonicalLineKey(lineKey)); }
    bool hasUnsent() const { return !m_unsent.isEmpty(); }
    const QSet<qint64> &unsentLineKeys() const { return m_unsent; }
    // The latest state recorded for the line, held or still waiting for its pause.
    std::optional<PendingCartSyncOp> latestOf(qint64 lineKey) const;
    // Those of the lines (by any key they went by) that are still unsent, by the key they go by now.
    QSet<qint64> stillUnsent(const QSet<qint64> &lineKeys) const;
    // The offline cart table has been replayed up to these lines, and they are bound to the rows the
    // back office has for them: their held states join the queue, a line without a row as an add,
    // and a removal of a line without a row not at all.
    void releaseUnsent(const QSet<qint64> &lineKeys);

    // Nothing waits, is queued, held or in flight; the temporary keys go on from where they were.
    void clear();

private:
    int waitingIndex(qint64 lineKey) const;

    // Never goes up, so no temporary key is handed out twice.
    qint64 m_nextTempId = -1;
    // Temporary key → back-office cart row id.
    QHash<qint64, qint64> m_bindings;
    std::vector<PendingCartSyncOp> m_waiting;
    // Oldest first.
    QList<PendingCartSyncOp> m_queued;
    std::optional<qint64> m_inFlight;
    QSet<qint64> m_unsent;
    QHash<qint64, PendingCartSyncOp> m_held;
    // The unanswered add of each unsent new line, sent again if the back office turns out not to have
    // the line and nothing later was recorded for it.
    QHash<qint64, PendingCartSyncOp> m_unsentAdds;
};
