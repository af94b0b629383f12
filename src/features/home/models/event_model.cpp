/*
 * Reads events from JSON, writes them back and flattens them into maps for QML. Reading is strict
 * for text fields: a value of another type raises an error and no event is returned. The map also
 * carries two computed entries, the name in the interface language and the date range, which are
 * worked out when the map is built and do not follow later changes.
 */
#include "features/home/models/event_model.h"

#include "core/widgets/app_utils.h"
#include "kit/translator.h"

namespace {

using json_fields::Json;

// Keeps null apart from an empty string: null gives nullopt, "" gives a set but empty value, and a
// number such as 5 raises ReadError naming the key.
std::optional<QString> strictText(const Json &json, const char *key) {
    const Json &value = json_fields::member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw json_fields::ReadError(std::string("event ") + key + " is not text: " + value.dump());
    return QString::fromStdString(value.get<std::string>());
}

// An unset value becomes an invalid QVariant, which QML sees as undefined, not as "".
QVariant variantOf(const std::optional<QString> &value) {
    return value ? QVariant(*value) : QVariant();
}

// The custom date when it is set, else the plain one.
QString chosenDate(const std::optional<QString> &custom, const std::optional<QString> &plain) {
    // An empty custom date counts as unset: custom "" with plain "A" gives "A", and with neither
    // set the result is empty.
    if (custom && !custom->isEmpty())
        return *custom;
    return plain.value_or(QString());
}

} // namespace

EventModel EventModel::fromJson(const Json &json) {
    EventModel event;
    const Json &id = json_fields::member(json, "id");
    // Unlike the fields below, the id need not be a JSON string; it is stored in text form.
    if (!id.is_null())
        event.id = json_fields::textForm(id);
    event.name = strictText(json, "name").value_or(QString());
    event.startDate = strictText(json, "start_date");
    event.endDate = strictText(json, "end_date");
    event.startDateCustom = strictText(json, "start_date_custom");
    event.endDateCustom = strictText(json, "end_date_custom");
    event.nameAr = strictText(json, "name_ar");
    // The default applies only to null; an empty type stays empty.
    event.type = strictText(json, "type").value_or(QStringLiteral("event"));
    const Json &expired = json_fields::member(json, "is_expired");
    // Anything but a JSON boolean, such as 1 or "true", reads as not expired; the type test comes
    // first because get<bool> would throw on it.
    event.isExpired = expired.is_boolean() && expired.get<bool>();
    return event;
}

Json EventModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["start_date"] = json_fields::orNull(startDate);
    json["end_date"] = json_fields::orNull(endDate);
    json["start_date_custom"] = json_fields::orNull(startDateCustom);
    json["end_date_custom"] = json_fields::orNull(endDateCustom);
    json["type"] = type.toStdString();
    json["name_ar"] = json_fields::orNull(nameAr);
    json["is_expired"] = isExpired;
    return json;
}

QVariantMap EventModel::toMap() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("start_date"), variantOf(startDate)},
        {QStringLiteral("end_date"), variantOf(endDate)},
        {QStringLiteral("start_date_custom"), variantOf(startDateCustom)},
        {QStringLiteral("end_date_custom"), variantOf(endDateCustom)},
        {QStringLiteral("type"), type},
        {QStringLiteral("name_ar"), variantOf(nameAr)},
        {QStringLiteral("is_expired"), isExpired},
        {QStringLiteral("localizedName"), localizedName()},
        {QStringLiteral("displayDateRange"), displayDateRange()},
    };
}

QString EventModel::localizedName() const {
    const bool arabic = kit::Translator::instance().languageCode() == QLatin1String("ar");
    // An event without an Arabic name falls back to the plain one.
    return arabic && nameAr && !nameAr->isEmpty() ? *nameAr : name;
}

QString EventModel::displayDateRange() const {
    // Start and end are chosen separately, so a custom start can pair with a plain end.
    const QString start = AppUtils::formatDateTimeForDisplay(chosenDate(startDateCustom, startDate));
    const QString end = AppUtils::formatDateTimeForDisplay(chosenDate(endDateCustom, endDate));
    if (!start.isEmpty() && !end.isEmpty())
        return start + QStringLiteral(" — ") + end;
    // With one side empty the other stands alone without a dash; with both empty the result is
    // empty.
    return start.isEmpty() ? end : start;
}
