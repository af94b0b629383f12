#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Sets up the local database's access layer and names its file.
class DbPlatformService {
public:
    // Prepares the SQLite library and tries it on an in-memory database, before any file is opened.
    static void initialize();
    // "valdrin_pos.db" in the application-support folder, whatever store is signed in.
    static QCoro::Task<QString> getDatabasePath();
    static QString databasePath();
};
