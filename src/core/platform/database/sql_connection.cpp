/*
 * Runs SQL on one SQLite handle. A call takes a compiled statement from a cache keyed by its text,
 * binds the values, steps it and resets it on leaving, also when an exception passes. The row
 * queries all end in forEachColumns, and the forms above it copy the rows out. An update hook
 * counts changed rows by table, and stamp joins those counts with SQLite's own totals.
 */
#include "core/platform/database/sql_connection.h"

#include "core/platform/database/database_exception.h"
#include "core/platform/database/sql_columns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Enough for every statement text of the program; past it the cache starts over.
constexpr size_t statementCacheLimit = 200;

// Returns a cached statement to its start on every way out of a scope. Left unreset, it could keep
// its read lock, and the next bind would fail. Clearing the bindings drops the pointers to text
// that was bound without a copy.
struct StatementReset {
    sqlite3_stmt *statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// Whether two rows name the same columns in the same order, so one insert text serves both.
bool sameColumns(const SqlRow &a, const SqlRow &b) {
    if (!a.is_object() || !b.is_object())
        return a.is_object() == b.is_object();
    if (a.size() != b.size())
        return false;
    // Compared by position: (id, name) and (name, id) differ, because insertEach binds values in
    // the row's own order.
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
        if (left.key() != right.key())
            return false;
    return true;
}

// holds_any_case(text, part): whether `text` holds `part` as QString::contains finds it in any case,
// over all of Unicode, which LIKE folds only for ASCII letters. A NULL text holds nothing.
void holdsAnyCase(sqlite3_context *context, int, sqlite3_value **arguments) {
    const auto *text = sqlite3_value_text(arguments[0]);
    const auto *part = sqlite3_value_text(arguments[1]);
    if (!text || !part) {
        sqlite3_result_int(context, 0);
        return;
    }
    const QString whole =
        QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_value_bytes(arguments[0]));
    const QString wanted =
        QString::fromUtf8(reinterpret_cast<const char *>(part), sqlite3_value_bytes(arguments[1]));
    // An empty part is found in every text that is not NULL.
    sqlite3_result_int(context, whole.contains(wanted, Qt::CaseInsensitive) ? 1 : 0);
}

} // namespace

SqlConnection::SqlConnection(sqlite3 *handle, QString path)
    : m_handle(handle)
    , m_path(std::move(path)) {
    // The hook keeps this raw address, so the object must stay where it is; open makes it on the
    // heap and copying is deleted.
    sqlite3_update_hook(m_handle, &SqlConnection::noteRowChange, this);
}

// SQLite calls this in the middle of a running statement, so it only touches the counters and
// never the handle.
void SqlConnection::noteRowChange(void *connection, int, const char *, const char *table, long long) {
    auto &self = *static_cast<SqlConnection *>(connection);
    const auto found = self.m_rowChanges.find(std::string_view(table));
    if (found != self.m_rowChanges.end())
        ++found->second;
    else
        self.m_rowChanges.emplace(table, 1);
    ++self.m_toldChanges;
}

// Three rows inserted into a table raise its rowChanges and m_toldChanges by 3, so unseenChanges
// stays as it was. Emptying the table with an unconditional DELETE may raise only SQLite's total:
// unseenChanges then grows by 3 and the stamp of every table moves.
SqlConnection::TableStamp SqlConnection::stamp(const std::string &table) {
    TableStamp stamp;
    if (const auto found = m_rowChanges.find(table); found != m_rowChanges.end())
        stamp.rowChanges = found->second;
    // Emptying a table skips the row by row report, not the count of changes.
    stamp.unseenChanges = std::int64_t(sqlite3_total_changes64(m_handle)) - m_toldChanges;
    // This number moves when another connection commits to the file, not for this one's own
    // commits, which the two counters cover.
    const SqlRows version = query("PRAGMA data_version");
    stamp.otherWriters = version.empty() ? 0 : version.front().begin()->get<std::int64_t>();
    return stamp;
}

