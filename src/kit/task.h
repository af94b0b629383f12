#pragma once

#include "kit/kit_log.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>

namespace kit {

// "Start without waiting": runs the task to its end on its own; an exception that escapes it is
// logged with `what`, never lost.
template <typename T> void spawn(QCoro::Task<T> task, QString what = {}) {
    [](QCoro::Task<T> running, QString label) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &error) {
            qCWarning(lcKit).noquote() << label << error.what();
        } catch (...) {
            qCWarning(lcKit).noquote() << label << "unknown error";
        }
    }(std::move(task), std::move(what));
}

// Held by a coroutine of a QObject across its awaits: false once the object is gone.
class Liveness {
public:
    explicit Liveness(const QObject *object)
        : m_object(object) {}
    explicit operator bool() const { return !m_object.isNull(); }

private:
    QPointer<const QObject> m_object;
};

} // namespace kit
