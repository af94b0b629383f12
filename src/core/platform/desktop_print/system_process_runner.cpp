/*
 * Runs one child process through QProcess, suspends the coroutine until it has finished, crashed
 * or failed to start, and turns its final state into a ProcessResult.
 */
#include "core/platform/desktop_print/system_process_runner.h"

#include "kit/signal_wait.h"

#include <QProcess>

QCoro::Task<ProcessResult> SystemProcessRunner::run(QString program, QStringList arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    kit::SignalWait ended;
    QObject::connect(&process, &QProcess::finished, &ended, &kit::SignalWait::settle);
    QObject::connect(&process, &QProcess::errorOccurred, &ended,
                     [&ended, &process](QProcess::ProcessError error) {
                         // A crash or a failed start ends the wait; other errors come before `finished`.
                         if (error == QProcess::FailedToStart || process.state() == QProcess::NotRunning)
                             ended.settle();
                     });
    // Started only after both signals are connected, so that a failure reported at once is not
    // missed.
    process.start(program, arguments);
    co_await ended.wait(std::chrono::milliseconds(-1));
    ProcessResult result;
    result.started = process.error() != QProcess::FailedToStart;
    // QProcess has a valid exit code only after a normal exit; otherwise exitCode stays -1 and the
    // error text tells why.
    if (result.started && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else
        result.error = process.errorString();
    result.standardOutput = process.readAllStandardOutput();
    co_return result;
}
