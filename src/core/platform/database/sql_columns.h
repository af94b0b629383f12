#pragma once

#include "core/platform/database/sql_statement.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

// The row a query stands on, read in place: nothing is copied out of the statement until asked.
// Valid only inside the call that hands it over.
class SqlColumns {
public:
    enum class Kind { null, integer, real, text };

    SqlColumns(sqlite3_stmt *statement, const std::vector<std::string> &names);

    int count() const { return int(m_names.size()); }
    const std::string &name(int column) const { return m_names[size_t(column)]; }
    // A blob reads as text, as the row form gives it.
    Kind kind(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string_view text(int column) const;
    // The column as the row form holds it.
    SqlValue value(int column) const;
    // The whole row in its row form: a name given twice (a join's "id") keeps its first column.
    SqlRow row() const;

private:
    sqlite3_stmt *m_statement;
    const std::vector<std::string> &m_names;
    bool m_repeatedNames = false;
};
