#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>

namespace kit {

// The one source of time for timers that shape behaviour (debounces, pauses, time-outs, polls):
// real timers in the program, a virtual clock in tests, so no test waits on the wall clock.
class Scheduler {
public:
    using TimerId = quint64;
    static constexpr TimerId NoTimer = 0;

    virtual ~Scheduler() = default;

    // Runs `action` once after `delay` on the event loop, unless it is cancelled first or `context`
    // (when given) is gone by then.
    virtual TimerId schedule(std::chrono::milliseconds delay, const QObject *context,
                             std::function<void()> action) = 0;
    // Cancelling a timer that already ran or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;
    virtual bool isPending(TimerId id) const = 0;
    // Monotonic milliseconds since an arbitrary start.
    virtual qint64 nowMs() const = 0;

    // Awaitable pause. It always resumes, so the caller re-checks its own object afterwards.
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);

    // The scheduler of the run: the real one unless a test installed another.
    static Scheduler &current();
    // Tests: install `scheduler` (not owned); nullptr goes back to the real one.
    static void setCurrent(Scheduler *scheduler);
};

// Qt timers on the thread that schedules.
class RealScheduler final : public Scheduler {
public:
    RealScheduler();
    ~RealScheduler() override;
    TimerId schedule(std::chrono::milliseconds delay, const QObject *context,
                     std::function<void()> action) override;
    void cancel(TimerId id) override;
    bool isPending(TimerId id) const override;
    qint64 nowMs() const override;

private:
    struct Impl;
    Impl *m_impl;
};

} // namespace kit
