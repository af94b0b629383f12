/*
 * Sends a GET or POST through the shared manager and waits for the end of the reply or the
 * time-out. Both methods pass the started reply to one helper, which owns it from then on and
 * turns it into a status with a body, or an error text.
 */
#include "core/services/api/plain_http.h"

#include "core/services/api/network_access.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace {

// Deletion waits for the event loop, because the coroutine may be resumed from within the reply's
// own finished signal.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Errors that stand for the server's status (content, server and bad-request classes) still mean an
// answer came; the others mean the exchange broke, perhaps after the head, and the body is cut short.
bool exchangeBroke(QNetworkReply::NetworkError error) {
    const int code = error;
    // A 404 is reported as error 203 and keeps its body; a connection closed by the peer is error
    // 2 and counts as broken.
    const bool statusClass = (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
                             error == QNetworkReply::ProtocolInvalidOperationError;
    return error != QNetworkReply::NoError && !statusClass;
}

QCoro::Task<PlainHttp::Reply> finish(QNetworkReply *started, std::chrono::milliseconds timeout) {
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(started);
    PlainHttp::Reply result;
    // A reply that has already finished is not waited for, as its signal will not come again.
    const bool finished = reply->isFinished() || co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!finished) {
        reply->abort();
        result.error = QStringLiteral("timed out after %1 ms").arg(timeout.count());
        co_return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status alone is not enough: the connection may break after the head, leaving only part of
    // the body.
    if (!status.isValid() || exchangeBroke(reply->error())) {
        result.error = reply->errorString();
        co_return result;
    }
    result.statusCode = status.toInt();
    result.body = reply->readAll();
    co_return result;
}

} // namespace

QCoro::Task<PlainHttp::Reply> PlainHttp::get(QUrl url, std::chrono::milliseconds timeout) {
    QNetworkRequest request(url);
    // Overrides the manager's manual policy for this request; a redirect from https to http is
    // still refused. Posts keep the manual policy and report a 3xx as the answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    co_return co_await finish(NetworkAccess::manager().get(request), timeout);
}

QCoro::Task<PlainHttp::Reply> PlainHttp::post(QUrl url, QByteArray contentType, QByteArray body,
                                              std::chrono::milliseconds timeout) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    co_return co_await finish(NetworkAccess::manager().post(request, body), timeout);
}
