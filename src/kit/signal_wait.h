#pragma once

#include "kit/scheduler.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace kit {

// A one-shot gate for coroutines that wait on "whichever comes first" of some signals and a
// time-out on the run's scheduler: connect the signals to `settle`, then await `wait`.
class SignalWait : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SignalWait() override;

    // True when settled, false when `timeout` passed first (a negative time-out never passes).
    QCoro::Task<bool> wait(std::chrono::milliseconds timeout);
    bool isSettled() const { return m_settled; }

public slots:
    void settle();

signals:
    void done();

private:
    bool m_settled = false;
    bool m_timedOut = false;
    Scheduler::TimerId m_timer = Scheduler::NoTimer;
};

} // namespace kit