std::unique_ptr<SqlConnection> SqlConnection::open(const QString &path) {
    if (path != QLatin1String(":memory:"))
        QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *handle = nullptr;
    // NOMUTEX drops SQLite's own locking of the connection, so two threads must never use the
    // handle at once.
    const int status =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
        // A failed open usually still gives a handle; it carries the fuller message and is closed
        // only after that is read.
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(status);
        sqlite3_close(handle);
        throw DatabaseException("Could not open " + path.toStdString() + ": " + message, status);
    }
    sqlite3_extended_result_codes(handle, 1);
    // Another process (a second window, the sqlite3 tool) may hold the file for a moment.
    sqlite3_busy_timeout(handle, 5000);
    // Sorting a cached catalogue (products ordered by date) stays in memory instead of temporary files.
    sqlite3_exec(handle, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // A write-ahead log: a commit costs one sync instead of four, readers never wait for the writer,
    // and a catalogue page can be committed without one (replaceableTransaction). Every other commit
    // stays synced, so a queued sale survives a power cut as well as a crash.
    sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // A search reads the whole catalogue: kept in memory (16 MB of pages), a keystroke does not
    // read it from the file again.
    sqlite3_exec(handle, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "holds_any_case", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &holdsAnyCase, nullptr, nullptr, nullptr);
    return std::unique_ptr<SqlConnection>(new SqlConnection(handle, path));
}

SqlConnection::~SqlConnection() {
    // Statements go first: sqlite3_close refuses a handle with unfinalised ones and would leave
    // the file open.
    for (auto &entry : m_statements)
        sqlite3_finalize(entry.second);
    sqlite3_close(m_handle);
}

void SqlConnection::fail(int code, const std::string &sql) const {
    throw DatabaseException(std::string(sqlite3_errmsg(m_handle)) + " (code " + std::to_string(code) +
                                ") while running: " + sql,
                            code);
}

// The cache owns the statement, so callers must not finalise it. Equal texts share one statement,
// which can serve only one run at a time.
sqlite3_stmt *SqlConnection::prepared(const std::string &sql) {
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return found->second;
    sqlite3_stmt *statement = nullptr;
    const int status = sqlite3_prepare_v2(m_handle, sql.c_str(), int(sql.size()), &statement, nullptr);
    if (status != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(status, sql);
    }
    // Emptied only once the new text has compiled, so a faulty text costs nothing. With 200
    // entries, the next new text finalises them all and becomes the sole entry; pointers obtained
    // earlier are then invalid.
    if (m_statements.size() >= statementCacheLimit) {
        for (auto &entry : m_statements)
            sqlite3_finalize(entry.second);
        m_statements.clear();
    }
    m_statements.emplace(sql, statement);
    return statement;
}

void SqlConnection::bind(sqlite3_stmt *statement, const SqlArgs &arguments, const std::string &sql) {
    // Checked first because SQLite reads an unbound parameter as NULL, so a missing value would
    // pass without an error.
    if (int(arguments.size()) != sqlite3_bind_parameter_count(statement))
        throw DatabaseException("Wrong number of values for: " + sql, SQLITE_RANGE);
    for (int i = 0; i < int(arguments.size()); ++i)
        bindValue(statement, i + 1, arguments[size_t(i)], sql);
}

