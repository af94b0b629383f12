#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

// Requests to peers other than the back office (translation services, image hosts): the shared
// network manager, none of the back-office headers, and a time-out over the whole exchange.
class PlainHttp {
public:
    struct Reply {
        // 0 when no answer came (time-out, network failure).
        int statusCode = 0;
        QByteArray body;
        // Why no answer came; empty when one did.
        QString error;

        bool answered() const { return statusCode != 0; }
    };

    // GETs follow redirects as a browser would; the answer's status is reported as it is.
    static QCoro::Task<Reply> get(QUrl url, std::chrono::milliseconds timeout);
    static QCoro::Task<Reply> post(QUrl url, QByteArray contentType, QByteArray body,
                                   std::chrono::milliseconds timeout);
};
