#pragma once

#include "core/utils/session_generation.h"
#include "features/home/models/branch_model.h"
#include "features/login/model/master_login_result.h"
#include "features/login/model/store_model.h"
#include "features/login/model/user_model.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <optional>

// The back-office calls of the two-level sign-in, and the saving of a store session. It holds no
// state, so its operations are static: a caller that goes away mid-call leaves nothing dangling.
// The sign-in calls raise SignInError with the message to show; other errors are logged and raised.
class LoginRepository {
public:
    using Json = nlohmann::ordered_json;

    // POST "/api/v1/login".
    static QCoro::Task<MasterLoginResult> masterLogin(QString userId, QString password);
    // POST "/api/v1/me" with the account token.
    static QCoro::Task<QList<StoreModel>> fetchUserStores(QString masterToken);
    // POST "/pos/api/mobile/login-by-master", then saveLoginSession. None when nothing was saved.
    static QCoro::Task<std::optional<UserModel>> loginByMaster(QString masterToken, QString slug,
                                                               QString username);
    // POST "/pos/api/mobile/sso-login", then saveLoginSession.
    static QCoro::Task<std::optional<UserModel>> loginBySso(QString slug, QString ssoToken);

    // Writes a store sign-in reply into the session. Nothing is written unless the reply carries an
    // access token and its "get_options" and "user" are maps (or absent); when it names no tenant,
    // `slug` (the store chosen) is the tenant. Stops, answering none, once `session` (by default the
    // one in force now; the sign-in calls pass the one they were sent in) has ended, so nothing lands
    // in the next session.
    static QCoro::Task<std::optional<UserModel>>
    saveLoginSession(Json reply, QString username = {}, QString slug = {}, SessionGeneration session = {});
    // 1 when the reply gives the signed-in user admin access, else 0.
    static int extractAdminAccess(const Json &reply, const QString &username);

    // POST "/pos/api/mobile/logout"; never fails.
    static QCoro::Task<void> logout();

    // The whole Authorization value of an account token: "Bearer " in front unless it is there.
    static QString bearerForm(const QString &token);
    // The message of a failed sign-in reply, from its body; `fallback` when the body gives none.
    static QString failureMessage(const QString &body, const QString &fallback);
};
