/*
 * Sorts a finished call into an answer by its status and, after a success, its JSON body. A
 * failure is judged by status alone; a success still becomes a refusal when its body reports an
 * error.
 */
#include "core/services/api/api_answer.h"

#include "core/json_fields/json_fields.h"

#include <QString>

namespace api_answer {

ApiAnswer ofStatus(int statusCode) {
    // Tested first because 700 and 900 fit no range below and would end as refused, hiding that
    // the request may have been carried out.
    if (statusCode == ApiFailure::timedOutStatus || statusCode == ApiFailure::clientErrorStatus)
        return ApiAnswer::unknown;
    if (statusCode >= 200 && statusCode <= 299)
        return ApiAnswer::done;
    // The session's end is the request watch's business; the request itself waits for a sign-in.
    if (statusCode == 401 || statusCode == 403)
        return ApiAnswer::retryLater;
    if (statusCode == 408 || statusCode == 429 || (statusCode >= 500 && statusCode <= 599))
        return ApiAnswer::retryLater;
    return ApiAnswer::refused;
}

bool bodySaysError(const nlohmann::ordered_json &body) {
    if (!body.is_object())
        return false;
    const auto status = body.find("status");
    if (status == body.end() || status->is_null())
        return false;
    // The number 204 is no error here, but the text "204" is one, as it is not among the texts
    // accepted below.
    if (status->is_number_integer()) {
        const auto code = status->get<std::int64_t>();
        return code < 200 || code > 299;
    }
    const QString text = json_fields::textForm(*status).trimmed().toLower();
    return !(text == QLatin1String("200") || text == QLatin1String("201") ||
             text == QLatin1String("success") || text == QLatin1String("true"));
}

ApiAnswer of(const ApiResult &result) {
    if (const ApiFailure *failure = result.failure())
        return ofStatus(failure->statusCode);
    const QByteArray &bytes = result.success()->body;
    // The last argument turns exceptions off: malformed JSON gives a discarded value, tested
    // below.
    const auto body =
        nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!body.is_discarded() && bodySaysError(body))
        return ApiAnswer::refused;
    return ApiAnswer::done;
}

} // namespace api_answer
