/*
 * Moves database work from the UI thread to the database worker and brings results back as
 * awaitable tasks. Opening has the worker find or make the connection, then wraps it in a handle.
 * The statement calls build their SQL on the caller's thread and pass it to run. Handles are
 * looked up by path on the UI side and connections on the worker, so each table stays with its own
 * thread.
 */
#include "core/platform/database/sql_database.h"
#include "core/platform/platform_log.h"

#include <QHash>

namespace {

// UI side: one handle per path.
QHash<QString, SqlDatabase *> &handles() {
    static QHash<QString, SqlDatabase *> byPath;
    return byPath;
}

std::shared_ptr<SqlConnection> openOnWorker(const QString &path, const SqlDatabase::OpenOptions &options) {
    auto &connections = DbWorker::instance().connections();
    if (auto found = connections.find(path); found != connections.end())
        return *found;
    std::shared_ptr<SqlConnection> connection = SqlConnection::open(path);
    int newerVersion = 0;
    connection->transaction(
        [&] {
            // Read inside the exclusive transaction, so no other process can change the version
            // between this check and the stamp below. With options.version 3, a file at 0 runs
            // onCreate, one at 1 runs onUpgrade(1, 3), and one at 5 only sets newerVersion. A new
            // file opened with version 0 matches at once, so onCreate does not run.
            const int oldVersion = connection->userVersion();
            if (oldVersion == options.version)
                return;
            if (oldVersion > options.version) {
                newerVersion = oldVersion;
                return;
            }
            if (oldVersion == 0) {
                if (options.onCreate)
                    options.onCreate(*connection, options.version);
            } else if (options.onUpgrade) {
                options.onUpgrade(*connection, oldVersion, options.version);
            }
            connection->setUserVersion(options.version);
        },
        "BEGIN EXCLUSIVE");
    if (newerVersion)
        qCWarning(lcPlatform).noquote()
            << "Database" << path << "has version" << newerVersion << ", newer than" << options.version
            << ": opened as it is, its version kept";
    if (options.onOpen)
        options.onOpen(*connection);
    // Registered only once onOpen has returned: if it throws, the path stays out of the table and
    // the next open starts over.
    connections.insert(path, connection);
    return connection;
}

} // namespace

SqlDatabase::SqlDatabase(QString path, std::shared_ptr<SqlConnection> connection)
    : m_path(std::move(path))
    , m_connection(std::move(connection)) {}

QCoro::Task<SqlDatabase *> SqlDatabase::open(QString path, OpenOptions options) {
    auto opening = awaited(DbWorker::instance().run([path, options] { return openOnWorker(path, options); }));
    std::shared_ptr<SqlConnection> connection = co_await std::move(opening);
    // Looked up after the await, because other code may add paths meanwhile and make a reference
    // into the hash stale. An unknown path gets a null slot, filled just below.
    SqlDatabase *&handle = handles()[path];
    if (!handle || handle->m_connection != connection)
        handle = new SqlDatabase(path, connection);
    co_return handle;
}

QCoro::Task<void> SqlDatabase::close(QString path) {
    // Deleting the null that take gives for an unknown path does nothing. Pointers that open
    // returned for this path are invalid from here on, while work already handed to run keeps its
    // own share of the connection.
    delete handles().take(path);
    auto closing =
        awaited(DbWorker::instance().run([path] { DbWorker::instance().connections().remove(path); }));
    co_await std::move(closing);
}

// Not a coroutine itself: the statement is built during the call, so a refused name throws here
// and not at the await.
QCoro::Task<std::int64_t> SqlDatabase::insert(std::string table, SqlRow values, SqlConflict conflict) {
    SqlStatement statement = SqlStatement::insert(table, std::move(values), conflict);
    return run([statement = std::move(statement)](SqlConnection &connection) {
        connection.execute(statement);
        return connection.lastInsertId();
    });
}

QCoro::Task<SqlRows> SqlDatabase::query(std::string table, SqlQuery query) {
    SqlStatement statement = SqlStatement::select(table, query);
    return run([statement = std::move(statement)](SqlConnection &connection) {
        return connection.query(statement);
    });
}

QCoro::Task<int> SqlDatabase::update(std::string table, SqlRow values, std::string where, SqlArgs whereArgs) {
    SqlStatement statement = SqlStatement::update(table, values, where, std::move(whereArgs));
    return run([statement = std::move(statement)](SqlConnection &connection) {
        return connection.execute(statement);
    });
}

QCoro::Task<int> SqlDatabase::remove(std::string table, std::string where, SqlArgs whereArgs) {
    SqlStatement statement = SqlStatement::remove(table, where, std::move(whereArgs));
    return run([statement = std::move(statement)](SqlConnection &connection) {
        return connection.execute(statement);
    });
}

QCoro::Task<int> SqlDatabase::execute(std::string sql, SqlArgs arguments) {
    SqlStatement statement{std::move(sql), std::move(arguments)};
    return run([statement = std::move(statement)](SqlConnection &connection) {
        return connection.execute(statement);
    });
}

QCoro::Task<SqlRows> SqlDatabase::rawQuery(std::string sql, SqlArgs arguments) {
    SqlStatement statement{std::move(sql), std::move(arguments)};
    return run([statement = std::move(statement)](SqlConnection &connection) {
        return connection.query(statement);
    });
}

QCoro::Task<void> SqlDatabase::commit(SqlBatch batch) {
    // Shared, so that copies of the work below all refer to one batch.
    auto shared = std::make_shared<SqlBatch>(std::move(batch));
    return run([shared](SqlConnection &connection) {
        connection.transaction([&] {
            for (const SqlStatement &statement : shared->statements())
                connection.execute(statement);
        });
    });
}
