#include "core/services/api/api_client.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_log.h"
#include "core/services/api/log_mask.h"
#include "core/services/api/logging_interceptor.h"
#include "core/services/api/network_access.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/utils/read_on_thread_pool.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::chrono::milliseconds currentDefaultTimeout = ApiClient::standardTimeout;

ApiClient::AnswerObserver &answerObserver() {
    static ApiClient::AnswerObserver observer;
    return observer;
}

void tellAnswer(const QNetworkReply &reply, bool answered) {
    if (const auto &observer = answerObserver())
        observer(reply.url(), answered);
}

struct DeleteLater {
    void operator()(QObject *object) const {
        if (object)
            object->deleteLater();
    }
};

// What every request needs of the session.
struct SessionValues {
    QString token;
    std::optional<QString> tenantSlug;
    QString language;
};

QCoro::Task<SessionValues> readSession() {
    SessionValues session;
    session.token = co_await SharedPref::getSharedPreference(QStringLiteral("AuthToken"));
    session.tenantSlug = co_await SharedPref::getTenantSlug();
    session.language = AppStorage::box().string("current_locale").value_or(QString());
    if (session.language.isEmpty())
        session.language = QStringLiteral("en");
    co_return session;
}

// A header value with its line breaks removed: a value taken from outside input must not be able
// to start a header of its own.
QString headerValue(const QString &value) {
    QString clean = value;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    return clean;
}

qsizetype headerIndex(const ApiClient::Headers &headers, const QString &name) {
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (headers[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A value for a name already present replaces that value where it stands.
void setHeader(ApiClient::Headers &headers, const QString &name, const QString &value) {
    const qsizetype at = headerIndex(headers, name);
    if (at >= 0)
        headers[at].second = value;
    else
        headers.append({name, value});
}

bool hasHeader(const ApiClient::Headers &headers, const QString &name) {
    return headerIndex(headers, name) >= 0;
}

bool sendsTenant(const QString &url) {
    return !url.contains(QLatin1String("/api/v1/")) && !url.contains(QLatin1String("check-store-slug")) &&
           !url.contains(QLatin1String("login-by-master"));
}

QNetworkRequest networkRequest(const QString &url, const ApiClient::Headers &headers) {
    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name.toUtf8(), headerValue(value).toUtf8());
    return request;
}

QByteArray verbOf(APIType type) {
    switch (type) {
    case APIType::post:
        return "POST";
    case APIType::put:
        return "PUT";
    case APIType::delete_:
        return "DELETE";
    case APIType::patch:
        return "PATCH";
    case APIType::multipart:
        return "POST";
    default:
        return "GET";
    }
}

QByteArray jsonBytes(const std::optional<nlohmann::ordered_json> &body) {
    // An absent body is sent as the JSON text "null".
    return body ? QByteArray::fromStdString(body->dump()) : QByteArrayLiteral("null");
}

// A text fit to stand inside the quotes of a Content-Disposition parameter.
QString dispositionText(const QString &text) {
    QString clean = headerValue(text);
    clean.replace(QLatin1Char('"'), QLatin1Char('\''));
    return clean;
}

// A multipart/form-data body, written here rather than by Qt's multipart device, which the network
// layer may send a second time when a connection closes before the answer.
struct MultipartForm {
    QByteArray contentType;
    QByteArray body;
};

MultipartForm multipartForm(const QList<QPair<QString, QString>> &fields, const ApiClient::FileParts &files) {
    QByteArray boundary = "boundary_.oOo._";
    for (int i = 0; i < 4; ++i)
        boundary += QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    QByteArray body;
    const auto startPart = [&](const QString &disposition) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: " + disposition.toUtf8() + "\r\n";
    };
    for (const auto &[name, value] : fields) {
        startPart(QStringLiteral("form-data; name=\"%1\"").arg(dispositionText(name)));
        body += "\r\n" + value.toUtf8() + "\r\n";
    }
    for (const auto &[label, file] : files) {
        startPart(QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                      .arg(dispositionText(file.fieldName), dispositionText(file.fileName)));
        body += "Content-Type: " + headerValue(file.contentType).toUtf8() + "\r\n";
        body += "\r\n" + file.bytes + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=\"" + boundary + '"', std::move(body)};
}

bool isHttpStatusError(QNetworkReply::NetworkError error) {
    // Content and server errors (and, for a 400, an invalid protocol operation) are how the network
    // layer reports a 4xx or 5xx answer; the answer itself arrived whole.
    return error == QNetworkReply::NoError || error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Failures that come before a single byte of the request is written: the service cannot have
// carried anything out.
bool failsBeforeSending(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return true;
    default:
        return false;
    }
}

// A request body that can be read once. When a connection closes before any answer, the network
// layer would send the request again on its own, and a payment the back office had carried out
// would be carried out twice; unable to go back to the start of the body, it fails the call
// instead, and the caller treats the result as unknown.
class SendOnceBody : public QIODevice {
public:
    SendOnceBody(QByteArray bytes, QObject *parent)
        : QIODevice(parent)
        , m_bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }

    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, m_bytes.size() - m_read);
        if (count <= 0)
            return m_read >= m_bytes.size() ? -1 : 0;
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// From this length a reply, a catalogue page of thousands of records, is masked on the thread pool:
// masking parses the whole body, which would hold the UI thread for frames.
constexpr qsizetype longReplyLength = 64 * 1024;

