#pragma once

#include "core/records/report_item_model.h"

#include <QList>

// One block of a report, as the back office groups it, and an element of the report cache.
struct ReportGroupModel {
    QString name;
    QList<ReportItemModel> data;

    // Raises json_fields::ReadError when "data" is not a list of objects.
    static ReportGroupModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;

    // "trans_name" as text, else "name", else "".
    static QString nameOf(const json_fields::Json &json);

    bool operator==(const ReportGroupModel &) const = default;
};
