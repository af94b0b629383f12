#pragma once

#include "core/platform/desktop_print/process_runner.h"

// QProcess with an argument list.
class SystemProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override;
};
