/*
 * Carries out the order history's back-office calls as coroutines. Each one builds its address and
 * options, awaits ApiClient and turns the answer into a record, JSON, bytes or text. The list and
 * the export first await the active branch id, which goes into their address and body. Failures
 * take two paths: the list, the details and the HTML receipt log and rethrow, and the other calls
 * log what was raised and answer none. The helpers raise freely because every call catches around
 * them.
 */
#include "features/history/repository/history_repository_impl.h"

#include "core/platform/error_text.h"
#include "core/services/api/api_answer.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/history/history_log.h"

#include <stdexcept>

using json_fields::Json;

namespace {

const QString listPath = QStringLiteral("/pos/api/mobile/orderhistory-list");
const QString exportPath = QStringLiteral("/pos/api/mobile/orderhistory-export");

// JSON and option lists are built here, outside the coroutines: GCC 12 mishandles braced temporaries
// kept across an await.

QString orderFromOf(const OrderHistoryFilter &filter) {
    // Absent and empty both become "all"; the dereference is reached only when a value is there.
    return filter.orderFrom.value_or(QString()).isEmpty() ? QStringLiteral("all") : *filter.orderFrom;
}

// An empty filter leaves its key out of the body altogether instead of sending "".
void addIfGiven(Json &body, const char *key, const std::optional<QString> &value) {
    if (value && !value->isEmpty())
        body[key] = value->toStdString();
}

// The list's body with `page`, the export's without; the branch is always there, also when empty.
Json listBody(const OrderHistoryFilter &filter, std::optional<int> page, const QString &branchId) {
    Json body = Json::object();
    if (page)
        body["page"] = *page;
    body["order_from"] = orderFromOf(filter).toStdString();
    body["branch_id"] = branchId.toStdString();
    addIfGiven(body, "isDraft", filter.isDraft);
    addIfGiven(body, "search", filter.search);
    addIfGiven(body, "dates", filter.dates);
    addIfGiven(body, "payment_type", filter.paymentType);
    addIfGiven(body, "order_by", filter.orderBy);
    addIfGiven(body, "isDeleted", filter.isDeleted);
    addIfGiven(body, "event_id", filter.eventId);
    return body;
}

// Repeats part of the body in the query, but leaves an empty branch out. Page 2 of branch "7" with
// no source gives page=2, order_from=all and branch_id=7.
QString listUrl(const QString &path, const OrderHistoryFilter &filter, std::optional<int> page,
                const QString &branchId) {
    ApiUrl::Query query;
    if (page)
        query.append({QStringLiteral("page"), QString::number(*page)});
    query.append({QStringLiteral("order_from"), orderFromOf(filter)});
    if (!branchId.isEmpty())
        query.append({QStringLiteral("branch_id"), branchId});
    return ApiUrl::of(path, query);
}

ApiClient::Headers acceptJson() {
    return {{QStringLiteral("Accept"), QStringLiteral("application/json")}};
}

ApiClient::Options jsonPost(Json body) {
    ApiClient::Options options;
    options.body = std::move(body);
    options.headers = acceptJson();
    return options;
}

// The id is sent as JSON text even when it is all digits: "42" goes out as "42", not as 42.
ApiClient::Options orderIdPost(const QString &key, const QString &id) {
    Json body = Json::object();
    body[key.toStdString()] = id.toStdString();
    return jsonPost(std::move(body));
}

// Raises on a body that is not JSON, so each caller's catch block decides whether that becomes
// none or an error.
Json decodeBody(const QString &body) {
    std::optional<Json> decoded = json_fields::parse(body);
    if (!decoded)
        throw json_fields::ReadError("the reply is not JSON");
    return std::move(*decoded);
}

// The body of a 200; raises for any other answer, naming the call in `failurePrefix`.
Json answerOf(const ApiResult &result, const char *failurePrefix) {
    if (const ApiSuccess *success = result.success()) {
        if (success->statusCode != 200)
            throw std::runtime_error("Unexpected API response");
        return decodeBody(success->body);
    }
    // Dereferenced unchecked: a result that is no success is taken to hold a failure.
    const ApiFailure &failure = *result.failure();
    throw std::runtime_error((QString::fromUtf8(failurePrefix) + QStringLiteral(" (") +
                              QString::number(failure.statusCode) + QStringLiteral("): ") + failure.message)
                                 .toStdString());
}

// A 2xx gives its decoded body; a failure gives none.
std::optional<Json> decodedSuccess(const ApiResult &result) {
    // Any success counts here, not just 200, but a body that is not JSON still raises.
    if (const ApiSuccess *success = result.success())
        return decodeBody(success->body);
    return std::nullopt;
}

// Judges the "status" inside the reply, which is separate from the HTTP status. The number may be
// 200 or 200.0; the text must match exactly.
bool statusIs200(const Json &status) {
    return (status.is_number() && status.get<double>() == 200) ||
           (status.is_string() && status.get_ref<const std::string &>() == "200");
}

void logError(const char *prefix, const std::exception &error) {
    qCWarning(lcHistory).noquote() << QString::fromUtf8(prefix) + errorText(error);
}

} // namespace

// The filter is taken by value because the coroutine still reads it after its first await, when a
// caller's temporary could be gone.
QCoro::Task<OrderHistoryResponseModel> HistoryRepositoryImpl::fetchOrderHistory(OrderHistoryFilter filter,
                                                                                int page) {
    try {
        const QString branchId = co_await SharedPref::getActiveBranchId();
        // The address and the body come from the same filter, page and branch, so the two cannot
        // disagree.
        const QString url = listUrl(listPath, filter, page, branchId);
        ApiClient::Options options = jsonPost(listBody(filter, page, branchId));
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        const Json body = answerOf(result, "Failed to load history");
        co_return OrderHistoryResponseModel::fromJson(json_fields::requireObject(body, "The order list"));
    } catch (const std::exception &error) {
        logError("Error fetching order history: ", error);
        // Rethrows the caught exception itself, so the caller can still tell a read error from a
        // failed request.
        throw;
    }
}

