#pragma once

#include <QString>

#include <optional>

// What a report controller asks for; the three report calls send the same body for the same filter.
struct ReportFilter {
    // "dd/MMM/yyyy to dd/MMM/yyyy"; sent only with "range".
    std::optional<QString> range;
    // "today", "yesterday", "weekly", "monthly", "range" or "custom_datetime".
    QString filterBy;
    // "yyyy/MM/dd 12:00"; sent only with "custom_datetime".
    std::optional<QString> customFrom;
    // "pos", "menus" or "website"; none for all.
    std::optional<QString> orderFrom;
    std::optional<QString> customTo;
    // "0" all with events, "" all without, or an event id; none for the sales report.
    std::optional<QString> eventId;
};
