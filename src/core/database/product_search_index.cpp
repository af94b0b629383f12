#include "core/database/product_search_index.h"

#include "core/platform/database/sql_columns.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// LIKE's comparison: ASCII letters without their case, every other byte as it is. A text ends at its
// first NUL, as LIKE reads it.
void appendFolded(std::string &into, std::string_view text) {
    for (const char c : text) {
        if (c == '\0')
            break;
        into += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
}

// Past this length LIKE refuses the pattern, and the search gives the error it always gave.
constexpr size_t longestPattern = 40000;

} // namespace

void ProductSearchIndex::refresh(SqlConnection &connection) {
    const SqlConnection::TableStamp now = connection.stamp("products");
    if (m_builtAt == now)
        return;
    rebuild(connection);
    m_builtAt = now;
}

void ProductSearchIndex::rebuild(SqlConnection &connection) {
    m_ids.clear();
    m_titles.clear();
    m_starts.clear();
    connection.forEachColumns(
        SqlStatement{"SELECT id, title, title_ar FROM products ORDER BY created_date DESC", {}},
        [this](const SqlColumns &row) {
            m_ids.push_back(row.kind(0) == SqlColumns::Kind::integer ? row.integer(0) : 0);
            m_starts.push_back(m_titles.size());
            for (const int column : {1, 2}) {
                // Stored as text (the columns' affinity), or NULL, which nothing
                // but an empty text would find here.
                if (row.kind(column) == SqlColumns::Kind::text)
                    appendFolded(m_titles, row.text(column));
                m_titles += '\0';
            }
        });
}

std::optional<std::vector<std::int64_t>> ProductSearchIndex::idsHolding(SqlConnection &connection,
                                                                        const std::string &text) {
    if (text.empty() || text.size() > longestPattern ||
        text.find_first_of(std::string_view("%_\0", 3)) != std::string::npos)
        return std::nullopt;
    refresh(connection);
    std::string needle;
    appendFolded(needle, text);
    const std::string_view titles(m_titles);
    std::vector<std::int64_t> found;
    size_t from = 0;
    while (from < titles.size()) {
        // glibc's memmem skips ahead far faster than a scan for the first byte.
        const void *hit = memmem(titles.data() + from, titles.size() - from, needle.data(), needle.size());
        if (!hit)
            break;
        const size_t at = size_t(static_cast<const char *>(hit) - titles.data());
        const size_t product =
            size_t(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin()) - 1;
        found.push_back(m_ids[product]);
        from = product + 1 < m_starts.size() ? m_starts[product + 1] : titles.size();
    }
    return found;
}