// The bytes `reply` holds, read straight into the end of `body`: one copy, as they arrive.
void appendAvailable(QByteArray &body, QNetworkReply &reply) {
    const qint64 available = reply.bytesAvailable();
    if (available <= 0)
        return;
    const qsizetype at = body.size();
    body.resize(at + qsizetype(available));
    const qint64 read = reply.read(body.data() + at, available);
    body.resize(at + qsizetype(std::max<qint64>(read, 0)));
}

// A Content-Length is trusted this far when room is made for the body.
constexpr qint64 mostReservedBytes = 64 * 1024 * 1024;

// A reply's body at the debug level, given as UTF-8 bytes.
void logResponse(int statusCode, const QByteArray &utf8) {
    if (!lcApi().isDebugEnabled())
        return;
    const auto writeLine = [statusCode, utf8] {
        qCDebug(lcApi).noquote() << QStringLiteral("⬅️ RESPONSE (%1) → ").arg(statusCode) +
                                        LogMask::bodyText(QString::fromUtf8(utf8));
    };
    if (utf8.size() < longReplyLength)
        writeLine();
    else
        QThreadPool::globalInstance()->start(writeLine);
}

// A UTF-8 body as it came when it is valid UTF-8, less a leading byte order mark; invalid bytes become
// U+FFFD, as decoding it to text would have made them.
QByteArray checkedUtf8(QByteArray body) {
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    if (body.isValidUtf8())
        return body;
    return QString::fromUtf8(body).toUtf8();
}

// One call's two short lines at the info level: where it goes, then its status, size and time. They
// hold no body and no header, so a catalogue download logs a line per page, not the catalogue.
class CallLog {
public:
    CallLog(QByteArray verb, const QString &url)
        : m_verb(std::move(verb)) {
        if (!lcApi().isInfoEnabled())
            return;
        m_address = LogMask::url(url).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        m_clock.start();
        qCInfo(lcApi).noquote() << QStringLiteral("%1 %2").arg(QLatin1String(m_verb), m_address);
    }

    void answered(int statusCode, qsizetype bytes) const {
        if (m_clock.isValid())
            qCInfo(lcApi).noquote() << QStringLiteral("%1 %2 %3 · %4 bytes · %5 ms")
                                           .arg(QString::number(statusCode), QLatin1String(m_verb), m_address,
                                                QString::number(bytes), QString::number(m_clock.elapsed()));
    }

    void timedOut() const {
        if (m_clock.isValid())
            qCInfo(lcApi).noquote() << QStringLiteral("timed out %1 %2 · %3 ms")
                                           .arg(QLatin1String(m_verb), m_address,
                                                QString::number(m_clock.elapsed()));
    }

private:
    QByteArray m_verb;
    QString m_address;
    QElapsedTimer m_clock;
};

} // namespace

struct ApiClient::Reply {
    int statusCode = 0;
    QByteArray contentType;
    QByteArray body;
    bool timedOut = false;
    // Set when no whole HTTP answer arrived.
    std::optional<QString> error;
    // The error came before the request was written.
    bool neverSent = false;
};

