/*
 * Collects statements in call order without running them. Inserts, updates and removals get their
 * text from SqlStatement, while execute takes finished SQL; the database is touched only when
 * someone runs the collected list.
 */
#include "core/platform/database/sql_batch.h"

void SqlBatch::insert(const std::string &table, SqlRow values, SqlConflict conflict) {
    m_statements.push_back(SqlStatement::insert(table, std::move(values), conflict));
}

void SqlBatch::update(const std::string &table, const SqlRow &values, const std::string &where,
                      SqlArgs whereArgs) {
    m_statements.push_back(SqlStatement::update(table, values, where, std::move(whereArgs)));
}

void SqlBatch::remove(const std::string &table, const std::string &where, SqlArgs whereArgs) {
    m_statements.push_back(SqlStatement::remove(table, where, std::move(whereArgs)));
}

void SqlBatch::execute(std::string sql, SqlArgs arguments) {
    m_statements.push_back(SqlStatement{std::move(sql), std::move(arguments)});
}
