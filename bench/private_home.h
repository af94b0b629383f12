#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the home and XDG folders of this process at `home`, so a benchmark never touches a real
// till's database or session.
inline void usePrivateHome(const QTemporaryDir &home) {
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8());
}

// This process's environment with the home and XDG folders at `home`, for a child process.
inline QProcessEnvironment privateHomeEnvironment(const QTemporaryDir &home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(variable), home.path());
    return environment;
}
