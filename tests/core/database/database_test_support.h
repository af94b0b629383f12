#pragma once

#include "core/database/database_helper.h"
#include "core/platform/database/db_platform_service.h"
#include "support/await_task.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

// Helpers of the local database tests: the real file at its real path, checked with the sqlite3 tool.
namespace database_testing {

using testing_support::awaitTask;

inline QString databasePath() {
    return DbPlatformService::databasePath();
}

// Closes the handle and removes the file, so the next use opens a fresh one.
inline void resetDatabase() {
    awaitTask(DatabaseHelper::instance().close());
    for (const QString &suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(databasePath() + suffix);
}

// Runs SQL with the sqlite3 tool on the database file; gives its output, one line per row.
inline QString sqliteTool(const QString &sql, const QString &path = databasePath()) {
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    tool.write(sql.toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(tool.readAllStandardError()).trimmed();
}

// "name type notnull default pk" for each column of `table`, in order.
inline QStringList tableInfo(const QString &table, const QString &path = databasePath()) {
    return sqliteTool(QStringLiteral(".mode list\n.separator ' '\n"
                                     "SELECT name, type, \"notnull\", ifnull(dflt_value, '-'), pk "
                                     "FROM pragma_table_info('%1');")
                          .arg(table),
                      path)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QStringList columnNames(const QString &table, const QString &path = databasePath()) {
    return sqliteTool(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY name;").arg(table),
                      path)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QStringList tables(const QString &path = databasePath()) {
    return sqliteTool(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name <> "
                                     "'sqlite_sequence' ORDER BY name;"),
                      path)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline int userVersion(const QString &path = databasePath()) {
    return sqliteTool(QStringLiteral("PRAGMA user_version;"), path).toInt();
}

} // namespace database_testing