QCoro::Task<std::optional<QByteArray>> HistoryRepositoryImpl::exportOrderHistory(OrderHistoryFilter filter) {
    try {
        const QString branchId = co_await SharedPref::getActiveBranchId();
        // No page is given, so neither the address nor the body limits the export to one page of
        // the list.
        const QString url = listUrl(exportPath, filter, std::nullopt, branchId);
        ApiClient::DownloadOptions options;
        options.body = listBody(filter, std::nullopt, branchId);
        options.headers = acceptJson();
        co_return co_await ApiClient::downloadFile(APIType::post, url, std::move(options));
    } catch (const std::exception &error) {
        logError("Error exporting order history: ", error);
    }
    co_return std::nullopt;
}

QCoro::Task<OrderDetailsResponseModel> HistoryRepositoryImpl::getOrderDetails(QString orderId) {
    try {
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/getorderdetails"));
        ApiClient::Options options = orderIdPost(QStringLiteral("order_id"), orderId);
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        const Json body = answerOf(result, "Failed to load order details");
        // A reply that is not an object raises here, before any field is read.
        co_return OrderDetailsResponseModel::fromJson(json_fields::requireObject(body, "The order details"));
    } catch (const std::exception &error) {
        logError("Error fetching order details: ", error);
        throw;
    }
}

QCoro::Task<std::optional<Json>> HistoryRepositoryImpl::refundOrder(QString lineId) {
    try {
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/refundorder"));
        // The key is "id" and the value names one order line, whereas a delete sends the whole
        // order's "order_id".
        ApiClient::Options options = orderIdPost(QStringLiteral("id"), lineId);
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        // A failed answer gives none, so unlike with a delete its message does not reach the
        // caller.
        co_return decodedSuccess(result);
    } catch (const std::exception &error) {
        logError("Error refunding order: ", error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> HistoryRepositoryImpl::deleteOrder(QString orderId) {
    try {
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/deleteorder"));
        ApiClient::Options options = orderIdPost(QStringLiteral("order_id"), orderId);
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        // A refusal comes back with the back office's words, so that the manager hears why.
        if (const ApiFailure *failure = result.failure();
            failure && api_answer::ofStatus(failure->statusCode) == ApiAnswer::refused) {
            // The failure's message may itself be a JSON reply; if it does not parse, the refusal
            // carries the status alone.
            const auto said = json_fields::parse(failure->message);
            // Shaped like an ordinary reply, so OrderActionRules can judge it: a status code other
            // than 200 reads as not carried out, and the message can be shown.
            Json refusal = {{"status", failure->statusCode}};
            // The key is checked first because reading a missing key from a const JSON object is
            // undefined.
            if (said && said->is_object() && said->contains("message"))
                refusal["message"] = (*said)["message"];
            co_return refusal;
        }
        // Successes end here, and so do failures that are not refusals, which become none.
        co_return decodedSuccess(result);
    } catch (const std::exception &error) {
        logError("Error deleting order: ", error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<CheckoutSourcesResponse>> HistoryRepositoryImpl::fetchPaymentSources() {
    try {
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/peyment-sources"));
        ApiClient::Options options;
        options.headers = acceptJson();
        const ApiResult result = co_await ApiClient::request(APIType::get, url, std::move(options));
        const std::optional<Json> body = decodedSuccess(result);
        // A 2xx is not enough: without a "status" of 200 in the body the sources are not read and
        // the answer is none.
        if (body && statusIs200(json_fields::member(*body, "status")))
            co_return CheckoutSourcesResponse::fromJson(json_fields::member(*body, "data"));
    } catch (const std::exception &error) {
        logError("Error fetching payment sources: ", error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>>
HistoryRepositoryImpl::getOrderReceiptPdf(QString orderId, std::optional<int> newOrder) {
    try {
        ApiUrl::Query query;
        // Without a value the address has no "neworder" at all, which differs from sending 0.
        if (newOrder)
            query.append({QStringLiteral("neworder"), QString::number(*newOrder)});
        // The id is encoded because it becomes part of the path, where a slash or a question mark
        // would change the address.
        const QString url =
            ApiUrl::of(QStringLiteral("/pos/api/mobile/order-receipt-pdf/") + ApiUrl::encode(orderId), query);
        // No extra headers: the download's own stand in for "Accept".
        ApiClient::DownloadOptions options;
        co_return co_await ApiClient::downloadFile(APIType::get, url, std::move(options));
    } catch (const std::exception &error) {
        logError("Error downloading order receipt PDF: ", error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> HistoryRepositoryImpl::printInvoice(QString orderId) {
    try {
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/printinvoice"));
        ApiClient::Options options = orderIdPost(QStringLiteral("order_id"), orderId);
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        const Json body = answerOf(result, "Failed to print");
        // Refers into `body`, so the text has to be taken before that goes out of scope.
        const Json &fragment = json_fields::member(body, "cartbodybox");
        // A reply without the fragment is no error: the caller gets none, while a failed request
        // raises.
        if (fragment.is_null())
            co_return std::nullopt;
        co_return json_fields::textForm(fragment);
    } catch (const std::exception &error) {
        logError("Error printing invoice: ", error);
        throw;
    }
}
