/*
 * Resumes a waiting coroutine at the first settle or at the time-out, both through one signal, and
 * cancels the timer left over.
 */
#include "kit/signal_wait.h"

#include <qcoro/qcorosignal.h>

namespace kit {

SignalWait::~SignalWait() {
    if (m_timer != Scheduler::NoTimer)
        Scheduler::current().cancel(m_timer);
}

void SignalWait::settle() {
    if (m_settled || m_timedOut)
        return;
    m_settled = true;
    emit done();
}

QCoro::Task<bool> SignalWait::wait(std::chrono::milliseconds timeout) {
    // With the outcome already known, done has been emitted and will not come again, so awaiting
    // it would hang.
    if (m_settled || m_timedOut)
        co_return isSettled();
    if (timeout.count() >= 0) {
        m_timer = Scheduler::current().schedule(timeout, this, [this] {
            m_timer = Scheduler::NoTimer;
            if (m_settled)
                return;
            m_timedOut = true;
            emit done();
        });
    }
    co_await qCoro(this, &SignalWait::done);
    if (m_timer != Scheduler::NoTimer) {
        Scheduler::current().cancel(m_timer);
        m_timer = Scheduler::NoTimer;
    }
    co_return isSettled();
}

} // namespace kit
