/*
 * Carries a cart edit through its stages and decides what is merged, dropped or held back on the
 * way. An edit that pauses enters through wait(), leaves by its key or through
 * releaseAllWaiting(), joins the queue in coalesce() and is handed out by takeNext(), after which
 * endInFlight() has to follow. A call without an answer goes to markUnsent(), and from then on
 * coalesce() puts the line's edits into m_held; once the replay has bound the line,
 * releaseUnsent() returns them to the queue. The stages know a line by one key, so bind() has to
 * rename it wherever it is stored.
 */
#include "features/order/controller/cart_sync_queue.h"

#include <algorithm>

CartSyncQueue CartSyncQueue::holding(QList<PendingCartSyncOp> queued) {
    CartSyncQueue queue;
    queue.m_queued = std::move(queued);
    return queue;
}

// After bind(-3, 120) the key -3 gives 120, while an unbound -4 and a row id such as 120 come back
// unchanged.
qint64 CartSyncQueue::canonicalLineKey(qint64 lineKey) const {
    if (lineKey < 0) {
        if (const auto bound = m_bindings.constFind(lineKey); bound != m_bindings.cend())
            return bound.value();
    }
    return lineKey;
}

std::optional<qint64> CartSyncQueue::bindingOf(qint64 tempId) const {
    if (const auto bound = m_bindings.constFind(tempId); bound != m_bindings.cend())
        return bound.value();
    return std::nullopt;
}

void CartSyncQueue::bind(qint64 tempId, qint64 serverRowId) {
    m_bindings.insert(tempId, serverRowId);
    // Later edits carry the row id, so what still waits must carry it too to meet them.
    for (PendingCartSyncOp &queued : m_queued) {
        if (queued.lineKey == tempId)
            queued.lineKey = serverRowId;
    }
    for (PendingCartSyncOp &waiting : m_waiting) {
        if (waiting.lineKey == tempId)
            waiting.lineKey = serverRowId;
    }
    if (m_inFlight == tempId)
        m_inFlight = serverRowId;
    if (m_unsent.remove(tempId))
        m_unsent.insert(serverRowId);
    // The line has its row now, so its unanswered add must not be sent a second time.
    m_unsentAdds.remove(tempId);
    if (const auto held = m_held.constFind(tempId); held != m_held.cend()) {
        // Copied out before the erase, which ends the iterator it is read through.
        PendingCartSyncOp renamed = held.value();
        renamed.lineKey = serverRowId;
        m_held.erase(held);
        m_held.insert(serverRowId, renamed);
    }
}

void CartSyncQueue::keepBindingsInUse() {
    QHash<qint64, qint64> kept;
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        const qint64 temp = it.key();
        if (m_inFlight == temp || waitingIndex(temp) >= 0 || hasQueued(temp) || m_unsent.contains(temp))
            kept.insert(temp, it.value());
    }
    m_bindings = kept;
}

QSet<qint64> CartSyncQueue::rowsInUse() const {
    QSet<qint64> rows;
    const auto note = [&rows](qint64 key) {
        if (key > 0)
            rows.insert(key);
    };
    for (const PendingCartSyncOp &op : m_waiting)
        note(op.lineKey);
    for (const PendingCartSyncOp &op : m_queued)
        note(op.lineKey);
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        note(it.key());
    if (m_inFlight)
        note(*m_inFlight);
    return rows;
}

bool CartSyncQueue::hasOrWillHaveServerRow(qint64 lineKey) const {
    if (lineKey >= 1 || m_bindings.contains(lineKey) || m_inFlight == lineKey)
        return true;
    // Of the queued operations only an upsert creates a row; an add still waiting for its pause
    // does not count yet.
    return std::any_of(m_queued.cbegin(), m_queued.cend(), [lineKey](const PendingCartSyncOp &op) {
        return op.lineKey == lineKey && op.action == CartSyncActionType::upsert;
    });
}

// An unsent line does not pass as never sent: its unanswered call may have been carried out, so a
// removal may still have a row to remove. An operation that only waits for its pause changes
// nothing here.
bool CartSyncQueue::isNeverSentToServer(qint64 lineKey) const {
    if (lineKey >= 0 || m_bindings.contains(lineKey) || m_inFlight == lineKey || m_unsent.contains(lineKey))
        return false;
    return !hasQueued(lineKey);
}

