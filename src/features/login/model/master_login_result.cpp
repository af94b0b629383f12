/*
 * Turns the account sign-in reply into status, message, token, user and stores. Values are taken
 * from the top level of the reply or from its "data" map, and a token that was found comes out
 * ready to use as an Authorization value.
 */
#include "features/login/model/master_login_result.h"

#include "core/json_fields/json_fields.h"

using json_fields::member;
using json_fields::optionalText;

namespace {

QList<StoreModel> storesOf(const MasterLoginResult::Json &list) {
    QList<StoreModel> stores;
    if (!list.is_array())
        return stores;
    for (const auto &entry : list) {
        if (entry.is_object())
            stores.append(StoreModel::fromJson(entry));
    }
    return stores;
}

} // namespace

MasterLoginResult MasterLoginResult::fromJson(const Json &map) {
    MasterLoginResult result;
    const Json &status = member(map, "status");
    result.status = status.is_boolean() && status.get<bool>();
    result.message = optionalText(map, "message").value_or(QString());

    const Json &data = member(map, "data");
    // The top-level "master_token" wins; "data.token" is read only when that one is missing or
    // blank after trimming.
    QString token = optionalText(map, "master_token").value_or(QString()).trimmed();
    if (token.isEmpty() && data.is_object())
        token = optionalText(data, "token").value_or(QString()).trimmed();
    // "abc" becomes "Bearer abc", while "bearer abc" stays as it is, so the scheme is not doubled.
    if (!token.isEmpty() && !token.startsWith(QLatin1String("bearer "), Qt::CaseInsensitive))
        token.prepend(QLatin1String("Bearer "));
    result.masterToken = token;

    if (data.is_object() && member(data, "user").is_object())
        result.user = MasterUserModel::fromJson(member(data, "user"));
    result.stores = storesOf(member(data, "tenants"));
    if (result.stores.isEmpty())
        result.stores = storesOf(member(map, "tenants"));
    return result;
}
