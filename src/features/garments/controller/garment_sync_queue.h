#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One queued send of the garment cart mirror: a line's whole state after an edit.
struct GarmentSyncOp {
    enum class Action { upsert, setQty, remove };

    qint64 lineKey = 0;
    Action action = Action::upsert;
    qint64 productId = 0;
    qint64 variationId = 0;
    QString sku;
    QString barcode;
    // The line's whole quantity, never a difference.
    qint64 quantity = 0;

    static QString actionName(Action action);
    bool operator==(const GarmentSyncOp &) const = default;
};

// The mirror's queue without timers or calls: merging an edit into what already waits, the
// temporary keys bound to the back-office rows their adds made, and the key being sent.
class GarmentSyncQueue {
public:
    const QList<GarmentSyncOp> &waiting() const { return m_ops; }
    bool isEmpty() const { return m_ops.isEmpty(); }
    // Merges `op` into the last waiting operation of its line, or appends it.
    void coalesce(GarmentSyncOp op);
    GarmentSyncOp takeFirst() { return m_ops.takeFirst(); }
    bool hasWaiting(qint64 lineKey) const;
    void clear() { m_ops.clear(); }

    const QHash<qint64, qint64> &bindings() const { return m_resolved; }
    std::optional<qint64> boundId(qint64 tempKey) const;
    void bind(qint64 tempKey, qint64 serverId) { m_resolved.insert(tempKey, serverId); }
    void clearBindings() { m_resolved.clear(); }

    std::optional<qint64> inFlight() const { return m_inFlight; }
    void setInFlight(std::optional<qint64> key) { m_inFlight = key; }

    // The line has a back-office row, or a waiting or running send will make one.
    bool hasOrWillHaveServerRow(qint64 key) const;
    // No row was ever asked for: a temporary key, unbound, not being sent, with nothing waiting.
    bool isNeverSentToServer(qint64 key) const;

private:
    bool isUnboundTemporary(qint64 key) const;

    QList<GarmentSyncOp> m_ops;
    QHash<qint64, qint64> m_resolved;
    std::optional<qint64> m_inFlight;
};
