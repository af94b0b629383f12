#pragma once

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_failure.h"
#include "features/order/models/cart_api_outcome.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

// Small pieces shared by the order repository's cart, checkout and replay calls.
namespace order_repository_support {

using json_fields::Json;

// A 401 or 403: the session ends, whatever the call carried.
inline bool refusesSession(const ApiFailure &failure) {
    return failure.statusCode == 401 || failure.statusCode == 403;
}

inline std::optional<QString> nonEmpty(const std::optional<QString> &text) {
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

// A text for a JSON body: null when none or empty.
inline Json textOrNull(const std::optional<QString> &text) {
    return json_fields::orNull(nonEmpty(text));
}

// The queue times: UTC, with fractional seconds and a final "Z", so that their text order is their order.
inline QString utcNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// A reply body as JSON; raises when it is not JSON.
inline Json decodeBody(const QByteArray &body) {
    std::optional<Json> decoded = json_fields::parse(body);
    if (!decoded)
        throw json_fields::ReadError("the reply is not JSON");
    return std::move(*decoded);
}
inline Json decodeBody(const QString &body) {
    return decodeBody(body.toUtf8());
}

// The callers' test of a reply's "status": the number 200 or the text "200".
inline bool statusIs200(const Json &status) {
    return (status.is_number() && status.get<double>() == 200) ||
           (status.is_string() && status.get<std::string>() == "200");
}

// A payment reply that took the payment: "status" the number 200 or the text "200".
inline bool paymentAccepted(const std::optional<Json> &reply) {
    return reply && statusIs200(json_fields::member(*reply, "status"));
}

} // namespace order_repository_support
