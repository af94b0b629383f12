#pragma once

#include "core/services/api/api_result.h"
#include "core/services/api/api_type.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

// The one road to the back office. Every call adds the session's standard headers, runs under the
// request watch, logs the exchange with its secrets masked and answers with an ApiResult; no network
// or HTTP failure escapes as an exception.
class ApiClient {
public:
    using Json = nlohmann::ordered_json;
    // Header names compare regardless of letter case; the order is the order sent and logged.
    using Headers = QList<QPair<QString, QString>>;
    // One file of a multipart form.
    struct FilePart {
        QString fieldName;
        QString fileName;
        QByteArray bytes;
        QString contentType;
    };
    // Prepared file parts of a multipart form; the labels only serve the log.
    using FileParts = QList<QPair<QString, FilePart>>;

    static constexpr std::chrono::milliseconds standardTimeout{30000};

    struct Options {
        std::optional<Json> body;
        std::optional<FileParts> bodyFiles;
        Headers headers;
        // Bounds the request until the reply's head arrives; the default timeout when none.
        std::optional<std::chrono::milliseconds> timeout;
        // Never sent a second time by the network layer: a connection closed with no answer ends
        // the call as unknown (900) instead. For requests the back office must not carry out twice.
        bool sendOnce = false;
    };

    struct DownloadOptions {
        std::optional<Json> body;
        Headers headers;
    };

    static QCoro::Task<ApiResult> request(APIType type, QString url, Options options);
    static QCoro::Task<ApiResult> request(APIType type, QString url);
    // The reply's bytes for a 2xx, none otherwise. `post` sends a JSON body; every other kind is a GET.
    static QCoro::Task<std::optional<QByteArray>> downloadFile(APIType type, QString url,
                                                               DownloadOptions options = {});

    // A file part for `bodyFiles`; quotes and line breaks are kept out of the part's header.
    static FilePart filePart(const QString &fieldName, const QString &fileName, const QByteArray &bytes,
                             const QString &contentType);

    // The time-out of requests that name none (30 seconds unless a test shortens it).
    static std::chrono::milliseconds defaultTimeout();
    static void setDefaultTimeout(std::chrono::milliseconds timeout);

    // Told at the end of every exchange, with its address, whether any HTTP answer came (a 4xx or 5xx
    // included) or none (refused, host not found, TLS failure, time-out). One observer; empty for none.
    using AnswerObserver = std::function<void(const QUrl &url, bool answered)>;
    static void setAnswerObserver(AnswerObserver observer);
    // A HEAD of `url` without the session's headers: true when any HTTP answer came.
    static QCoro::Task<bool> probe(QString url);

private:
    struct Reply;

    // `watched`: the request watch reads the answer (multipart uploads go unwatched).
    static QCoro::Task<Reply> exchange(QNetworkRequest request, QByteArray verb,
                                       std::optional<QByteArray> body,
                                       std::optional<std::chrono::milliseconds> timeout, bool sendOnce,
                                       bool watched = true);
    static QCoro::Task<Reply> _sendMultipart(Json fields, std::optional<FileParts> files, Headers headers,
                                             QString url, bool sendOnce);
    static void _populateMultipartFields(QList<QPair<QString, QString>> &form, const QString &name,
                                         const Json &value);
    // The charset a Content-Type names; UTF-8 for JSON that names none.
    static QByteArray charsetOf(const QByteArray &contentType);
    static QString decodeBody(const QByteArray &body, const QByteArray &contentType);
    // A 2xx body as UTF-8 bytes: as it came when it is UTF-8, else turned into it from its charset.
    static QByteArray utf8Body(QByteArray body, const QByteArray &contentType);
};
