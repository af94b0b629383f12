#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Points the home and XDG folders of this process at `home`, so a benchmark never touches a real
// till's database or session.
inline void usePrivateHome(const QTemporaryDir &home) {
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8());
}
