#include "core/database/offline_replay_gate.h"

#include <qcoro/qcorosignal.h>

OfflineReplayGate::Pass::~Pass() {
    if (m_gate)
        m_gate->leave();
}

OfflineReplayGate &OfflineReplayGate::cartActions() {
    static OfflineReplayGate gate;
    return gate;
}

OfflineReplayGate &OfflineReplayGate::offlineOrders() {
    static OfflineReplayGate gate;
    return gate;
}

QCoro::Task<OfflineReplayGate::Pass> OfflineReplayGate::enter() {
    // Each waiter looks again when it wakes: the first one back takes the gate, the others go on
    // waiting for the next opening.
    while (m_busy)
        co_await qCoro(this, &OfflineReplayGate::opened);
    m_busy = true;
    co_return Pass(this);
}

void OfflineReplayGate::leave() {
    m_busy = false;
    // Waiters resume from the event loop, not from inside the run that is just ending.
    QMetaObject::invokeMethod(this, &OfflineReplayGate::opened, Qt::QueuedConnection);
}
