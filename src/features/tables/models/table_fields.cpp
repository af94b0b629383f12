/*
 * Looks up the first non-null value among several keys and converts it, falling back when nothing
 * usable is found.
 */
#include "features/tables/models/table_fields.h"

namespace table_fields {

// With keys "qty" and "quantity", a null "qty" lets "quantity" 2 count, but a "qty" of "x" ends in
// the fallback.
qint64 whole(const Json &object, std::initializer_list<const char *> keys, qint64 fallback) {
    return json_fields::truncatedWhole(json_fields::firstOf(object, keys)).value_or(fallback);
}

double amount(const Json &object, std::initializer_list<const char *> keys, double fallback) {
    return json_fields::decimal(json_fields::firstOf(object, keys)).value_or(fallback);
}

QString text(const Json &object, std::initializer_list<const char *> keys, const QString &fallback) {
    return optionalText(object, keys).value_or(fallback);
}

std::optional<QString> optionalText(const Json &object, std::initializer_list<const char *> keys) {
    const Json &value = json_fields::firstOf(object, keys);
    if (value.is_null())
        return std::nullopt;
    return json_fields::textForm(value);
}

} // namespace table_fields
