#include "features/home/repository/home_repository.h"

#include "core/api/api_client.h"
#include "core/api/api_url.h"
#include "core/platform/error_text.h"
#include "core/services/currency_service.h"
#include "core/utils/json_fields.h"
#include "features/home/home_log.h"

#include <stdexcept>

using json_fields::member;

QCoro::Task<bool> HomeRepository::switchAccount(QString type, std::optional<QString> id) {
    using Json = ApiClient::Json;
    try {
        ApiClient::Options request;
        request.body = Json{{"type", type.toStdString()}, {"id", id ? Json(id->toStdString()) : Json()}};
        const ApiResult result = co_await ApiClient::request(
            APIType::post, ApiUrl::of(QStringLiteral("/pos/api/mobile/switch-account")), std::move(request));
        const auto *success = result.success();
        if (!success)
            co_return false;
        const Json reply = json_fields::parseReply(success->body.toStdString());
        if (!reply.is_object())
            throw std::runtime_error("the reply is not a JSON object");
        const Json &options = member(reply, "get_options");
        if ((options.is_object() && options.contains("currency")) || reply.contains("currency"))
            co_await CurrencyService::applyCurrency(
                Json(CurrencyService::extractCurrency(reply).toStdString()));
        const Json &status = member(reply, "status");
        co_return status.is_number() && status.get<double>() == 200.0;
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << QStringLiteral("❌ Switch Account Error: ") + errorText(error);
        co_return false;
    }
}
