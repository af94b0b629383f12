/*
 * Declares a report line that converts to and from JSON.
 */
#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// One line of a report group.
struct ReportItemModel {
    QString name;
    // Text, not a number; the default shows three decimals.
    QString amount = QStringLiteral("0.000");
    qint64 quantity = 0;

    static ReportItemModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;

    bool operator==(const ReportItemModel &) const = default;
};
