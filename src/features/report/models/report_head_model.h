#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// The store's print header: name, logo and the titles and contact lines of receipts and reports.
struct ReportHeadModel {
    QString name;
    // Base64 image data, optionally behind a data-URL prefix.
    QString logo;
    QString ordersummary;
    QString printdate;
    QString createdby;
    QString thankyou;
    QString mobile;
    QString email;
    QString address;

    // Raises json_fields::ReadError when a field holds anything but text or null.
    static ReportHeadModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;
    // The header stored at store sign-in (the raw text of the back office's reply); `fallback` when the
    // text is empty, not JSON, not an object or not a header.
    static ReportHeadModel fromStoredText(const QString &text, ReportHeadModel fallback);

    bool operator==(const ReportHeadModel &) const = default;
};
