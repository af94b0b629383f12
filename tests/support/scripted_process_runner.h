#pragma once

#include "core/platform/desktop_print/process_runner.h"

#include <QHash>
#include <QList>

// Child processes that never run: each program answers from its script (a result per call, the
// last one repeating; a program without a script fails to start). Installed while it lives.
class ScriptedProcessRunner final : public ProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };

    ScriptedProcessRunner();
    ~ScriptedProcessRunner() override;

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override;

    void script(const QString &program, QList<ProcessResult> results) {
        m_scripts[program] = std::move(results);
    }
    static ProcessResult exited(int code, const QByteArray &output = {}) {
        return {true, code, output, QString()};
    }

    QList<Call> calls;

private:
    QHash<QString, QList<ProcessResult>> m_scripts;
};
