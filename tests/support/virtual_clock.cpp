/*
 * Keeps timers in a map and runs them only inside advance, which steps a counter of milliseconds
 * from one due time to the next.
 */
#include "support/virtual_clock.h"

#include <QCoreApplication>

VirtualClock::VirtualClock() {
    kit::Scheduler::setCurrent(this);
}

VirtualClock::~VirtualClock() {
    kit::Scheduler::setCurrent(nullptr);
}

kit::Scheduler::TimerId VirtualClock::schedule(std::chrono::milliseconds delay, const QObject *context,
                                               std::function<void()> action) {
    const TimerId id = m_nextId++;
    // A negative delay counts as 0. The guarded flag tells a timer that never had a context from
    // one whose context has died.
    m_timers.emplace(id, Timer{m_now + std::max<qint64>(0, delay.count()), context != nullptr,
                               QPointer<const QObject>(context), std::move(action)});
    return id;
}

void VirtualClock::cancel(TimerId id) {
    m_timers.erase(id);
}

bool VirtualClock::isPending(TimerId id) const {
    return m_timers.count(id) != 0;
}

void VirtualClock::advance(std::chrono::milliseconds by) {
    const qint64 until = m_now + std::max<qint64>(0, by.count());
    QCoreApplication::processEvents();
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            // The strict comparison lets the lowest id win a tie, as the map is ordered by id.
            if (it->second.due <= until && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_timers.end())
            break;
        // Taken out of the map first, because the action may schedule or cancel timers itself.
        Timer timer = std::move(next->second);
        m_timers.erase(next);
        // Set before the action runs: one due at 30 that schedules 50 more lands at 80, still
        // inside advance(100).
        m_now = std::max(m_now, timer.due);
        // A timer whose context has died is dropped without running.
        if (!timer.guarded || timer.context)
            timer.action();
        QCoreApplication::processEvents();
    }
    m_now = until;
}

std::optional<std::chrono::milliseconds> VirtualClock::nextDueIn() const {
    std::optional<qint64> earliest;
    for (const auto &[id, timer] : m_timers) {
        if ((!timer.guarded || timer.context) && (!earliest || timer.due < *earliest))
            earliest = timer.due;
    }
    if (!earliest)
        return std::nullopt;
    return std::chrono::milliseconds(*earliest - m_now);
}
