#pragma once

#include "support/fake_back_office.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

// The bare sqlite3 floor the benchmarks set the program's local tables against.

// A file in `dir` with the program's settings: WAL, synchronous NORMAL.
inline sqlite3 *openBareDatabase(const QTemporaryDir &dir) {
    sqlite3 *db = nullptr;
    sqlite3_open((dir.path() + QStringLiteral("/bare.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return db;
}

// A table's columns: the fields of one element, in its order, as a list of names and of "?" marks.
struct BareColumns {
    std::vector<std::string> fields;
    std::string names;
    std::string marks;
};

inline BareColumns columnsOf(const FakeBackOffice::Json &element) {
    BareColumns columns;
    for (auto it = element.begin(); it != element.end(); ++it) {
        columns.fields.push_back(it.key());
        columns.names += (columns.names.empty() ? "" : ",") + it.key();
        columns.marks += columns.marks.empty() ? "?" : ",?";
    }
    return columns;
}

inline void bindValue(sqlite3_stmt *insert, int column, const FakeBackOffice::Json &value) {
    if (value.is_number_integer())
        sqlite3_bind_int64(insert, column, value.get<std::int64_t>());
    else if (value.is_number())
        sqlite3_bind_double(insert, column, value.get<double>());
    else if (value.is_boolean())
        sqlite3_bind_int64(insert, column, value.get<bool>() ? 1 : 0);
    else if (value.is_string())
        sqlite3_bind_text(insert, column, value.get_ref<const std::string &>().c_str(), -1, SQLITE_STATIC);
    else if (value.is_null())
        sqlite3_bind_null(insert, column);
    else
        sqlite3_bind_text(insert, column, value.dump().c_str(), -1, SQLITE_TRANSIENT);
}

// Binds each of `fields` from `element`, null where it has none.
inline void bindRow(sqlite3_stmt *insert, const std::vector<std::string> &fields,
                    const FakeBackOffice::Json &element) {
    for (size_t c = 0; c < fields.size(); ++c) {
        const auto found = element.find(fields[c]);
        if (found == element.end())
            sqlite3_bind_null(insert, int(c) + 1);
        else
            bindValue(insert, int(c) + 1, *found);
    }
}
