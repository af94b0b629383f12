/*
 * Holds the process-wide choice of runner: the one given to setCurrent, else a system runner built
 * on first use.
 */
#include "core/platform/desktop_print/process_runner.h"

#include "core/platform/desktop_print/system_process_runner.h"

namespace {
ProcessRunner *installedRunner = nullptr;
}

ProcessRunner &ProcessRunner::current() {
    if (installedRunner)
        return *installedRunner;
    static SystemProcessRunner system;
    return system;
}

void ProcessRunner::setCurrent(ProcessRunner *runner) {
    installedRunner = runner;
}
