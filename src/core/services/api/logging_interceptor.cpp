/*
 * Checks the status of each reply and starts the session's expiry when a watched address was
 * refused. The reply handler is no coroutine and cannot await, so it hands the expiry over as a
 * separate task.
 */
#include "core/services/api/logging_interceptor.h"

#include "core/services/session_service.h"
#include "kit/task.h"

#include <QNetworkReply>
#include <QStringList>

bool LoggingInterceptor::isWatched(const QString &url) {
    static const QStringList exempt{
        QStringLiteral("/api/v1/login"), QStringLiteral("/api/v1/me"), QStringLiteral("login-by-master"),
        QStringLiteral("/pos/api/mobile/login"), QStringLiteral("check-store-slug")};
    // Entries match anywhere in the address, so a short one exempts every address containing it.
    for (const auto &text : exempt) {
        if (url.contains(text))
            return false;
    }
    return true;
}

void LoggingInterceptor::interceptResponse(const QNetworkReply &reply) {
    const QString url = reply.request().url().toString();
    // A reply without an HTTP status reads as 0 and ends nothing.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((status == 401 || status == 403) && isWatched(url))
        kit::spawn(_logoutUser(), QStringLiteral("Session expiry failed:"));
}

QCoro::Task<void> LoggingInterceptor::_logoutUser() {
    co_await SessionService::expireStoreSession();
}
