/*
 * Reads both paging figures leniently, so an unreadable one becomes 0 rows or 1 page instead of an
 * error.
 */
#include "features/history/models/pagination.h"

namespace {

qint64 wholeField(const json_fields::Json &json, const char *key, qint64 fallback) {
    return json_fields::truncatedWhole(json_fields::member(json, key)).value_or(fallback);
}

} // namespace

Pagination Pagination::fromJson(const json_fields::Json &json) {
    return Pagination{wholeField(json, "total", 0), wholeField(json, "last_page", 1)};
}
