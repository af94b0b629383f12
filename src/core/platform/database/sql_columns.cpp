/*
 * Reads the current row of a stepped SQLite statement, by column or as a whole SqlRow. It holds
 * the statement pointer and a reference to the names, so both must outlive it. One object can
 * serve every row of a query, since each read asks the statement afresh.
 */
#include "core/platform/database/sql_columns.h"

#include <sqlite3.h>

#include <algorithm>

SqlColumns::SqlColumns(sqlite3_stmt *statement, const std::vector<std::string> &names)
    : m_statement(statement)
    , m_names(names) {
    // Sorting a copy brings equal names side by side: id, name, id becomes id, id, name, and the
    // first pair is a repeat.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    m_repeatedNames = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

SqlColumns::Kind SqlColumns::kind(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Kind::integer;
    case SQLITE_FLOAT:
        return Kind::real;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return Kind::text;
    default:
        return Kind::null;
    }
}

std::int64_t SqlColumns::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqlColumns::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::string_view SqlColumns::text(int column) const {
    // The text is fetched before its length, because fetching may convert the value and the length
    // must be that of the converted form. The view ends with the next step or reset.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return bytes ? std::string_view(bytes, size_t(sqlite3_column_bytes(m_statement, column)))
                 : std::string_view();
}

SqlValue SqlColumns::value(int column) const {
    switch (kind(column)) {
    case Kind::integer:
        return SqlValue(integer(column));
    case Kind::real:
        return SqlValue(real(column));
    case Kind::text:
        return SqlValue(std::string(text(column)));
    case Kind::null:
        break;
    }
    return SqlValue();
}

SqlRow SqlColumns::row() const {
    SqlRow row = SqlRow::object();
    auto &fields = row.get_ref<SqlRow::object_t &>();
    fields.reserve(m_names.size());
    // Without repeated names each row is filled in one pass, which matters for thousands of rows.
    for (int c = 0; c < count(); ++c) {
        // emplace looks for the name first and drops a later duplicate; emplace_back appends
        // without looking.
        if (m_repeatedNames)
            fields.emplace(name(c), value(c));
        else
            fields.emplace_back(name(c), value(c));
    }
    return row;
}
