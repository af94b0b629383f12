#pragma once

#include "kit/scheduler.h"

#include <QPointer>

#include <map>
#include <optional>

// A scheduler whose time moves only when a test says so. Installed as the run's scheduler while it
// lives, so the code under test needs no knob of its own.
class VirtualClock final : public kit::Scheduler {
public:
    VirtualClock();
    ~VirtualClock() override;
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    TimerId schedule(std::chrono::milliseconds delay, const QObject *context,
                     std::function<void()> action) override;
    void cancel(TimerId id) override;
    bool isPending(TimerId id) const override;
    qint64 nowMs() const override { return m_now; }

    // Moves time forward, running every action that falls due, in time order (then in the order
    // they were scheduled), including those scheduled by the actions themselves. Posted events
    // are processed between actions so that coroutines resumed by one step run before the next.
    void advance(std::chrono::milliseconds by);
    // Runs only what is due now, without moving time.
    void runDue() { advance(std::chrono::milliseconds(0)); }
    int pendingCount() const { return static_cast<int>(m_timers.size()); }
    // How long until the next action whose context lives falls due; none when nothing waits.
    std::optional<std::chrono::milliseconds> nextDueIn() const;

private:
    struct Timer {
        qint64 due;
        bool guarded;
        QPointer<const QObject> context;
        std::function<void()> action;
    };
    qint64 m_now = 0;
    TimerId m_nextId = 1;
    std::map<TimerId, Timer> m_timers;
};
