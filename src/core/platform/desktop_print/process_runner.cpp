#include "core/platform/desktop_print/process_runner.h"

#include "core/platform/desktop_print/system_process_runner.h"

namespace {
ProcessRunner *installed = nullptr;
}

ProcessRunner &ProcessRunner::current() {
    if (installed)
        return *installed;
    static SystemProcessRunner system;
    return system;
}

void ProcessRunner::setCurrent(ProcessRunner *runner) {
    installed = runner;
}