int CartSyncQueue::waitingIndex(qint64 lineKey) const {
    const auto found = std::find_if(m_waiting.cbegin(), m_waiting.cend(),
                                    [lineKey](const PendingCartSyncOp &op) { return op.lineKey == lineKey; });
    return found == m_waiting.cend() ? -1 : int(found - m_waiting.cbegin());
}

bool CartSyncQueue::wait(PendingCartSyncOp op) {
    op.lineKey = canonicalLineKey(op.lineKey);
    const int waiting = waitingIndex(op.lineKey);
    if (op.action == CartSyncActionType::remove && isNeverSentToServer(op.lineKey)) {
        // The line never reached the back office, so there is nothing to remove there.
        if (waiting >= 0)
            m_waiting.erase(m_waiting.begin() + waiting);
        return false;
    }
    // A line has at most one waiting operation. A waiting add followed by a setQty stays an add
    // and takes only the quantity: an upsert of 1 and then a setQty of 3 wait as an upsert of 3.
    // With the setQty in its place, a new line would lose the operation that creates it.
    if (waiting < 0)
        m_waiting.push_back(std::move(op));
    else if (m_waiting[waiting].action == CartSyncActionType::upsert &&
             op.action == CartSyncActionType::setQty)
        m_waiting[waiting].quantity = op.quantity;
    else
        m_waiting[waiting] = std::move(op);
    return true;
}

// The key is compared as it stands. Since bind() renames what waits, a bound line is found under
// its row id and no longer under its temporary key.
std::optional<PendingCartSyncOp> CartSyncQueue::takeWaiting(qint64 lineKey) {
    const int index = waitingIndex(lineKey);
    if (index < 0)
        return std::nullopt;
    PendingCartSyncOp taken = std::move(m_waiting[index]);
    m_waiting.erase(m_waiting.begin() + index);
    return taken;
}

void CartSyncQueue::dropWaiting(qint64 lineKey) {
    if (const int index = waitingIndex(lineKey); index >= 0)
        m_waiting.erase(m_waiting.begin() + index);
}

void CartSyncQueue::releaseAllWaiting() {
    std::vector<PendingCartSyncOp> waiting;
    waiting.swap(m_waiting);
    for (PendingCartSyncOp &op : waiting)
        coalesce(std::move(op));
}

void CartSyncQueue::coalesce(PendingCartSyncOp op) {
    op.lineKey = canonicalLineKey(op.lineKey);
    const qint64 key = op.lineKey;
    if (m_unsent.contains(key)) {
        // Each operation carries the line's whole state, so the latest is all the line needs.
        m_held.insert(key, std::move(op));
        return;
    }
    // Searched from the back, because a line can have two operations queued, such as a removal and
    // then a new add, and an edit belongs to the later one.
    qsizetype last = m_queued.size() - 1;
    while (last >= 0 && m_queued.at(last).lineKey != key)
        --last;
    if (last < 0) {
        if (op.action == CartSyncActionType::remove && isNeverSentToServer(key))
            return;
        m_queued.append(std::move(op));
        return;
    }
    // Taking the queued operation's place keeps the line's turn ahead of later lines.
    PendingCartSyncOp &queued = m_queued[last];
    switch (queued.action) {
    case CartSyncActionType::upsert:
        if (op.action == CartSyncActionType::setQty) {
            queued.quantity = op.quantity;
        } else if (op.action == CartSyncActionType::remove && key < 0 && !m_bindings.contains(key) &&
                   m_inFlight != key) {
            // The row was never created: neither the add nor the removal needs to be sent.
            m_queued.removeAt(last);
        } else {
            // Reached by a removal when the row exists or an add in flight may still create it, so
            // the removal has to be sent. A later upsert also lands here and replaces the whole
            // state.
            queued = std::move(op);
        }
        return;
    case CartSyncActionType::setQty:
        if (op.action == CartSyncActionType::setQty)
            queued.quantity = op.quantity;
        else if (op.action == CartSyncActionType::remove)
            queued = std::move(op);
        else
            m_queued.append(std::move(op));
        return;
    // The removal must still be sent, so what follows it goes behind it instead of replacing it.
    case CartSyncActionType::remove:
        m_queued.append(std::move(op));
        return;
    }
}

