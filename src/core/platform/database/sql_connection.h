#pragma once

#include "core/platform/database/sql_statement.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

class DatabaseException;
class SqlColumns;
struct sqlite3;
struct sqlite3_stmt;

// One open SQLite file, used only on the database worker. Every call runs at once and throws
// DatabaseException on failure. Prepared statements are kept by their text, so a batch of the same
// insert prepares it once.
class SqlConnection {
public:
    static std::unique_ptr<SqlConnection> open(const QString &path);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    const QString &path() const { return m_path; }

    // Runs a statement to its end; gives the number of rows it changed.
    int execute(const SqlStatement &statement);
    int execute(const std::string &sql, const SqlArgs &arguments = {});
    // Inserts each row as a statement of its own, prepared once for a run of rows with the same
    // columns and bound straight from the row. A row the table refuses is handed to `refused` and the
    // others are still written.
    using RefusedRow = std::function<void(const SqlRow &, const DatabaseException &)>;
    void insertEach(const std::string &table, const SqlRows &rows, SqlConflict conflict,
                    const RefusedRow &refused);
    SqlRows query(const SqlStatement &statement);
    SqlRows query(const std::string &sql, const SqlArgs &arguments = {});
    // The rows of a query, each handed to `take` as soon as it is read instead of all kept.
    void forEachRow(const SqlStatement &statement, const std::function<void(SqlRow)> &take);
    // The same rows read in place, for a reader that builds its own records from them.
    void forEachColumns(const SqlStatement &statement, const std::function<void(const SqlColumns &)> &take);
    std::int64_t lastInsertId() const;

    // Runs `body` inside one transaction: committed when it returns, rolled back when it throws.
    template <typename F> void transaction(F body, const char *begin = "BEGIN IMMEDIATE") {
        execute(begin);
        try {
            body();
            execute("COMMIT");
        } catch (...) {
            rollback();
            throw;
        }
    }
    void rollback() noexcept;
    // `transaction` for data the back office can send again (the catalogue): the commit is not waited
    // onto the disk, so a power cut may lose it (never the file's consistency); a crash cannot.
    template <typename F> void replaceableTransaction(F body) {
        execute("PRAGMA synchronous = NORMAL");
        const SyncedAgain synced{*this};
        transaction(std::move(body));
    }

    int userVersion();
    void setUserVersion(int version);

    // Where a table's rows stand: it moves whenever rows of the table may have changed, through this
    // connection (an insert, update or delete; an emptying of any table) or another one. Data derived
    // from the table and stamped with it is current while the stamp stays the same.
    struct TableStamp {
        std::uint64_t rowChanges = 0;
        std::int64_t unseenChanges = 0;
        std::int64_t otherWriters = 0;
        bool operator==(const TableStamp &) const = default;
    };
    TableStamp stamp(const std::string &table);

    // State that work on the worker derives from this file and keeps between calls (an index); it
    // goes with the connection, so a file opened again starts without it.
    template <typename T> T &kept() {
        std::shared_ptr<void> &slot = m_kept[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

private:
    struct SyncedAgain {
        SqlConnection &connection;
        ~SyncedAgain() { connection.restoreSyncedCommits(); }
    };

    SqlConnection(sqlite3 *handle, QString path);
    void restoreSyncedCommits() noexcept;
    sqlite3_stmt *prepared(const std::string &sql);
    void bind(sqlite3_stmt *statement, const SqlArgs &arguments, const std::string &sql);
    void bindValue(sqlite3_stmt *statement, int index, const SqlValue &value, const std::string &sql);
    void stepToEnd(sqlite3_stmt *statement, const std::string &sql);
    [[noreturn]] void fail(int code, const std::string &sql) const;

    static void noteRowChange(void *connection, int operation, const char *database, const char *table,
                              long long rowId);

    sqlite3 *m_handle;
    QString m_path;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
    // Rows changed by table, as SQLite tells them one by one; an emptied table is not told, but its
    // rows still count in the connection's total of changes.
    std::map<std::string, std::uint64_t, std::less<>> m_rowChanges;
    std::int64_t m_toldChanges = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_kept;
};