std::chrono::milliseconds ApiClient::defaultTimeout() {
    return currentDefaultTimeout;
}

void ApiClient::setDefaultTimeout(std::chrono::milliseconds timeout) {
    currentDefaultTimeout = timeout;
}

void ApiClient::setAnswerObserver(AnswerObserver observer) {
    answerObserver() = std::move(observer);
}

QCoro::Task<bool> ApiClient::probe(QString url) {
    const Reply reply =
        co_await exchange(QNetworkRequest{QUrl(url)}, "HEAD", std::nullopt, currentDefaultTimeout, false);
    co_return !reply.timedOut && !reply.error;
}

ApiClient::FilePart ApiClient::filePart(const QString &fieldName, const QString &fileName,
                                        const QByteArray &bytes, const QString &contentType) {
    return FilePart{fieldName, fileName, bytes, contentType};
}

QCoro::Task<ApiResult> ApiClient::request(APIType type, QString url) {
    return request(type, std::move(url), Options());
}

QCoro::Task<ApiResult> ApiClient::request(APIType type, QString url, Options options) {
    try {
        const SessionValues session = co_await readSession();

        Headers headers{{QStringLiteral("Accept"), QStringLiteral("application/json")},
                        {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                        {QStringLiteral("lang"), session.language}};
        for (const auto &[name, value] : std::as_const(options.headers))
            setHeader(headers, name, value);
        if (!hasHeader(headers, QStringLiteral("Authorization")) && !session.token.isEmpty())
            headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + session.token});
        if (session.tenantSlug && !session.tenantSlug->isEmpty() && sendsTenant(url) &&
            !hasHeader(headers, QStringLiteral("x-tenant")))
            headers.append({QStringLiteral("x-tenant"), *session.tenantSlug});

        const CallLog log(verbOf(type), url);
        qCDebug(lcApi).noquote() << QStringLiteral("➡️ REQUEST [%1] → %2")
                                        .arg(apiTypeText(type), LogMask::url(url).toString());
        if (options.body)
            qCDebug(lcApi).noquote() << QStringLiteral("📦 BODY → ") + LogMask::jsonText(*options.body);
        qCDebug(lcApi).noquote() << QStringLiteral("🔖 HEADERS → ") + LogMask::headers(headers);

        Reply reply;
        if (type == APIType::multipart) {
            reply = co_await _sendMultipart(options.body.value_or(Json::object()),
                                            std::move(options.bodyFiles), headers, url, options.sendOnce);
        } else {
            std::optional<QByteArray> body;
            if (type != APIType::get)
                body = jsonBytes(options.body);
            reply = co_await exchange(networkRequest(url, headers), verbOf(type), std::move(body),
                                      options.timeout.value_or(currentDefaultTimeout), options.sendOnce);
        }

        if (reply.timedOut) {
            log.timedOut();
            co_return ApiFailure::timedOut();
        }
        if (reply.error) {
            qCWarning(lcApi).noquote() << QStringLiteral("❌ Unexpected Error: ") + *reply.error +
                                              QLatin1Char('\n') + QStringLiteral("at ApiClient.request ") +
                                              url;
            co_return ApiFailure{ApiFailure::clientErrorStatus, *reply.error, reply.neverSent};
        }
        log.answered(reply.statusCode, reply.body.size());
        if (reply.statusCode < 200 || reply.statusCode > 299) {
            const QString text = decodeBody(reply.body, reply.contentType);
            logResponse(reply.statusCode, text.toUtf8());
            co_return ApiFailure{reply.statusCode, text};
        }
        QByteArray body;
        if (reply.body.size() < longReplyLength) {
            body = utf8Body(std::move(reply.body), reply.contentType);
        } else {
            // Checking a catalogue's megabytes would hold the UI thread for frames.
            auto checking =
                readOnThreadPool([bytes = std::move(reply.body), type = reply.contentType]() mutable {
                    return utf8Body(std::move(bytes), type);
                });
            body = co_await std::move(checking);
        }
        logResponse(reply.statusCode, body);
        co_return ApiSuccess{reply.statusCode, std::move(body)};
    } catch (const std::exception &error) {
        const QString message = errorText(error);
        qCWarning(lcApi).noquote() << QStringLiteral("❌ Unexpected Error: ") + message + QLatin1Char('\n') +
                                          QStringLiteral("at ApiClient.request ") + url;
        co_return ApiFailure{ApiFailure::clientErrorStatus, message};
    }
}

