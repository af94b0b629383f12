#include "features/home/models/event_model.h"

#include "kit/translator.h"

EventModel EventModel::fromJson(const json_fields::Json &json) {
    return {json_fields::text(json, "id"), json_fields::text(json, "name"),
            json_fields::text(json, "name_ar")};
}

EventModel EventModel::fromMap(const QVariantMap &map) {
    return {map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString(),
            map.value(QStringLiteral("name_ar")).toString()};
}

QVariantMap EventModel::toMap() const {
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("name_ar"), name_ar}};
}

QString EventModel::localizedName() const {
    const bool arabic = kit::Translator::instance().languageCode() == QLatin1String("ar");
    return arabic && !name_ar.isEmpty() ? name_ar : name;
}
