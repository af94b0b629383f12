/*
 * Asks the back office for the user's branches and for a change of account, and turns each outcome
 * into a plain list or bool. Both coroutines follow one path: start the request, await its result,
 * parse the body into an object, check its status, then read the fields they need. A body of the
 * wrong shape throws, and the catch closing each coroutine logs the error and gives an empty list
 * or false.
 */
#include "features/home/repository/home_repository.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/services/currency_service.h"
#include "features/home/home_log.h"

#include <stdexcept>

using json_fields::member;
using Json = ApiClient::Json;

namespace {

Json objectOf(const QString &body) {
    Json reply = json_fields::parseReply(body.toStdString());
    if (!reply.is_object())
        throw std::runtime_error("the reply is not a JSON object");
    return reply;
}

// The text "200" is refused, while 200 and 200.0 both pass because the number is compared as a
// double.
bool statusIs200(const Json &reply) {
    const Json &status = member(reply, "status");
    return status.is_number() && status.get<double>() == 200.0;
}

Json switchAccountBody(const QString &type, const std::optional<QString> &id) {
    Json body = Json::object();
    body["type"] = type.toStdString();
    // Without an id the key is still sent, holding null: {"type": "shop", "id": null}.
    body["id"] = id ? Json(id->toStdString()) : Json();
    return body;
}

} // namespace

QCoro::Task<QList<BranchModel>> HomeRepository::fetchUserBranches() {
    QList<BranchModel> branches;
    try {
        auto request =
            ApiClient::request(APIType::get, ApiUrl::of(QStringLiteral("/pos/api/mobile/user-branches")));
        const ApiResult result = co_await std::move(request);
        const auto *success = result.success();
        if (!success)
            co_return branches;
        const Json reply = objectOf(success->body);
        const Json &data = member(reply, "data");
        if (!statusIs200(reply) || !data.is_array())
            co_return branches;
        for (const Json &entry : data) {
            // One bad entry costs the whole list: if the third of three is not an object, the two
            // already appended are cleared in the catch below.
            if (!entry.is_object())
                throw std::invalid_argument("a branch entry is not a map: " + entry.dump());
            branches.append(BranchModel::fromJson(entry));
        }
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << QStringLiteral("❌ fetchUserBranches Error: ") + errorText(error);
        branches.clear();
    }
    co_return branches;
}

QCoro::Task<bool> HomeRepository::switchAccount(QString type, std::optional<QString> id) {
    try {
        ApiClient::Options options;
        options.body = switchAccountBody(type, id);
        auto request = ApiClient::request(
            APIType::post, ApiUrl::of(QStringLiteral("/pos/api/mobile/switch-account")), std::move(options));
        const ApiResult result = co_await std::move(request);
        const auto *success = result.success();
        if (!success)
            co_return false;
        const Json reply = objectOf(success->body);
        if (!statusIs200(reply))
            co_return false;
        // A refused switch keeps the account as it was, its currency included.
        const Json &getOptions = member(reply, "get_options");
        // Either place is enough; a reply with neither key leaves the store's currency alone.
        if ((getOptions.is_object() && getOptions.contains("currency")) || reply.contains("currency")) {
            auto applying =
                CurrencyService::applyCurrency(Json(CurrencyService::extractCurrency(reply).toStdString()));
            // Awaited before returning, so a caller that sees true finds the currency step
            // finished.
            co_await std::move(applying);
        }
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << QStringLiteral("❌ Switch Account Error: ") + errorText(error);
        co_return false;
    }
}
