/*
 * Plays an HTTP server on the loopback interface, answering from a script and keeping a copy of
 * what it was asked. handleRequest() records a request and either parks it while paused or passes
 * it to answer(), which gets a Reply from answerFor() and then holds it, puts it on a timer or
 * sends it through deliver(). The response is written to the socket as raw HTTP/1.1 text. A client
 * may vanish while its reply waits, so waiting sockets are kept as QPointer and checked again
 * before writing. stopListening() cuts the connections and empties both waiting lists, while the
 * script and the recorded requests survive it.
 */
#include "support/fake_back_office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtHttpServer/QHttpServerRequest>

#include <algorithm>

namespace {

// The upper-case spelling matters: script(), enqueue() and the responders store methods in upper
// case, and lookups compare them exactly. A method outside this list is recorded as UNKNOWN and
// looked up under that name.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

// A code outside the table still gets a phrase, so 418 goes out as "HTTP/1.1 418 Status".
// Reply::status() also puts this text in its JSON body.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 419:
        return "Page Expired";
    case 422:
        return "Unprocessable Content";
    case 408:
        return "Request Timeout";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Builds the shared key of the queue and both responder tables, such as "GET /orders". The
// method's letter case is levelled here, the path's is not.
QString routeKey(const QByteArray &method, const QString &path) {
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

// True when the request carries at least the wanted items: page=2 holds for page=2&sort=name but
// not for page=3. An empty `wanted` holds for any request.
bool queryHolds(const QUrlQuery &query, const QUrlQuery &wanted) {
    const auto items = wanted.queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        // queryItemValue() gives an empty string for a missing key, so without hasQueryItem() a
        // wanted "q=" would also match a request that has no q.
        if (!query.hasQueryItem(key) || query.queryItemValue(key, QUrl::FullyDecoded) != value)
            return false;
    }
    return true;
}

// The value of `attribute="..."` (or unquoted) inside a header value such as a Content-Disposition.
QByteArray headerParameter(const QByteArray &value, const QByteArray &attribute) {
    for (QByteArray piece : value.split(';')) {
        piece = piece.trimmed();
        // Matching from the start of the piece, with the equals sign, keeps "name" from being
        // found inside filename="a.png".
        if (!piece.startsWith(attribute + '='))
            continue;
        QByteArray found = piece.mid(attribute.size() + 1).trimmed();
        // A lone quote both starts and ends with a quote; the size check leaves it as it stands.
        if (found.size() >= 2 && found.startsWith('"') && found.endsWith('"'))
            found = found.mid(1, found.size() - 2);
        return found;
    }
    return {};
}

// The suffix is what follows the last dot, in lower case, so "Report.PDF" counts as pdf. A name
// without a suffix falls through to the generic binary type.
QByteArray contentTypeFor(const QString &fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return "application/json";
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("xlsx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (suffix == QLatin1String("html"))
        return "text/html; charset=utf-8";
    return "application/octet-stream";
}

} // namespace

// The body is compact JSON with its keys in insertion order, as ordered_json keeps them. dump()
// throws if a string in it is not valid UTF-8.
FakeBackOffice::Reply FakeBackOffice::Reply::json(const Json &body, int statusCode) {
    return text(QByteArray::fromStdString(body.dump()), "application/json", statusCode);
}

FakeBackOffice::Reply FakeBackOffice::Reply::text(const QByteArray &body, const QByteArray &contentType,
                                                  int statusCode) {
    Reply reply;
    reply.statusCode = statusCode;
    reply.body = body;
    // An empty content type leaves the header out altogether rather than sending it blank.
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    return reply;
}

// Reply::status(500), for example, carries the body {"message":"Internal Server Error"}.
FakeBackOffice::Reply FakeBackOffice::Reply::status(int statusCode) {
    return json(Json{{"message", reasonPhrase(statusCode).toStdString()}}, statusCode);
}

FakeBackOffice::Reply FakeBackOffice::Reply::dropped() {
    Reply reply;
    reply.drop = true;
    return reply;
}

// Appends without looking for the same name, so a header added twice, such as Set-Cookie, goes out
// twice. The returned reference is to this very object: when chaining on a temporary, use or copy
// the result within the same expression.
FakeBackOffice::Reply &FakeBackOffice::Reply::withHeader(const QByteArray &name, const QByteArray &value) {
    headers.append({name, value});
    return *this;
}

FakeBackOffice::Reply &FakeBackOffice::Reply::delayed(int milliseconds) {
    delayMs = milliseconds;
    return *this;
}

FakeBackOffice::Reply &FakeBackOffice::Reply::held() {
    hold = true;
    return *this;
}

bool FakeBackOffice::Request::hasHeader(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first header of that name wins when it was sent more than once. Use hasHeader() to tell an
// absent header from an empty one.
QByteArray FakeBackOffice::Request::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QByteArray> FakeBackOffice::Request::headerNames() const {
    QList<QByteArray> names;
    for (const auto &[key, value] : headers)
        names.append(key);
    return names;
}

std::optional<FakeBackOffice::Json> FakeBackOffice::Request::json() const {
    // The last argument turns exceptions off, so bad input, an empty body included, comes back as
    // a discarded value. A body of "null" is valid JSON and yields a Json null, not nullopt.
    Json parsed = Json::parse(body.toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

// Walks the body from delimiter to delimiter. With boundary X and the body "--X\r\nA:
// b\r\n\r\nhi\r\n--X--", the first part starts at 5 and the next line break with delimiter is at
// 15; the head ends at 4 within the part and the data "hi" starts at 8. The walk goes on at 17,
// where "--" after the delimiter ends it. A body that is not multipart, or names no boundary,
// gives an empty list.
QList<FakeBackOffice::Request::FormPart> FakeBackOffice::Request::formParts() const {
    QList<FormPart> parts;
    const QByteArray contentType = header("Content-Type");
    if (!contentType.trimmed().startsWith("multipart/"))
        return parts;
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            break;
        start += 2; // the line break after the delimiter
        // The line break before a delimiter belongs to the delimiter, so searching for both
        // together keeps it out of the data. A last part with no delimiter after it is dropped.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray part = body.mid(start, next - start);
        // The first blank line ends the head; later ones stay in the data, which may be binary. A
        // part without one is read as head alone, with empty data.
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        FormPart parsed;
        const QByteArray head = headEnd < 0 ? part : part.left(headEnd);
        parsed.data = headEnd < 0 ? QByteArray() : part.mid(headEnd + 4);
        // Splitting at the line feed leaves a carriage return at the end of each line, which
        // trimmed() takes off below.
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                parsed.name = QString::fromUtf8(headerParameter(value, "name"));
                parsed.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                parsed.contentType = value;
            }
        }
        parts.append(parsed);
        // Steps over the line break only, so that `at` points at the delimiter itself, as the loop
        // expects.
        at = next + 2;
    }
    return parts;
}

// A part counts as a file when its file name is not empty; the values of the others are read as
// UTF-8.
QList<QPair<QString, QString>> FakeBackOffice::Request::formFields() const {
    QList<QPair<QString, QString>> fields;
    for (const auto &part : formParts()) {
        if (part.fileName.isEmpty())
            fields.append({part.name, QString::fromUtf8(part.data)});
    }
    return fields;
}

FakeBackOffice::FakeBackOffice(quint16 port, QObject *parent)
    : QAbstractHttpServer(parent) {
    // listen() returns the port it really got, so a request for port 0 ends with the actual number
    // here. baseUrl() and listenAgain() depend on it.
    m_port = listen(QHostAddress::LocalHost, port);
    m_listening = m_port != 0;
    if (m_port == 0)
        qWarning().noquote() << "FakeBackOffice: could not listen on 127.0.0.1";
}

void FakeBackOffice::stopListening() {
    // The connections are the servers' children: deleting a server cuts them as a crash would.
    const QList<QTcpServer *> listening = servers();
    // The list is a copy, so deleting servers while walking it is fine. abort() closes a socket at
    // once and discards what was still to be written.
    for (QTcpServer *server : listening) {
        server->close();
        for (QTcpSocket *socket : server->findChildren<QTcpSocket *>())
            socket->abort();
        delete server;
    }
    // These replies and requests have lost their sockets, so they must not linger in heldCount()
    // or pausedCount(). Replies already on a timer are not cancelled; deliver() finds their socket
    // gone and does nothing. The paused state itself is left unchanged.
    m_held.clear();
    m_pausedRequests.clear();
    m_listening = false;
}

bool FakeBackOffice::listenAgain() {
    // Keeps a second server from being opened while the first still listens.
    if (m_listening)
        return true;
    m_listening = listen(QHostAddress::LocalHost, m_port) == m_port;
    if (!m_listening)
        qWarning().noquote() << "FakeBackOffice: could not listen again on port" << m_port;
    return m_listening;
}

FakeBackOffice::~FakeBackOffice() = default;

QString FakeBackOffice::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// `pathAndQuery` must begin with a slash, since the base URL ends with the port.
QString FakeBackOffice::url(const QString &pathAndQuery) const {
    return baseUrl() + pathAndQuery;
}

// Scripting the same method, path and query again replaces the reply in place. QUrlQuery compares
// items in order, so a=1&b=2 and b=2&a=1 make two separate rules.
void FakeBackOffice::script(const QByteArray &method, const QString &path, Reply reply,
                            const QUrlQuery &query) {
    const QByteArray upper = method.toUpper();
    for (auto &rule : m_rules) {
        if (rule.method == upper && rule.path == path && rule.query == query) {
            rule.reply = std::move(reply);
            return;
        }
    }
    m_rules.push_back({upper, path, query, std::move(reply)});
}

void FakeBackOffice::enqueue(const QByteArray &method, const QString &path, Reply reply) {
    m_queued[routeKey(method, path)].append(std::move(reply));
}

void FakeBackOffice::respond(const QByteArray &method, const QString &path, Responder responder) {
    m_responders.insert(routeKey(method, path), std::move(responder));
}

// Returns a copy, so a new responder can capture the old one and still call it after respond() has
// replaced it in the table.
FakeBackOffice::Responder FakeBackOffice::responder(const QByteArray &method, const QString &path) const {
    return m_responders.value(routeKey(method, path));
}

void FakeBackOffice::respondUnder(const QByteArray &method, const QString &folder, Responder responder) {
    QString key = folder;
    // answerFor() cuts a path just after its last slash, so the stored key must end with one too;
    // "/orders" and "/orders/" register the same folder.
    if (!key.endsWith(QLatin1Char('/')))
        key += QLatin1Char('/');
    m_folderResponders.insert(routeKey(method, key), std::move(responder));
}

// Forgets the answers to come but not the recorded requests, nor the replies and requests already
// waiting.
void FakeBackOffice::clearScript() {
    m_rules.clear();
    m_queued.clear();
    m_responders.clear();
    m_folderResponders.clear();
}

// Adds to the present script through script(), so a route with the same method, path and query
// replaces the earlier one. A faulty route may be skipped with a warning and the result is still
// true.
bool FakeBackOffice::loadFixtures(const QString &directory) {
    const QDir dir(directory);
    QFile file(dir.filePath(QStringLiteral("routes.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "FakeBackOffice: cannot read" << file.fileName();
        return false;
    }
    const Json routes = Json::parse(file.readAll().toStdString(), nullptr, false);
    // A text that does not parse gives a discarded value, which is no array either, so this check
    // covers both cases.
    if (!routes.is_array()) {
        qWarning().noquote() << "FakeBackOffice:" << file.fileName() << "is not a JSON list of routes";
        return false;
    }
    const QString root = QFileInfo(directory).canonicalFilePath();
    for (const auto &route : routes) {
        if (!route.is_object() || !route.contains("method") || !route.contains("path")) {
            qWarning().noquote() << "FakeBackOffice: route without method or path skipped";
            continue;
        }
        Reply reply;
        // The defaults apply when the key is absent; a value of the wrong type, such as "200" in
        // quotes, makes the JSON library throw.
        reply.statusCode = route.value("status", 200);
        reply.delayMs = route.value("delayMs", 0);
        if (route.contains("bodyFile")) {
            const QString name = QString::fromStdString(route["bodyFile"].get<std::string>());
            const QString path = QFileInfo(dir.filePath(name)).canonicalFilePath();
            QFile bodyFile(path);
            // The canonical path has links and ".." resolved and is empty when the file does not
            // exist. The added slash matters: with the root /t/fix, a file in /t/fix2 shares the
            // prefix "/t/fix" but not "/t/fix/".
            if (path.isEmpty() || !path.startsWith(root + QLatin1Char('/')) ||
                !bodyFile.open(QIODevice::ReadOnly)) {
                qWarning().noquote() << "FakeBackOffice: cannot read body file" << name;
                continue;
            }
            reply.body = bodyFile.readAll();
            reply.headers.append({"Content-Type", contentTypeFor(name)});
        } else if (route.contains("body")) {
            const Json &body = route["body"];
            // A JSON string is sent as its bare text, without quotes; any other value is sent as
            // JSON.
            if (body.is_string()) {
                reply.body = QByteArray::fromStdString(body.get<std::string>());
                reply.headers.append({QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")});
            } else {
                reply.body = QByteArray::fromStdString(body.dump());
                reply.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
            }
        }
        if (route.contains("headers") && route["headers"].is_object()) {
            for (const auto &[name, value] : route["headers"].items()) {
                const QByteArray key = QByteArray::fromStdString(name);
                // A header from the route takes the place of the Content-Type set above, whatever
                // its letter case, instead of going out beside it. Its value must be a JSON
                // string, or get() throws.
                reply.headers.removeIf(
                    [&](const auto &header) { return header.first.compare(key, Qt::CaseInsensitive) == 0; });
                reply.headers.append({key, QByteArray::fromStdString(value.get<std::string>())});
            }
        }
        QUrlQuery query;
        if (route.contains("query") && route["query"].is_object()) {
            for (const auto &[key, value] : route["query"].items()) {
                // Values that are not strings are written as JSON text, so "page": 2 in the
                // fixture matches ?page=2.
                query.addQueryItem(
                    QString::fromStdString(key),
                    QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
            }
        }
        script(QByteArray::fromStdString(route["method"].get<std::string>()),
               QString::fromStdString(route["path"].get<std::string>()), std::move(reply), query);
    }
    return true;
}

// Matches the decoded path alone, whatever the method or query, and returns copies in order of
// arrival.
QList<FakeBackOffice::Request> FakeBackOffice::requests(const QString &path) const {
    QList<Request> found;
    for (const auto &request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

std::optional<FakeBackOffice::Request> FakeBackOffice::lastRequest(const QString &path) const {
    // Walks from the newest request back; an empty path accepts the first one met.
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if (path.isEmpty() || it->path == path)
            return *it;
    }
    return std::nullopt;
}

int FakeBackOffice::heldCount() const {
    return int(m_held.size());
}

void FakeBackOffice::release(const QByteArray &method, const QString &path) {
    const QByteArray upper = method.toUpper();
    std::vector<Pending> releasing;
    // The matching answers are moved out before any is delivered, because aborting a socket emits
    // signals whose slots could come back to m_held. Those kept and those released both stay in
    // the order they were held.
    std::erase_if(m_held, [&](Pending &pending) {
        if (pending.method != upper || pending.path != path)
            return false;
        releasing.push_back(std::move(pending));
        return true;
    });
    for (const auto &pending : releasing)
        deliver(pending.socket, pending.reply);
}

void FakeBackOffice::releaseFirst(const QByteArray &method, const QString &path) {
    const QByteArray upper = method.toUpper();
    const auto first = std::find_if(m_held.begin(), m_held.end(), [&](const Pending &pending) {
        return pending.method == upper && pending.path == path;
    });
    if (first == m_held.end())
        return;
    // The entry must be moved out first, as erase() invalidates the iterator.
    const Pending releasing = std::move(*first);
    m_held.erase(first);
    deliver(releasing.socket, releasing.reply);
}

void FakeBackOffice::releaseAll() {
    std::vector<Pending> releasing = std::move(m_held);
    m_held.clear();
    for (const auto &pending : releasing)
        deliver(pending.socket, pending.reply);
}

// Copies the request, since the record and a paused answer are used after this call returns.
// Returning true tells the base class that the request was taken, even if its answer comes much
// later.
bool FakeBackOffice::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    Request recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.rawPath = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    m_requests.append(recorded);
    // Emitted before an answer is chosen, so a directly connected slot can still script the reply
    // to this request or call pause() to park it. Requests that arrive while paused are thus
    // already recorded and announced.
    emit requestReceived(QString::fromLatin1(recorded.method), recorded.path);
    if (m_paused) {
        m_pausedRequests.emplace_back(recorded, QPointer<QTcpSocket>(socket));
        return true;
    }
    answer(recorded, QPointer<QTcpSocket>(socket));
    return true;
}

void FakeBackOffice::pause() {
    m_paused = true;
}

// Answers are chosen now, not on arrival, so whatever was scripted during the pause applies. The
// flag is cleared and the list emptied first, so that a request coming in meanwhile takes the
// normal path.
void FakeBackOffice::resume() {
    m_paused = false;
    auto waiting = std::move(m_pausedRequests);
    m_pausedRequests.clear();
    for (const auto &[request, socket] : waiting)
        answer(request, socket);
}

void FakeBackOffice::answer(const Request &recorded, QPointer<QTcpSocket> guarded) {
    Reply reply = answerFor(recorded);
    reply.headOnly = recorded.method == "HEAD";
    // Holding goes before the delay: a reply with both waits for its release and then goes out
    // without the delay.
    if (reply.hold) {
        reply.hold = false;
        m_held.push_back({recorded.method, recorded.path, guarded, std::move(reply)});
    } else if (reply.delayMs > 0) {
        // `this` is the timer's context object, so the callback is dropped if the server is
        // destroyed first. The reply is captured by value because the local one is gone by then.
        QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] { deliver(guarded, reply); });
    } else {
        deliver(guarded, reply);
    }
}

void FakeBackOffice::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) {
    deliver(socket, Reply::status(404));
}

// Takes the first source that applies: own responder, queue, folder responder, standing rule, then
// 404. A queued 500 over a standing 200 gives 500 once and 200 afterwards. While a responder
// exists the queue is not used up. The method is part of the lookup, so a reply scripted for GET
// does not answer HEAD.
FakeBackOffice::Reply FakeBackOffice::answerFor(const Request &request) {
    const auto responder = m_responders.constFind(routeKey(request.method, request.path));
    if (responder != m_responders.constEnd())
        return (*responder)(request);
    const auto queued = m_queued.find(routeKey(request.method, request.path));
    // A queue that was used up stays in the hash as an empty list, and takeFirst() needs at least
    // one entry.
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    // "/orderaction/7103" has its last slash at index 12, so its first 13 characters,
    // "/orderaction/", are the folder. The size check below keeps the bare folder path from
    // matching, and "/orderaction/7103/x" looks under another folder.
    const QString folder = request.path.left(request.path.lastIndexOf(QLatin1Char('/')) + 1);
    const auto under = m_folderResponders.constFind(routeKey(request.method, folder));
    if (under != m_folderResponders.constEnd() && folder.size() < request.path.size())
        return (*under)(request);
    const Rule *best = nullptr;
    for (const auto &rule : m_rules) {
        if (rule.method != request.method || rule.path != request.path ||
            !queryHolds(request.query, rule.query))
            continue;
        // More query items means more specific: for ?page=2, a rule asking for page=2 beats one
        // with no query, 1 against 0. On a tie the rule added first stays.
        if (!best || rule.query.queryItems().size() > best->query.queryItems().size())
            best = &rule;
    }
    if (best)
        return best->reply;
    return Reply::json(Json{{"message", "Not found"}}, 404);
}

void FakeBackOffice::deliver(QPointer<QTcpSocket> socket, const Reply &reply) {
    // The client may have gone while the reply waited; the reply is then discarded without a word.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (reply.drop) {
        socket->abort();
        return;
    }
    // As production web servers do: otherwise a reply's last segment waits for the client's delayed
    // acknowledgement, about 40 ms a reply, which hid the client's own cost in every timing.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    writeHead(socket, reply);
    // Must come after the head, whose Content-Length still counts the body that is withheld.
    if (reply.headOnly)
        return;
    if (reply.bodyDelayMs > 0) {
        // The body is copied into the callback, since `reply` may not outlive this call, and the
        // socket is checked again after the wait.
        QTimer::singleShot(reply.bodyDelayMs, this, [socket, body = reply.body] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                socket->write(body);
        });
    } else {
        socket->write(reply.body);
    }
}

void FakeBackOffice::writeHead(QTcpSocket *socket, const Reply &reply) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.statusCode) + ' ' + reasonPhrase(reply.statusCode) + "\r\n";
    for (const auto &[name, value] : reply.headers) {
        // A scripted Content-Length is left out because the real one is added below. The
        // connection stays open after a reply, so the client relies on that length to know where
        // the body ends.
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head);
}
