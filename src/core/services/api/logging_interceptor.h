#pragma once

#include "core/services/api/http_interceptor.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The request watch of every JSON request and download: passes everything through unchanged and,
// when a reply says 401 or 403 on anything but the sign-in calls, ends the session on the spot.
class LoggingInterceptor : public HttpInterceptor {
public:
    bool shouldInterceptRequest() const override { return true; }
    bool shouldInterceptResponse() const override { return true; }
    QNetworkRequest interceptRequest(QNetworkRequest request) override { return request; }
    void interceptResponse(const QNetworkReply &reply) override;

    // Whether a 401 or 403 on `url` ends the session (the sign-in calls are exempt).
    static bool isWatched(const QString &url);

private:
    static QCoro::Task<void> _logoutUser();
};
