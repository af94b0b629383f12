#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <QtHttpServer/QAbstractHttpServer>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

class QTcpSocket;

// The back office as the tests see it: an HTTP server on 127.0.0.1 that records every request and
// answers from a script per (method, path). Unscripted requests get 404 {"message": "Not found"}.
//
//     FakeBackOffice office;                       // listening on a free loopback port
//     office.script("GET", "/pos/api/mobile/categoryAjax", FakeBackOffice::Reply::json(body));
//     office.enqueue("POST", "/api/v1/login", FakeBackOffice::Reply::status(500));  // next call only
//     ... ApiClient::request(APIType::get, office.url("/pos/api/mobile/categoryAjax")) ...
//     office.requests("/pos/api/mobile/categoryAjax").first().header("x-tenant");
class FakeBackOffice : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    // One scripted answer. A delay comes before anything is sent; a held reply waits for release();
    // a dropped one closes the connection instead of answering (after the delay or the release).
    struct Reply {
        int statusCode = 200;
        HeaderList headers;
        QByteArray body;
        int delayMs = 0;
        // The head goes out at once and the body only this much later.
        int bodyDelayMs = 0;
        bool hold = false;
        bool drop = false;
        // The answer to a HEAD: its head says how long the body would be, and no body follows.
        bool headOnly = false;

        static Reply json(const Json &body, int statusCode = 200);
        static Reply text(const QByteArray &body, const QByteArray &contentType, int statusCode = 200);
        static Reply status(int statusCode);
        static Reply dropped();
        Reply &withHeader(const QByteArray &name, const QByteArray &value);
        Reply &delayed(int milliseconds);
        Reply &held();
    };

    // What one request carried, as it reached the server.
    struct Request {
        QByteArray method;
        QString path;
        // The path as it was sent, percent-encoding kept.
        QString rawPath;
        QUrlQuery query;
        HeaderList headers;
        QByteArray body;

        bool hasHeader(const QByteArray &name) const;
        // The value of the header, "" when absent; names compare regardless of letter case.
        QByteArray header(const QByteArray &name) const;
        QList<QByteArray> headerNames() const;
        // The body as JSON; none when it is not JSON.
        std::optional<Json> json() const;

        // One part of a multipart/form-data body.
        struct FormPart {
            QString name;
            QString fileName; // empty for a plain field
            QByteArray contentType;
            QByteArray data;
        };
        QList<FormPart> formParts() const;
        // The plain fields of a multipart body, in order; file parts are left out.
        QList<QPair<QString, QString>> formFields() const;
    };

    // Listens on 127.0.0.1 at `port`, a free one when 0; port() is 0 when listening failed.
    explicit FakeBackOffice(quint16 port = 0, QObject *parent = nullptr);
    ~FakeBackOffice() override;

    quint16 port() const { return m_port; }
    // A back office that went down: the port is closed and every open connection cut, so calls are
    // refused. listenAgain() opens the same port again; false when it could not.
    void stopListening();
    bool listenAgain();
    bool isListening() const { return m_listening; }
    // "http://127.0.0.1:<port>", the base URL a client is pointed at.
    QString baseUrl() const;
    QString url(const QString &pathAndQuery) const;

    // The standing answer for (method, path). With `query`, it answers only requests whose query holds
    // every one of those items; the most specific standing answer wins.
    void script(const QByteArray &method, const QString &path, Reply reply, const QUrlQuery &query = {});
    // One-shot answers, served in order before the standing one.
    void enqueue(const QByteArray &method, const QString &path, Reply reply);
    // Answers every request of (method, path) with what `responder` makes of it, ahead of scripted
    // and queued answers: a back office with state of its own, for tests that need one.
    using Responder = std::function<Reply(const Request &)>;
    void respond(const QByteArray &method, const QString &path, Responder responder);
    // The responder of (method, path), empty when there is none: for a responder that handles some
    // requests itself and hands the others to the one it replaces.
    Responder responder(const QByteArray &method, const QString &path) const;
    // Answers the requests of (method, any path one step below `folder`, such as "/orderaction/" and
    // "/orderaction/7103") that neither a responder of their own nor a one-shot answer takes: for
    // paths that name a record made while the test runs.
    void respondUnder(const QByteArray &method, const QString &folder, Responder responder);
    void clearScript();

    // Scripts the routes of a fixture folder (its routes.json); false with a log line when unreadable.
    bool loadFixtures(const QString &directory);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requests(const QString &path) const;
    std::optional<Request> lastRequest(const QString &path = {}) const;
    void clearRequests() { m_requests.clear(); }

    // A back office whose process stopped: connections are still accepted, but every request waits
    // unread, and is carried out and answered in order only at resume().
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    int pausedCount() const { return int(m_pausedRequests.size()); }

    int heldCount() const;
    // Sends the held answers of (method, path), or every held answer.
    void release(const QByteArray &method, const QString &path);
    // Sends only the oldest held answer of (method, path), so a test picks the order replies arrive in.
    void releaseFirst(const QByteArray &method, const QString &path);
    void releaseAll();

signals:
    void requestReceived(const QString &method, const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Rule {
        QByteArray method;
        QString path;
        QUrlQuery query;
        Reply reply;
    };
    struct Pending {
        QByteArray method;
        QString path;
        QPointer<QTcpSocket> socket;
        Reply reply;
    };

    Reply answerFor(const Request &request);
    void answer(const Request &request, QPointer<QTcpSocket> socket);
    void deliver(QPointer<QTcpSocket> socket, const Reply &reply);
    static void writeHead(QTcpSocket *socket, const Reply &reply);

    quint16 m_port = 0;
    bool m_listening = false;
    std::vector<Rule> m_rules;
    QHash<QString, QList<Reply>> m_queued;
    QHash<QString, Responder> m_responders;
    QHash<QString, Responder> m_folderResponders;
    QList<Request> m_requests;
    std::vector<Pending> m_held;
    bool m_paused = false;
    std::vector<QPair<Request, QPointer<QTcpSocket>>> m_pausedRequests;
};

// Data-driven tests carry replies and bodies in their rows; declared once for every test in a program.
Q_DECLARE_METATYPE(FakeBackOffice::Reply)
Q_DECLARE_METATYPE(FakeBackOffice::Json)
