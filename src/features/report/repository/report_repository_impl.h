#pragma once

#include "core/json_fields/json_fields.h"
#include "core/records/report_group_model.h"
#include "features/report/repository/report_filter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The back office's sales and event reports: groups to show, a PDF to print, a spreadsheet to export.
// Holds nothing; each body reads the active branch when its call starts.
class ReportRepositoryImpl {
public:
    // Raises "Unexpected API response" for a 2xx other than 200, "Failed to load reports (<status>):
    // <message>" for a failure, and the read error of a reply that is not a list of groups.
    QCoro::Task<QList<ReportGroupModel>> fetchReports(ReportFilter filter);
    // The reply's bytes for a 2xx, unexamined; none otherwise.
    QCoro::Task<std::optional<QByteArray>> fetchReportPdf(ReportFilter filter);
    // The spreadsheet's bytes for a 2xx (empty when the reply is); none otherwise.
    QCoro::Task<std::optional<QByteArray>> exportReportExcel(ReportFilter filter);

    // The body all three send, in the back office's key order.
    static json_fields::Json _buildReportParams(const ReportFilter &filter, const QString &branchId);

private:
    static QCoro::Task<std::optional<QByteArray>> download(QString path, ReportFilter filter,
                                                           QString errorPrefix);
};
