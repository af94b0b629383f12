/*
 * Registers itself as the current runner while it lives and answers each run from the program's
 * script, recording the call first.
 */
#include "support/scripted_process_runner.h"

ScriptedProcessRunner::ScriptedProcessRunner() {
    ProcessRunner::setCurrent(this);
}

ScriptedProcessRunner::~ScriptedProcessRunner() {
    ProcessRunner::setCurrent(nullptr);
}

QCoro::Task<ProcessResult> ScriptedProcessRunner::run(QString program, QStringList arguments) {
    calls.append({program, arguments});
    auto found = m_scripts.find(program);
    if (found == m_scripts.end() || found->isEmpty())
        co_return ProcessResult{false, -1, QByteArray(), QStringLiteral("No such program: ") + program};
    // The last result stays in place: a script of A, B answers A, B, B.
    co_return found->size() > 1 ? found->takeFirst() : found->first();
}
