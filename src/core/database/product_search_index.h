#pragma once

#include "core/platform/database/sql_connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The two titles of every product, folded as the products search compares them, kept in memory on
// the database worker: a keystroke's search reads a few hundred kilobytes instead of the whole products
// table, whose rows no longer fit the page cache once a catalogue is large. It is read again from
// the table whenever the table's stamp has moved.
class ProductSearchIndex {
public:
    // The ids of the products whose English or Arabic title holds `text` as `LIKE '%text%'` finds it
    // (ASCII letters in either case, anything else as it is), newest first as the search lists them
    // (`ORDER BY created_date DESC`, equal dates in id order, as SQLite's sort leaves them); nothing
    // for an empty `text` or one holding "%", "_" or a NUL: the escaped LIKE itself answers those.
    std::optional<std::vector<std::int64_t>> idsHolding(SqlConnection &connection, const std::string &text);
    // Reads the titles again when the table changed since they were read.
    void refresh(SqlConnection &connection);

private:
    void rebuild(SqlConnection &connection);

    std::optional<SqlConnection::TableStamp> m_builtAt;
    std::vector<std::int64_t> m_ids;
    // Each product's two titles, folded, each ended by a NUL, which no searched text holds.
    std::string m_titles;
    // Where each product's titles start in m_titles.
    std::vector<size_t> m_starts;
};
