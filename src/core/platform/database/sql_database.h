#pragma once

#include "core/platform/database/db_worker.h"
#include "core/platform/database/sql_batch.h"
#include "core/platform/database/sql_connection.h"

#include <QString>

#include <QFutureWatcher>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// The handle of one open database file for code on the UI thread: every call hands its statement to
// the database worker and waits for it without blocking the event loop.
class SqlDatabase {
public:
    struct OpenOptions {
        int version = 0;
        // Run inside the exclusive transaction that also stamps the version: for a new file...
        std::function<void(SqlConnection &, int version)> onCreate;
        // ...or for a file of a lower version.
        std::function<void(SqlConnection &, int oldVersion, int version)> onUpgrade;
        // Run after that transaction, on every open.
        std::function<void(SqlConnection &)> onOpen;
    };

    // Opens `path` once per run: a second open of the same path gives the same handle without
    // running the steps again. A file whose version is above `version` is opened as it is (only the
    // open step runs) and logged; its version stays.
    static QCoro::Task<SqlDatabase *> open(QString path, OpenOptions options);
    // Closes the file and forgets its handle (tests that reopen a file).
    static QCoro::Task<void> close(QString path);

    const QString &path() const { return m_path; }

    QCoro::Task<std::int64_t> insert(std::string table, SqlRow values,
                                     SqlConflict conflict = SqlConflict::None);
    QCoro::Task<SqlRows> query(std::string table, SqlQuery query = {});
    // Gives the number of rows changed.
    QCoro::Task<int> update(std::string table, SqlRow values, std::string where, SqlArgs whereArgs);
    QCoro::Task<int> remove(std::string table, std::string where = {}, SqlArgs whereArgs = {});
    QCoro::Task<int> execute(std::string sql, SqlArgs arguments = {});
    QCoro::Task<SqlRows> rawQuery(std::string sql, SqlArgs arguments = {});
    // One transaction for the whole batch, without per-statement results.
    QCoro::Task<void> commit(SqlBatch batch);

    // Any work with this file's connection, on the worker.
    template <typename F> auto run(F work) -> QCoro::Task<std::invoke_result_t<F &, SqlConnection &>> {
        std::shared_ptr<SqlConnection> connection = m_connection;
        return awaited(DbWorker::instance().run(
            [connection, work = std::move(work)]() mutable { return work(*connection); }));
    }

    // The future's result, awaited on the caller's thread and moved out rather than copied. Callers
    // build everything before the await (the GCC 12 rule, docs/ARCHITECTURE.md).
    template <typename R> static QCoro::Task<R> awaited(QFuture<R> future) {
        if (!future.isFinished()) {
            QFutureWatcher<R> watcher;
            watcher.setFuture(future);
            co_await qCoro(&watcher, &QFutureWatcherBase::finished);
        }
        if constexpr (std::is_void_v<R>)
            future.waitForFinished();
        else
            co_return future.takeResult();
    }

private:
    SqlDatabase(QString path, std::shared_ptr<SqlConnection> connection);

    QString m_path;
    std::shared_ptr<SqlConnection> m_connection;
};
