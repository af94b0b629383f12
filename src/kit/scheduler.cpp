/*
 * Runs delayed actions on single-shot Qt timers and holds the choice of scheduler for the run.
 * Each scheduled action gets a new id, kept in a table until its timer fires or is cancelled;
 * cancel and isPending go by that table alone. A coroutine's sleep passes through the same virtual
 * schedule, so an installed test scheduler drives it too.
 */
#include "kit/scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

namespace kit {

namespace {

Scheduler *installed = nullptr;

struct SleepAwaiter {
    Scheduler &scheduler;
    std::chrono::milliseconds delay;

    bool await_ready() const noexcept { return delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler.schedule(delay, nullptr, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<void> Scheduler::sleep(std::chrono::milliseconds delay) {
    co_await SleepAwaiter{*this, delay};
}

Scheduler &Scheduler::current() {
    if (installed)
        return *installed;
    static RealScheduler real;
    return real;
}

void Scheduler::setCurrent(Scheduler *scheduler) {
    installed = scheduler;
}

struct RealScheduler::Impl {
    QElapsedTimer clock;
    TimerId nextId = 1;
    QHash<TimerId, QTimer *> timers;
};

RealScheduler::RealScheduler()
    : m_impl(new Impl) {
    m_impl->clock.start();
}

RealScheduler::~RealScheduler() {
    for (QTimer *timer : std::as_const(m_impl->timers))
        delete timer;
    delete m_impl;
}

Scheduler::TimerId RealScheduler::schedule(std::chrono::milliseconds delay, const QObject *context,
                                           std::function<void()> action) {
    const TimerId id = m_impl->nextId++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Keeps a null context, which asks for no guard, apart from a context destroyed since; the
    // QPointer is null in both cases.
    const bool guarded = context != nullptr;
    QPointer<const QObject> guard(context);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, guarded, guard, action] {
        // The id goes first, so inside the action isPending is already false. deleteLater is
        // needed because the timer is still emitting.
        m_impl->timers.remove(id);
        timer->deleteLater();
        if (!guarded || guard)
            action();
    });
    m_impl->timers.insert(id, timer);
    timer->start(delay);
    return id;
}

void RealScheduler::cancel(TimerId id) {
    if (QTimer *timer = m_impl->timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

bool RealScheduler::isPending(TimerId id) const {
    return m_impl->timers.contains(id);
}

qint64 RealScheduler::nowMs() const {
    return m_impl->clock.elapsed();
}

} // namespace kit
