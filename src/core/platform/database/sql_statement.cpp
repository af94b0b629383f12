/*
 * Builds the text and the bound values of SQL statements together, so that each "?" meets its
 * argument in the same position. Table and column names cannot be bound, so they go through
 * identifier before they enter the text. The where and orderBy parts are the caller's own SQL and
 * are added as they stand.
 */
#include "core/platform/database/sql_statement.h"

#include <stdexcept>

namespace {

// Accepts ASCII letters, digits and "_", with no digit in front: "item_2" passes, while "2nd",
// "main.item" and an empty name do not.
bool plainIdentifier(const std::string &name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Returns the argument itself and not a copy, so a caller that passes a temporary must use the
// result within the same expression.
const std::string &SqlStatement::identifier(const std::string &name) {
    if (!plainIdentifier(name))
        throw std::invalid_argument("Not a table or column name: " + name);
    return name;
}

std::string SqlStatement::insertText(const std::string &table, const SqlRow &values, SqlConflict conflict) {
    std::string sql = conflict == SqlConflict::Replace  ? "INSERT OR REPLACE INTO "
                      : conflict == SqlConflict::Ignore ? "INSERT OR IGNORE INTO "
                                                        : "INSERT INTO ";
    sql += identifier(table);
    // SQLite has no form with an empty column list, so a row without columns takes this one and
    // binds nothing.
    if (!values.is_object() || values.empty())
        return sql + " DEFAULT VALUES";
    std::string placeholders;
    sql += " (";
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it != values.begin()) {
            sql += ", ";
            placeholders += ", ";
        }
        sql += identifier(it.key());
        placeholders += '?';
    }
    sql += ") VALUES (" + placeholders + ")";
    return sql;
}

SqlStatement SqlStatement::insert(const std::string &table, SqlRow values, SqlConflict conflict) {
    SqlStatement statement{insertText(table, values, conflict), {}};
    if (!values.is_object())
        return statement;
    statement.arguments.reserve(values.size());
    for (auto it = values.begin(); it != values.end(); ++it)
        statement.arguments.push_back(std::move(it.value()));
    return statement;
}

SqlStatement SqlStatement::update(const std::string &table, const SqlRow &values, const std::string &where,
                                  SqlArgs whereArgs) {
    if (!values.is_object() || values.empty())
        throw std::invalid_argument("Empty values");
    SqlStatement statement;
    std::string &sql = statement.sql;
    sql = "UPDATE " + identifier(table) + " SET ";
    bool first = true;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!first)
            sql += ", ";
        first = false;
        sql += identifier(it.key());
        // A null goes into the text and adds no argument. For {a: 1, b: null, c: 3}, where "id =
        // ?" and whereArgs [7], the text is "SET a = ?, b = NULL, c = ? WHERE id = ?" and the
        // arguments are 1, 3, 7.
        if (it.value().is_null()) {
            sql += " = NULL";
        } else {
            sql += " = ?";
            statement.arguments.push_back(it.value());
        }
    }
    if (!where.empty())
        sql += " WHERE " + where;
    for (auto &argument : whereArgs)
        statement.arguments.push_back(std::move(argument));
    return statement;
}

SqlStatement SqlStatement::remove(const std::string &table, const std::string &where, SqlArgs whereArgs) {
    SqlStatement statement{"DELETE FROM " + identifier(table), std::move(whereArgs)};
    // An empty where leaves the condition out, so the statement deletes every row.
    if (!where.empty())
        statement.sql += " WHERE " + where;
    return statement;
}

SqlStatement SqlStatement::select(const std::string &table, const SqlQuery &query) {
    SqlStatement statement;
    std::string &sql = statement.sql;
    sql = "SELECT ";
    if (query.columns.empty()) {
        sql += '*';
    } else {
        for (size_t i = 0; i < query.columns.size(); ++i)
            sql += (i ? ", " : "") + identifier(query.columns[i]);
    }
    sql += " FROM " + identifier(table);
    statement.arguments = query.whereArgs;
    if (!query.where.empty())
        sql += " WHERE " + query.where;
    if (!query.orderBy.empty())
        sql += " ORDER BY " + query.orderBy;
    // SQLite takes OFFSET only after a LIMIT, and a negative limit means no limit. An offset of 20
    // alone therefore gives "LIMIT ? OFFSET ?" with -1 and 20, bound after the where arguments.
    if (query.limit || query.offset) {
        sql += " LIMIT ?";
        statement.arguments.push_back(query.limit.value_or(-1));
    }
    if (query.offset) {
        sql += " OFFSET ?";
        statement.arguments.push_back(*query.offset);
    }
    return statement;
}
