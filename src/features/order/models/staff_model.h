#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// A member of staff a dine-in order can name.
struct StaffModel {
    qint64 id = 0;
    QString username;

    // Reads an element of "staff" or a pos_staff row; an id that is not a number raises
    // json_fields::ReadError.
    static StaffModel fromJson(const json_fields::Json &json);
    static StaffModel fromMap(const json_fields::Json &row);
    json_fields::Json toMap() const;

    bool operator==(const StaffModel &) const = default;
};
