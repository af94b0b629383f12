#pragma once

#include <QNetworkRequest>

class QNetworkReply;

// A watch on the requests of one HTTP client: it sees each request before it goes out and each
// complete reply (with its request) before the caller does.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    virtual bool shouldInterceptRequest() const = 0;
    virtual bool shouldInterceptResponse() const = 0;
    virtual QNetworkRequest interceptRequest(QNetworkRequest request) = 0;
    virtual void interceptResponse(const QNetworkReply &reply) = 0;
};
