/*
 * Ends the session when a watched request is answered with 401 or 403. The stored session is
 * cleared in a coroutine, and the move to the login page is queued on the event loop.
 */
#include "core/api/logging_interceptor.h"

#include "core/utils/app_routes.h"
#include "core/utils/shared_prefrence/shared_pref.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QNetworkReply>
#include <QStringList>
#include <QTimer>

bool LoggingInterceptor::isWatched(const QString &url) {
    static const QStringList exempt{
        QStringLiteral("/api/v1/login"), QStringLiteral("/api/v1/me"), QStringLiteral("login-by-master"),
        QStringLiteral("/pos/api/mobile/login"), QStringLiteral("check-store-slug")};
    // The texts match anywhere in the address, so a longer path such as "/api/v1/menu" is exempt
    // too through "/api/v1/me".
    for (const auto &text : exempt) {
        if (url.contains(text))
            return false;
    }
    return true;
}

void LoggingInterceptor::interceptResponse(const QNetworkReply &reply) {
    const QString url = reply.request().url().toString();
    // A reply that got no HTTP status gives 0 here and so does not end the session.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((status == 401 || status == 403) && isWatched(url))
        kit::spawn(_logoutUser(), QStringLiteral("⚠️ Session expiry failed:"));
}

QCoro::Task<void> LoggingInterceptor::_logoutUser() {
    co_await SharedPref::clearAll();
    // Written after clearAll so the clearing cannot remove the flag.
    co_await SharedPref::setSharedPreferenceBool(QStringLiteral("IsLoggedIn"), false);
    // The saved "current_locale" stays: requests keep their "lang" and the next start its language.
    kit::Translator::instance().setLanguage(QStringLiteral("en_US"));
    // Never navigate inside the reply handling.
    QTimer::singleShot(0, &kit::Navigator::instance(), [] {
        auto &navigator = kit::Navigator::instance();
        // Several requests may expire together; once the login page is open, later calls leave it
        // and its controller alone.
        if (navigator.currentRoute() == AppRoutes::loginView)
            return;
        kit::Registry::instance().removeByName(QStringLiteral("LoginController"));
        navigator.replaceAll(AppRoutes::loginView);
    });
}
