#pragma once

#include "core/json_fields/json_fields.h"

// The paging facts of one page of the order list; the back office chooses the page size.
struct Pagination {
    qint64 total = 0;
    qint64 lastPage = 1;

    // An integer, a real cut toward zero or text holding a whole number; anything else keeps the default.
    static Pagination fromJson(const json_fields::Json &json);

    bool operator==(const Pagination &) const = default;
};