void SqlConnection::bindValue(sqlite3_stmt *statement, int index, const SqlValue &value,
                              const std::string &sql) {
    int status = SQLITE_OK;
    switch (value.type()) {
    case SqlValue::value_t::null:
        status = sqlite3_bind_null(statement, index);
        break;
    case SqlValue::value_t::boolean:
        status = sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0);
        break;
    case SqlValue::value_t::number_integer:
    case SqlValue::value_t::number_unsigned:
        status = sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
        break;
    case SqlValue::value_t::number_float:
        status = sqlite3_bind_double(statement, index, value.get<double>());
        break;
    case SqlValue::value_t::string: {
        const auto &text = value.get_ref<const std::string &>();
        // SQLITE_STATIC makes no copy, so the value must stay alive and unchanged until
        // StatementReset clears the binding.
        status = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    default: {
        // Arrays and objects are stored as their JSON text. That text dies with this block, so
        // SQLITE_TRANSIENT has SQLite copy it.
        const std::string text = value.dump();
        status =
            sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (status != SQLITE_OK)
        fail(status, sql);
}

void SqlConnection::stepToEnd(sqlite3_stmt *statement, const std::string &sql) {
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (status != SQLITE_DONE)
        fail(status, sql);
}

int SqlConnection::execute(const SqlStatement &statement) {
    return execute(statement.sql, statement.arguments);
}

int SqlConnection::execute(const std::string &sql, const SqlArgs &arguments) {
    sqlite3_stmt *statement = prepared(sql);
    // Made before binding, so a failed bind is cleaned up too.
    StatementReset reset{statement};
    bind(statement, arguments, sql);
    stepToEnd(statement, sql);
    return sqlite3_changes(m_handle);
}

// Opens no transaction: unless the caller has one open, each row commits by itself.
void SqlConnection::insertEach(const std::string &table, const SqlRows &rows, SqlConflict conflict,
                               const RefusedRow &refused) {
    const SqlRow *shapeOf = nullptr;
    std::string sql;
    sqlite3_stmt *statement = nullptr;
    for (const SqlRow &row : rows) {
        // Rows with columns (id), (id), (id, name), (id) build the text three times, and the last
        // finds its statement in the cache. Preparing lies outside the try, so an unknown table or
        // column ends the whole call, while a failed bind or step costs only its row.
        if (!shapeOf || !sameColumns(*shapeOf, row)) {
            sql = SqlStatement::insertText(table, row, conflict);
            statement = prepared(sql);
        }
        shapeOf = &row;
        try {
            // Destroyed before the catch body runs, so the statement is already reset when
            // `refused` is called.
            StatementReset reset{statement};
            if (row.is_object()) {
                int index = 1;
                for (auto it = row.begin(); it != row.end(); ++it, ++index)
                    bindValue(statement, index, it.value(), sql);
            }
            stepToEnd(statement, sql);
        } catch (const DatabaseException &error) {
            refused(row, error);
        }
    }
}

SqlRows SqlConnection::query(const SqlStatement &statement) {
    return query(statement.sql, statement.arguments);
}

SqlRows SqlConnection::query(const std::string &sql, const SqlArgs &arguments) {
    SqlRows rows;
    forEachRow(SqlStatement{sql, arguments}, [&rows](SqlRow row) { rows.push_back(std::move(row)); });
    return rows;
}

void SqlConnection::forEachRow(const SqlStatement &query, const std::function<void(SqlRow)> &take) {
    forEachColumns(query, [&take](const SqlColumns &columns) { take(columns.row()); });
}

void SqlConnection::forEachColumns(const SqlStatement &query,
                                   const std::function<void(const SqlColumns &)> &take) {
    const std::string &sql = query.sql;
    sqlite3_stmt *statement = prepared(sql);
    StatementReset reset{statement};
    bind(statement, query.arguments, sql);
    const int count = sqlite3_column_count(statement);
    std::vector<std::string> names;
    names.reserve(size_t(count));
    for (int c = 0; c < count; ++c)
        names.emplace_back(sqlite3_column_name(statement, c));
    const SqlColumns columns(statement, names);
    int status;
    // An exception from `take` ends the loop early and the statement is still reset. `take` must
    // not run the same text on this connection, as it would get this very statement from the
    // cache.
    while ((status = sqlite3_step(statement)) == SQLITE_ROW)
        take(columns);
    if (status != SQLITE_DONE)
        fail(status, sql);
}

// Runs in a destructor, possibly while an exception is passing, so it calls SQLite directly
// instead of execute, which can throw.
void SqlConnection::restoreSyncedCommits() noexcept {
    sqlite3_exec(m_handle, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
}

std::int64_t SqlConnection::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_handle);
}

// After some errors SQLite has already rolled back by itself; autocommit is then on again and a
// ROLLBACK would only fail. Not throwing keeps the exception that transaction passes on.
void SqlConnection::rollback() noexcept {
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqlConnection::userVersion() {
    const SqlRows rows = query("PRAGMA user_version");
    // A file whose version was never set answers 0 too.
    return rows.empty() ? 0 : rows.front().begin()->get<int>();
}

void SqlConnection::setUserVersion(int version) {
    // A pragma takes no bound value; the number is the program's own.
    execute("PRAGMA user_version = " + std::to_string(version));
}
