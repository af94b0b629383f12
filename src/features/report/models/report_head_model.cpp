/*
 * Converts the print header between JSON, its stored text and its struct. Stored text is parsed,
 * checked to be an object and handed to fromJson, which reads every field through textField. A
 * field of the wrong type throws there, and fromStoredText alone turns that into the caller's
 * fallback. toJson writes the same nine keys that fromJson reads, so the two must change together.
 */
#include "features/report/models/report_head_model.h"

using json_fields::Json;

namespace {

// A null value becomes an empty string, while a number, boolean, list or object throws instead of
// being converted.
QString textField(const Json &json, const char *key) {
    const Json &value = json_fields::member(json, key);
    if (value.is_null())
        return {};
    if (!value.is_string())
        throw json_fields::ReadError(std::string("\"") + key + "\" is not text");
    return json_fields::toQString(value.get_ref<const std::string &>());
}

} // namespace

ReportHeadModel ReportHeadModel::fromJson(const Json &json) {
    // The values are matched to the struct's fields by position, and all are QString, so a changed
    // order would still compile and mix up the fields.
    return ReportHeadModel{
        textField(json, "name"),      textField(json, "logo"),      textField(json, "ordersummary"),
        textField(json, "printdate"), textField(json, "createdby"), textField(json, "thankyou"),
        textField(json, "mobile"),    textField(json, "email"),     textField(json, "address")};
}

Json ReportHeadModel::toJson() const {
    return Json{{"name", name.toStdString()},
                {"logo", logo.toStdString()},
                {"ordersummary", ordersummary.toStdString()},
                {"printdate", printdate.toStdString()},
                {"createdby", createdby.toStdString()},
                {"thankyou", thankyou.toStdString()},
                {"mobile", mobile.toStdString()},
                {"email", email.toStdString()},
                {"address", address.toStdString()}};
}

ReportHeadModel ReportHeadModel::fromStoredText(const QString &text, ReportHeadModel fallback) {
    if (text.isEmpty())
        return fallback;
    const std::optional<Json> decoded = json_fields::parse(text);
    if (!decoded || !decoded->is_object())
        return fallback;
    try {
        return fromJson(*decoded);
    } catch (const json_fields::ReadError &) {
        // One bad field discards the whole header: a good "name" beside a numeric "logo" gives the
        // fallback, not a half-filled header.
        return fallback;
    }
}