QCoro::Task<std::optional<QByteArray>> ApiClient::downloadFile(APIType type, QString url,
                                                               DownloadOptions options) {
    try {
        const SessionValues session = co_await readSession();

        Headers headers{
            {QStringLiteral("User-Agent"),
             QStringLiteral("Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 "
                            "(KHTML, like Gecko) Mobile/15E148")},
            {QStringLiteral("lang"), session.language}};
        for (const auto &[name, value] : std::as_const(options.headers))
            setHeader(headers, name, value);
        if (!session.token.isEmpty())
            setHeader(headers, QStringLiteral("Authorization"), QStringLiteral("Bearer ") + session.token);
        if (session.tenantSlug && !session.tenantSlug->isEmpty() &&
            !hasHeader(headers, QStringLiteral("x-tenant")))
            headers.append({QStringLiteral("x-tenant"), *session.tenantSlug});

        const CallLog log(type == APIType::post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"), url);
        Reply reply;
        if (type == APIType::post) {
            qCDebug(lcApi).noquote() << QStringLiteral("➡️ DOWNLOAD REQUEST [POST] → ") +
                                            LogMask::url(url).toString();
            if (options.body)
                qCDebug(lcApi).noquote()
                    << QStringLiteral("📦 DOWNLOAD BODY → ") + LogMask::jsonText(*options.body);
            setHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("application/json"));
            std::optional<QByteArray> body;
            if (options.body)
                body = QByteArray::fromStdString(options.body->dump());
            reply = co_await exchange(networkRequest(url, headers), "POST", body.value_or(QByteArray()),
                                      std::nullopt, false);
        } else {
            qCDebug(lcApi).noquote() << QStringLiteral("➡️ DOWNLOAD REQUEST [GET] → ") +
                                            LogMask::url(url).toString();
            reply = co_await exchange(networkRequest(url, headers), "GET", std::nullopt, std::nullopt, false);
        }

        if (reply.error) {
            qCWarning(lcApi).noquote() << QStringLiteral("❌ Download Error: ") + *reply.error +
                                              QLatin1Char('\n') +
                                              QStringLiteral("at ApiClient.downloadFile ") + url;
            co_return std::nullopt;
        }
        log.answered(reply.statusCode, reply.body.size());
        qCDebug(lcApi).noquote() << QStringLiteral("⬅️ DOWNLOAD RESPONSE (%1)").arg(reply.statusCode);
        if (reply.statusCode >= 200 && reply.statusCode <= 299)
            co_return reply.body;
        co_return std::nullopt;
    } catch (const std::exception &error) {
        qCWarning(lcApi).noquote() << QStringLiteral("❌ Download Error: ") + errorText(error) +
                                          QLatin1Char('\n') + QStringLiteral("at ApiClient.downloadFile ") +
                                          url;
        co_return std::nullopt;
    }
}

