#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <utility>

// Keeps the replays of one offline queue from running side by side anywhere in the program: a run
// that finds another under way waits for it to end and then runs, so the queue's rows are worked
// through by one run at a time.
class OfflineReplayGate : public QObject {
    Q_OBJECT
public:
    // Held for the length of one run; the gate opens again when it goes.
    class Pass {
    public:
        explicit Pass(OfflineReplayGate *gate)
            : m_gate(gate) {}
        Pass(Pass &&other) noexcept
            : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Pass &operator=(Pass &&) = delete;
        Pass(const Pass &) = delete;
        ~Pass();

    private:
        OfflineReplayGate *m_gate;
    };

    // The queue of failed cart and checkout calls ("cart_offline").
    static OfflineReplayGate &cartActions();
    // The queue of orders taken offline ("offline_orders").
    static OfflineReplayGate &offlineOrders();

    QCoro::Task<Pass> enter();

signals:
    void opened();

private:
    OfflineReplayGate() = default;
    void leave();

    bool m_busy = false;
};
