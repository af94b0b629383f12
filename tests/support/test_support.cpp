/*
 * Resets the kit's singletons and collects log messages through a Qt message handler shared by all
 * live LogCapture objects, with one mutex guarding the list and their count.
 */
#include "support/test_support.h"

#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"

#include <QMutex>

namespace testing_support {

namespace {

QMutex logMutex;
QStringList captured;
QtMessageHandler previousHandler = nullptr;
int captures = 0;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    {
        QMutexLocker lock(&logMutex);
        captured.append(message);
    }
    // Forwards after the lock is released, so the earlier handler never runs while logMutex is
    // held.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void resetKit() {
    kit::Navigator::instance().reset();
    kit::Registry::instance().reset();
    kit::Notices::instance().reset();
    kit::Translator::instance().reset();
}

LogCapture::LogCapture() {
    QMutexLocker lock(&logMutex);
    // Only the outermost capture clears the list and installs the handler; a nested one shares the
    // list and also sees lines logged before it began.
    if (captures++ == 0) {
        captured.clear();
        previousHandler = qInstallMessageHandler(capture);
    }
}

LogCapture::~LogCapture() {
    QMutexLocker lock(&logMutex);
    if (--captures == 0)
        qInstallMessageHandler(previousHandler);
}

QStringList LogCapture::lines() const {
    QMutexLocker lock(&logMutex);
    return captured;
}

bool LogCapture::contains(const QString &text) const {
    QMutexLocker lock(&logMutex);
    for (const auto &line : std::as_const(captured)) {
        if (line.contains(text))
            return true;
    }
    return false;
}

} // namespace testing_support
