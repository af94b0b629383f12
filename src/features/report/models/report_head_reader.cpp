/*
 * Awaits the stored header text and leaves all checking to ReportHeadModel::fromStoredText; the
 * fallback is taken by value so that it lives through the wait.
 */
#include "features/report/models/report_head_reader.h"

#include "core/utils/preferences/shared_pref.h"

QCoro::Task<ReportHeadModel> ReportHeadReader::read(ReportHeadModel fallback) {
    const QString stored = co_await SharedPref::getReportHeadData();
    co_return ReportHeadModel::fromStoredText(stored, std::move(fallback));
}