QCoro::Task<ApiClient::Reply> ApiClient::exchange(QNetworkRequest request, QByteArray verb,
                                                  std::optional<QByteArray> body,
                                                  std::optional<std::chrono::milliseconds> timeout,
                                                  bool sendOnce, bool watched) {
    // Each call has its own client: a fresh watch, closed with the call.
    std::vector<std::unique_ptr<HttpInterceptor>> interceptors;
    if (watched)
        interceptors.push_back(std::make_unique<LoggingInterceptor>());
    for (const auto &interceptor : interceptors) {
        if (interceptor->shouldInterceptRequest())
            request = interceptor->interceptRequest(std::move(request));
    }

    auto &manager = NetworkAccess::manager();
    SendOnceBody *upload = body && sendOnce ? new SendOnceBody(*body, nullptr) : nullptr;
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        verb == "HEAD"           ? manager.head(request)
        : verb == "GET" && !body ? manager.get(request)
                                 : (upload ? manager.sendCustomRequest(request, verb, upload)
                                           : (body ? manager.sendCustomRequest(request, verb, *body)
                                                   : manager.sendCustomRequest(request, verb))));
    if (upload)
        upload->setParent(reply.get());

    Reply result;
    QTimer timer;
    if (timeout) {
        // The bound covers sending and the reply's head; the body may take as long as it takes.
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, reply.get(), [&result, raw = reply.get()] {
            result.timedOut = true;
            // Aborting finishes the reply on the spot; the call must not end inside its own timer's signal.
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        });
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &timer, &QTimer::stop);
        timer.start(*timeout);
    }
    // The body is taken as it arrives: copying a catalogue's megabytes in one piece at the end would
    // hold the UI thread for frames.
    const QMetaObject::Connection reserving = QObject::connect(
        reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&result, raw = reply.get()] {
            const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (length > 0)
                result.body.reserve(qsizetype(std::min(length, mostReservedBytes)));
        });
    const QMetaObject::Connection reading =
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [&result, raw = reply.get()] { appendAvailable(result.body, *raw); });
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    timer.stop();
    // The reply outlives the call until its deletion; nothing of it reaches `result` any more.
    QObject::disconnect(reserving);
    QObject::disconnect(reading);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    tellAnswer(*reply, !result.timedOut && status.isValid());
    if (result.timedOut)
        co_return result;

    if (!status.isValid() || !isHttpStatusError(reply->error())) {
        result.error = reply->errorString();
        result.neverSent = failsBeforeSending(reply->error());
        co_return result;
    }
    result.statusCode = status.toInt();
    result.contentType = reply->rawHeader("Content-Type");
    appendAvailable(result.body, *reply);
    for (const auto &interceptor : interceptors) {
        if (interceptor->shouldInterceptResponse())
            interceptor->interceptResponse(*reply);
    }
    co_return result;
}

QCoro::Task<ApiClient::Reply> ApiClient::_sendMultipart(Json fields, std::optional<FileParts> files,
                                                        Headers headers, QString url, bool sendOnce) {
    QList<QPair<QString, QString>> formFields;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            _populateMultipartFields(formFields, QString::fromStdString(it.key()), it.value());
    }
    QStringList labels;
    if (files) {
        for (const auto &[label, part] : std::as_const(*files))
            labels.append(label);
    }
    MultipartForm form = multipartForm(formFields, files.value_or(FileParts()));

    // The form brings its own Content-Type with its boundary.
    setHeader(headers, QStringLiteral("Content-Type"), QString::fromLatin1(form.contentType));
    qCDebug(lcApi).noquote() << QStringLiteral("📦 MULTIPART FIELDS: ") + LogMask::jsonText(fields);
    qCDebug(lcApi).noquote() << QStringLiteral("📎 MULTIPART FILES: ") +
                                    (files ? QLatin1Char('[') + labels.join(QLatin1String(", ")) +
                                                 QLatin1Char(']')
                                           : QStringLiteral("null"));
    co_return co_await exchange(networkRequest(url, headers), "POST", std::move(form.body), std::nullopt,
                                sendOnce, false);
}

void ApiClient::_populateMultipartFields(QList<QPair<QString, QString>> &form, const QString &name,
                                         const Json &value) {
    if (value.is_null())
        return;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            _populateMultipartFields(
                form, name.isEmpty() ? key : name + QLatin1Char('[') + key + QLatin1Char(']'), it.value());
        }
        return;
    }
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            _populateMultipartFields(form, name + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'),
                                     value[i]);
        return;
    }
    // A later field of the same name replaces the earlier one.
    const QString text = json_fields::textForm(value);
    for (auto &field : form) {
        if (field.first == name) {
            field.second = text;
            return;
        }
    }
    form.append({name, text});
}

QByteArray ApiClient::utf8Body(QByteArray body, const QByteArray &contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (QStringConverter::encodingForName(charset.constData()) == QStringConverter::Utf8)
        return checkedUtf8(std::move(body));
    return decodeBody(body, contentType).toUtf8();
}

QByteArray ApiClient::charsetOf(const QByteArray &contentType) {
    const QList<QByteArray> pieces = contentType.split(';');
    const QByteArray mimeType = pieces.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i].trimmed();
        if (piece.toLower().startsWith("charset=")) {
            charset = piece.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty() && mimeType == "application/json")
        charset = "utf-8";
    return charset;
}

QString ApiClient::decodeBody(const QByteArray &body, const QByteArray &contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromLatin1(body);
}