bool CartSyncQueue::hasQueued(qint64 lineKey) const {
    return std::any_of(m_queued.cbegin(), m_queued.cend(),
                       [lineKey](const PendingCartSyncOp &op) { return op.lineKey == lineKey; });
}

void CartSyncQueue::dropQueued(qint64 lineKey) {
    const qint64 key = canonicalLineKey(lineKey);
    m_queued.removeIf(
        [this, key](const PendingCartSyncOp &queued) { return canonicalLineKey(queued.lineKey) == key; });
}

std::optional<PendingCartSyncOp> CartSyncQueue::takeNext() {
    if (m_queued.isEmpty())
        return std::nullopt;
    PendingCartSyncOp next = m_queued.takeFirst();
    // Noted so that a removal arriving during the call is not taken for one of a line never sent.
    m_inFlight = next.lineKey;
    return next;
}

void CartSyncQueue::markUnsent(const PendingCartSyncOp &call) {
    const qint64 key = canonicalLineKey(call.lineKey);
    // Only an add without a row is kept for sending again; an upsert of a line that has its row
    // needs no second creation.
    if (key < 0 && call.action == CartSyncActionType::upsert)
        m_unsentAdds.insert(key, call);
    m_unsent.insert(key);
    // The queue runs oldest first and each insert replaces the one before, so of a removal and a
    // later upsert the upsert is held.
    for (const PendingCartSyncOp &queued : std::as_const(m_queued)) {
        if (canonicalLineKey(queued.lineKey) == key)
            m_held.insert(key, queued);
    }
    m_queued.removeIf(
        [this, key](const PendingCartSyncOp &queued) { return canonicalLineKey(queued.lineKey) == key; });
}

std::optional<PendingCartSyncOp> CartSyncQueue::latestOf(qint64 lineKey) const {
    const qint64 key = canonicalLineKey(lineKey);
    // The waiting operation comes first: when it is released, coalesce() lets it replace the held
    // one.
    if (const int index = waitingIndex(key); index >= 0)
        return m_waiting[index];
    if (const auto held = m_held.constFind(key); held != m_held.cend())
        return held.value();
    return std::nullopt;
}

QSet<qint64> CartSyncQueue::stillUnsent(const QSet<qint64> &lineKeys) const {
    QSet<qint64> unsent;
    for (const qint64 key : lineKeys) {
        if (isUnsent(key))
            unsent.insert(canonicalLineKey(key));
    }
    return unsent;
}

void CartSyncQueue::releaseUnsent(const QSet<qint64> &lineKeys) {
    const QSet<qint64> releasing = stillUnsent(lineKeys);
    QList<qint64> keys(releasing.cbegin(), releasing.cend());
    // A QSet has no fixed order; sorting makes the release order repeatable, for example -3, -1,
    // 120.
    std::sort(keys.begin(), keys.end());
    QList<PendingCartSyncOp> released;
    for (const qint64 key : std::as_const(keys)) {
        const auto held = m_held.constFind(key);
        const auto add = m_unsentAdds.constFind(key);
        // Nothing is left to send, as after an unanswered setQty with no later edit; the line is
        // only unmarked below.
        if (held == m_held.cend() && add == m_unsentAdds.cend())
            continue;
        PendingCartSyncOp op = held != m_held.cend() ? held.value() : add.value();
        op.lineKey = canonicalLineKey(key);
        if (op.lineKey < 0) {
            // The back office has no row for the line: its add did not land.
            if (op.action == CartSyncActionType::remove)
                continue;
            // Without a row there is nothing a setQty could change, so a held setQty of 4 goes out
            // as an add of 4.
            op.action = CartSyncActionType::upsert;
        }
        released.append(std::move(op));
    }
    // The marks go before the merge. While a key is still in m_unsent, coalesce() would put the
    // operation straight back into m_held.
    for (const qint64 key : std::as_const(keys)) {
        m_unsent.remove(key);
        m_held.remove(key);
        m_unsentAdds.remove(key);
    }
    for (PendingCartSyncOp &op : released)
        coalesce(std::move(op));
}

void CartSyncQueue::clear() {
    m_bindings.clear();
    m_waiting.clear();
    m_queued.clear();
    m_inFlight.reset();
    m_unsent.clear();
    m_held.clear();
    m_unsentAdds.clear();
}
