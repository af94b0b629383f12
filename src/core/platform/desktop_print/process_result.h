#pragma once

#include <QByteArray>
#include <QString>

// How one child process went: whether it started, its exit code and what it wrote.
struct ProcessResult {
    bool started = false;
    // -1 when it did not start or crashed.
    int exitCode = -1;
    QByteArray standardOutput;
    // Why it did not start or ended abnormally; "" otherwise.
    QString error;
};
