#pragma once

#include "kit/signal_wait.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace kit {

// One run of a task at a time, such as a read of a whole table: a call made while a run is under way
// waits for it to end and for one more run that starts after it, shared by every call made meanwhile.
// So however many calls come during a run, one more run follows, and no two runs hold their results at
// once. The body catches its own errors; the owner keeps this object and guards its body's coroutine.
class CoalescedRuns {
public:
    explicit CoalescedRuns(std::function<QCoro::Task<void>()> body);
    // Calls still waiting go on (their owner is gone with this object, which they must not touch).
    ~CoalescedRuns();
    CoalescedRuns(const CoalescedRuns &) = delete;
    CoalescedRuns &operator=(const CoalescedRuns &) = delete;

    // Ends once a run that started no earlier than this call has ended.
    QCoro::Task<void> run();
    bool isRunning() const { return m_running; }

private:
    std::function<QCoro::Task<void>()> m_body;
    bool m_running = false;
    // The calls the run under way serves, and those made during it, for the run after it.
    std::shared_ptr<SignalWait> m_serving;
    std::shared_ptr<SignalWait> m_queued;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kit
