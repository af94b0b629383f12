/*
 * Carries the account user between the reply's JSON, the typed fields and the map shown in the
 * interface. Each field is optional, so a value missing from the reply stays distinguishable from
 * an empty one until toVariantMap flattens both to empty text.
 */
#include "features/login/model/master_user_model.h"

#include "core/json_fields/json_fields.h"

using json_fields::optionalText;
using json_fields::orNull;

MasterUserModel MasterUserModel::fromJson(const Json &map) {
    MasterUserModel user;
    user.id = json_fields::truncatedWhole(json_fields::member(map, "id"));
    user.name = optionalText(map, "name");
    user.name_ar = optionalText(map, "name_ar");
    user.username = optionalText(map, "username");
    user.email = optionalText(map, "email");
    user.phone = optionalText(map, "phone");
    user.mobile = optionalText(map, "mobile");
    user.role = optionalText(map, "role");
    user.usertype = optionalText(map, "usertype");
    return user;
}

MasterUserModel::Json MasterUserModel::toJson() const {
    // The nine keys match those read in fromJson; an absent id is written as null and its key is
    // kept.
    return Json{
        {"id", id ? Json(*id) : Json()}, {"name", orNull(name)},   {"name_ar", orNull(name_ar)},
        {"username", orNull(username)},  {"email", orNull(email)}, {"phone", orNull(phone)},
        {"mobile", orNull(mobile)},      {"role", orNull(role)},   {"usertype", orNull(usertype)},
    };
}

QVariantMap MasterUserModel::toVariantMap() const {
    return {
        {QStringLiteral("name"), name.value_or(QString())},
        {QStringLiteral("username"), username.value_or(QString())},
    };
}
