#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

// A one-sheet spreadsheet as an .xlsx file: what the demo shop hands out as the history export and
// the report's Excel. Numbers go in as numbers, everything else as text.
//
//     const QByteArray xlsx = spreadsheetFile(QStringLiteral("Orders"), {{"Order", "Total"},
//     {"5001", 4.05}});
using SpreadsheetRow = std::vector<QVariant>;
QByteArray spreadsheetFile(const QString &sheetName, const std::vector<SpreadsheetRow> &rows);
