#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// A figure of this process's /proc status in kB ("VmHWM:", "VmRSS:"), -1 when it cannot be read.
inline long statusKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The machine's load average over the last minute, -1 when it cannot be read.
inline double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}
