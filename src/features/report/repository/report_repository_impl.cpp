/*
 * Sends one filter to the back office in three ways: for groups, for a PDF and for a spreadsheet.
 * All three take the active branch from the preferences and build their body with
 * _buildReportParams. They differ in how they fail: fetchReports logs and rethrows, so its caller
 * can tell what went wrong, while the two file calls share download, which logs the exception and
 * yields none.
 */
#include "features/report/repository/report_repository_impl.h"

#include "core/platform/error_text.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/report/report_log.h"

#include <stdexcept>

using json_fields::Json;

namespace {

// Treats an empty text like a missing one, so the body never carries a blank date.
std::optional<QString> nonEmpty(const std::optional<QString> &text) {
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

// All or nothing: an exception from one entry loses the groups already read. An empty list is a
// valid reply and gives no groups.
QList<ReportGroupModel> groupsOf(const QString &body) {
    const std::optional<Json> decoded = json_fields::parse(body);
    if (!decoded)
        throw json_fields::ReadError("the reply is not JSON");
    if (!decoded->is_array())
        throw json_fields::ReadError("the reply is not a list");
    QList<ReportGroupModel> groups;
    for (const Json &group : *decoded)
        groups.append(ReportGroupModel::fromJson(json_fields::requireObject(group, "A report group")));
    return groups;
}

} // namespace

Json ReportRepositoryImpl::_buildReportParams(const ReportFilter &filter, const QString &branchId) {
    Json body = Json::object();
    body["filter_by"] = filter.filterBy.toStdString();
    body["order_from"] = filter.orderFrom.value_or(QStringLiteral("all")).toStdString();
    body["branch_id"] = branchId.toStdString();
    // Tests for presence, not content, because an empty event id has a meaning of its own and must
    // still be sent.
    if (filter.eventId)
        body["event_id"] = filter.eventId->toStdString();
    // Dates go out only with the filter they belong to, so a range left in the filter is ignored
    // for "today". With "custom_datetime", a set customFrom and an empty customTo send
    // "from_datetime" alone.
    if (filter.filterBy == QLatin1String("range")) {
        if (const auto range = nonEmpty(filter.range))
            body["dates"] = range->toStdString();
    } else if (filter.filterBy == QLatin1String("custom_datetime")) {
        if (const auto from = nonEmpty(filter.customFrom))
            body["from_datetime"] = from->toStdString();
        if (const auto to = nonEmpty(filter.customTo))
            body["to_datetime"] = to->toStdString();
    }
    return body;
}

QCoro::Task<QList<ReportGroupModel>> ReportRepositoryImpl::fetchReports(ReportFilter filter) {
    try {
        const QString branchId = co_await SharedPref::getActiveBranchId();
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/reports"));
        ApiClient::Options options;
        options.body = _buildReportParams(filter, branchId);
        options.headers = {{QStringLiteral("Accept"), QStringLiteral("application/json")}};
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        // Must come before success() is dereferenced below, since that pointer is used without a
        // check of its own. A 500 reads "Failed to load reports (500): " followed by the failure's
        // message.
        if (const ApiFailure *failure = result.failure())
            throw std::runtime_error((QStringLiteral("Failed to load reports (") +
                                      QString::number(failure->statusCode) + QStringLiteral("): ") +
                                      failure->message)
                                         .toStdString());
        const ApiSuccess &success = *result.success();
        if (success.statusCode != 200)
            throw std::runtime_error("Unexpected API response");
        co_return groupsOf(success.body);
    } catch (const std::exception &error) {
        qCWarning(lcReport).noquote() << QStringLiteral("Error fetching reports: ") + errorText(error);
        // The bare throw keeps the exception's own type and text for whoever awaits the task.
        throw;
    }
}

// Not a coroutine itself: it passes on the task of download, whose frame owns the moved filter.
QCoro::Task<std::optional<QByteArray>> ReportRepositoryImpl::fetchReportPdf(ReportFilter filter) {
    return download(QStringLiteral("/pos/api/mobile/reports?reportspdf=1"), std::move(filter),
                    QStringLiteral("Error downloading report PDF: "));
}

QCoro::Task<std::optional<QByteArray>> ReportRepositoryImpl::exportReportExcel(ReportFilter filter) {
    return download(QStringLiteral("/pos/api/mobile/exportreport"), std::move(filter),
                    QStringLiteral("Error exporting report Excel: "));
}

// The parameters are values because the coroutine may still need them after its caller's
// temporaries are gone.
QCoro::Task<std::optional<QByteArray>> ReportRepositoryImpl::download(QString path, ReportFilter filter,
                                                                      QString errorPrefix) {
    try {
        const QString branchId = co_await SharedPref::getActiveBranchId();
        const QString url = ApiUrl::of(path);
        ApiClient::DownloadOptions options;
        options.body = _buildReportParams(filter, branchId);
        co_return co_await ApiClient::downloadFile(APIType::post, url, std::move(options));
    } catch (const std::exception &error) {
        qCWarning(lcReport).noquote() << errorPrefix + errorText(error);
    }
    // Reached only after a caught exception. An empty file is still a present value, so callers
    // can tell it from a failure.
    co_return std::nullopt;
}
