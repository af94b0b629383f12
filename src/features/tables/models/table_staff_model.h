#pragma once

#include "core/json_fields/json_fields.h"

#include <QHashFunctions>
#include <QString>

// A member of staff who can serve a table or accept its order.
struct TableStaffModel {
    qint64 id = 0;
    QString name;

    // Never fails. The name is chosen for the interface language `languageCode` ("ar" or another).
    static TableStaffModel fromJson(const json_fields::Json &object, const QString &languageCode);
    json_fields::Json toJson() const;

    bool operator==(const TableStaffModel &) const = default;
};

inline size_t qHash(const TableStaffModel &staff, size_t seed = 0) {
    return qHash(staff.id, seed) ^ qHash(staff.name, seed);
}
