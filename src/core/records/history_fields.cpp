/*
 * Shared field readers built on json_fields: first picks among alias keys, real and strictText
 * convert a value, and the two field helpers join a lookup to a conversion.
 */
#include "core/records/history_fields.h"

namespace history_fields {

const Json &first(const Json &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const Json &value = json_fields::member(object, key);
        if (!value.is_null())
            return value;
    }
    // Callers hold a reference to the result, so the null has to be static.
    static const Json none;
    return none;
}

double real(const Json &value) {
    return json_fields::decimal(value).value_or(0.0);
}

QString strictText(const Json &value, const char *key, const QString &fallback) {
    if (value.is_null())
        return fallback;
    // The key serves only to name the field in the error.
    if (!value.is_string())
        throw json_fields::ReadError(std::string("\"") + key + "\" is not text");
    return json_fields::toQString(value.get_ref<const std::string &>());
}

QString textField(const Json &object, const char *key, const QString &fallback) {
    return strictText(json_fields::member(object, key), key, fallback);
}

double realField(const Json &object, const char *key) {
    return real(json_fields::member(object, key));
}

} // namespace history_fields
