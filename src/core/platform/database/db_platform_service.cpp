#include "core/platform/database/db_platform_service.h"

#include <QDebug>

#include <sqlite3.h>

void DbPlatformService::initialize() {
    const int status = sqlite3_initialize();
    if (status != SQLITE_OK)
        qWarning().noquote() << "⚠️ SQLite could not be initialised:" << sqlite3_errstr(status);
}
