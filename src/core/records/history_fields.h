#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <initializer_list>

// The readers the history records share: lenient about numbers, strict about texts.
namespace history_fields {

using json_fields::Json;

// The value of the first key that is there and not null; null when none is.
const Json &first(const Json &object, std::initializer_list<const char *> keys);
// None gives 0.0, a number itself, text holding a decimal that decimal; anything else 0.0.
double real(const Json &value);
// Text, or `fallback` when absent or null; raises json_fields::ReadError on any other kind.
QString strictText(const Json &value, const char *key, const QString &fallback = {});
// strictText and real of the member `key` of `object`.
QString textField(const Json &object, const char *key, const QString &fallback = {});
double realField(const Json &object, const char *key);

} // namespace history_fields
