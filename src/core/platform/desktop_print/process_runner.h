#pragma once

#include "core/platform/desktop_print/process_result.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

// Child processes: a program and its argument list, never a command line for a shell to read.
// Waits for the process to end. Tests put a scripted runner in place of the system's.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments) = 0;

    static ProcessRunner &current();
    // Not owned; nullptr brings the system's runner back.
    static void setCurrent(ProcessRunner *runner);
};
