#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <initializer_list>

// How the table records read a field that may come under several keys: the first key present and not
// null decides, and a value that then fails to convert gives the field's default.
namespace table_fields {

using json_fields::Json;

// A number's integer part, or text holding a whole number; `fallback` otherwise.
qint64 whole(const Json &object, std::initializer_list<const char *> keys, qint64 fallback);
// A number as it is, or text holding a decimal; `fallback` otherwise.
double amount(const Json &object, std::initializer_list<const char *> keys, double fallback = 0);
// The value's text form; `fallback` when no key is there.
QString text(const Json &object, std::initializer_list<const char *> keys, const QString &fallback = {});
// The value's text form; none when no key is there.
std::optional<QString> optionalText(const Json &object, std::initializer_list<const char *> keys);

} // namespace table_fields
