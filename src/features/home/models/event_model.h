#pragma once

#include "core/utils/json_fields.h"

#include <QString>
#include <QVariantMap>

// One event of the store, as stored at sign-in under "events".
struct EventModel {
    QString id;
    QString name;
    QString name_ar;

    // Every field from any value's text form; absent ones are "".
    static EventModel fromJson(const json_fields::Json &json);
    static EventModel fromMap(const QVariantMap &map);
    // "id", "name" and "name_ar", as the screens read an event.
    QVariantMap toMap() const;

    // The Arabic name in an Arabic interface unless it is empty, else the name.
    QString localizedName() const;

    bool operator==(const EventModel &) const = default;
};
