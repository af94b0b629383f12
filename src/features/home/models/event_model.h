#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One event of the store, as stored at sign-in under "events".
struct EventModel {
    QString id;
    QString name;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> startDateCustom;
    std::optional<QString> endDateCustom;
    std::optional<QString> nameAr;
    QString type = QStringLiteral("event");
    bool isExpired = false;

    // "id" from any value's text form; the names, the type and the dates must be text when present
    // (json_fields::ReadError otherwise); only the boolean true makes it expired.
    static EventModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;
    // What the screens read of an event: the stored fields under their JSON keys, with "localizedName"
    // and "displayDateRange".
    QVariantMap toMap() const;

    // The Arabic name in an Arabic interface unless it is empty, else the name.
    QString localizedName() const;
    // The start and the end as lists show dates, joined by " — " when both are there.
    QString displayDateRange() const;

    bool operator==(const EventModel &) const = default;
};
