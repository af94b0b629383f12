#pragma once

#include "features/login/model/master_user_model.h"
#include "features/login/model/store_model.h"

#include <QList>

// The reply of the account sign-in.
struct MasterLoginResult {
    using Json = nlohmann::ordered_json;

    // Only the boolean true counts.
    bool status = false;
    QString message;
    // The whole "Authorization" value ("Bearer ..."), or "" when the reply carried no token.
    QString masterToken;
    std::optional<MasterUserModel> user;
    QList<StoreModel> stores;

    static MasterLoginResult fromJson(const Json &map);
};
