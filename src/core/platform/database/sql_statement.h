#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using SqlValue = nlohmann::ordered_json;
// A row: a JSON object from column name to value (integer, real, text or null). JSON lists and
// objects given as values are stored as their JSON text.
using SqlRow = nlohmann::ordered_json;
using SqlArgs = std::vector<SqlValue>;
using SqlRows = std::vector<SqlRow>;

enum class SqlConflict { None, Replace, Ignore };

struct SqlQuery {
    std::vector<std::string> columns;
    std::string where;
    SqlArgs whereArgs;
    std::string orderBy;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> offset;
};

// One statement with its values kept apart from the text: values only ever reach SQLite bound.
// Table and column names come from the program; a name that is not a plain identifier is refused.
struct SqlStatement {
    std::string sql;
    SqlArgs arguments;

    // Takes the values over: a row passed as an rvalue is moved, not copied.
    static SqlStatement insert(const std::string &table, SqlRow values,
                               SqlConflict conflict = SqlConflict::None);
    // The text of `insert` for a row with these columns, one "?" a value.
    static std::string insertText(const std::string &table, const SqlRow &values, SqlConflict conflict);
    // "UPDATE t SET a = ?, b = NULL WHERE ..." with the values in column order, then `whereArgs`.
    static SqlStatement update(const std::string &table, const SqlRow &values, const std::string &where,
                               SqlArgs whereArgs);
    static SqlStatement remove(const std::string &table, const std::string &where = {},
                               SqlArgs whereArgs = {});
    static SqlStatement select(const std::string &table, const SqlQuery &query = {});

    static const std::string &identifier(const std::string &name);
};
