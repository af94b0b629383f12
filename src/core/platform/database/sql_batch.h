/*
 * Holds an ordered list of statements with their values, filled by one call per statement and read
 * back through statements().
 */
#pragma once

#include "core/platform/database/sql_statement.h"

// Statements committed together as one transaction: all of them stay, or none does.
class SqlBatch {
public:
    void insert(const std::string &table, SqlRow values, SqlConflict conflict = SqlConflict::None);
    void update(const std::string &table, const SqlRow &values, const std::string &where, SqlArgs whereArgs);
    void remove(const std::string &table, const std::string &where = {}, SqlArgs whereArgs = {});
    void execute(std::string sql, SqlArgs arguments = {});

    const std::vector<SqlStatement> &statements() const { return m_statements; }
    // Only sets memory aside for a known number of statements; the list itself stays as it is.
    void reserve(size_t count) { m_statements.reserve(count); }

private:
    std::vector<SqlStatement> m_statements;
};
