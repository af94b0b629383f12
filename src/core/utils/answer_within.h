#pragma once

#include "core/platform/error_text.h"
#include "kit/signal_wait.h"
#include "kit/task.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

// What a call came back with, if it did within its time-out.
template <typename T> struct TimedAnswer {
    bool answered = false;
    std::optional<T> value;
    std::optional<QString> error;
};

// Awaits `call` for at most `timeout` on the run's scheduler. A call still running then goes on
// alone, and its late answer lands nowhere. The wait belongs to `context`: callers re-check their
// own liveness after awaiting this.
template <typename T>
QCoro::Task<TimedAnswer<T>> answerWithin(QObject *context, QCoro::Task<T> call,
                                         std::chrono::milliseconds timeout) {
    auto late = std::make_shared<TimedAnswer<T>>();
    QPointer<kit::SignalWait> gate(new kit::SignalWait(context));
    kit::spawn([](QCoro::Task<T> running, std::shared_ptr<TimedAnswer<T>> into,
                  QPointer<kit::SignalWait> done) -> QCoro::Task<void> {
        try {
            into->value = co_await std::move(running);
        } catch (const std::exception &error) {
            into->error = errorText(error);
        }
        if (done)
            done->settle();
    }(std::move(call), late, gate));
    bool settled = gate->isSettled();
    if (!settled) {
        auto waiting = gate->wait(timeout);
        settled = co_await std::move(waiting);
    }
    if (gate)
        gate->deleteLater();
    TimedAnswer<T> answer;
    if (settled)
        answer = *late;
    answer.answered = settled;
    co_return answer;
}
