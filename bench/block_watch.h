#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// CPU milliseconds of a clock (CLOCK_THREAD_CPUTIME_ID, CLOCK_PROCESS_CPUTIME_ID).
inline double cpuMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest stretch the event loop of this thread went without running a 1 ms timer: as CPU time
// of this thread (the work that held it; a shared machine may also take the core away) and as wall time.
class BlockWatch {
public:
    BlockWatch() {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            const qint64 wall = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_longestWall = std::max(m_longestWall, wall - m_lastWall);
            m_last = now;
            m_lastWall = wall;
        });
        m_clock.start();
        m_last = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        m_timer.start();
    }
    double longestMs() const { return m_longest; }
    double longestWallMs() const { return double(m_longestWall) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
    qint64 m_lastWall = 0;
    qint64 m_longestWall = 0;
};
