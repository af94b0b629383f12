/*
 * Tries out SQLite and starts the database worker, logging failures instead of throwing, and
 * builds the path of the database file. If the library itself cannot be initialised, the worker is
 * not created here.
 */
#include "core/platform/database/db_platform_service.h"

#include "core/platform/database/db_worker.h"
#include "core/platform/platform_log.h"

#include <QDir>
#include <QStandardPaths>

#include <sqlite3.h>

void DbPlatformService::initialize() {
    const int status = sqlite3_initialize();
    if (status != SQLITE_OK) {
        qCWarning(lcPlatform).noquote() << "SQLite could not be initialised:" << sqlite3_errstr(status);
        return;
    }
    sqlite3 *probe = nullptr;
    if (sqlite3_open_v2(":memory:", &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        qCWarning(lcPlatform).noquote()
            << "SQLite could not open an in-memory database:" << sqlite3_errmsg(probe);
    // A failed open may still leave a handle, so it is closed either way, after its message was
    // read.
    sqlite3_close(probe);
    DbWorker::instance();
}

QString DbPlatformService::databasePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("valdrin_pos.db"));
}

QCoro::Task<QString> DbPlatformService::getDatabasePath() {
    co_return databasePath();
}
