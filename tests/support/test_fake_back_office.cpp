/*
 * Checks a scriptable fake HTTP server from the client's side. A test builds its own
 * FakeBackOffice, sets up answers by method and path, sends requests through the shared
 * QNetworkAccessManager, then compares the answer with the script or the request with the office's
 * record. send starts a request and hands over the reply, finish waits for it and copies it into
 * an Answer, and call does both. Tests that look at a reply before it is complete use send and
 * finish separately. The last test replays the routes of a fixture folder.
 */
#include "support/fake_back_office.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

// Holds copies, so it stays valid after finish has destroyed the reply.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QByteArray body;
};

} // namespace

// The fake is what every HTTP test stands on: its script, its record and its failure modes are
// checked here with a bare network manager.
class TestFakeBackOffice : public QObject {
    Q_OBJECT

    std::unique_ptr<QNetworkReply> send(const QByteArray &method, const QString &url,
                                        const QByteArray &body = {},
                                        const QList<QPair<QByteArray, QByteArray>> &headers = {}) {
        QNetworkRequest request{QUrl(url)};
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // A HEAD sent as a custom verb would wait for the body its head announces.
        if (method == "HEAD")
            return std::unique_ptr<QNetworkReply>(m_manager.head(request));
        // sendCustomRequest takes a body with whatever verb it is given, which lets a DELETE carry
        // JSON.
        return std::unique_ptr<QNetworkReply>(m_manager.sendCustomRequest(request, method, body));
    }

    // Takes ownership: the reply is destroyed on return, after its values are copied out.
    Answer finish(std::unique_ptr<QNetworkReply> reply) {
        // A reply that has already finished will not emit finished again, so waiting for it would
        // run into the timeout.
        if (!reply->isFinished()) {
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            // QVERIFY returns without a value and cannot be used in this function; qFatal ends the
            // whole test program instead.
            if (!finished.wait(5000))
                qFatal("reply never finished");
        }
        // Without an HTTP answer the status attribute is an invalid QVariant and toInt() gives 0,
        // which is how the tests recognise a cut or refused connection.
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                reply->rawHeader("Content-Type"), reply->readAll()};
    }

    Answer call(const QByteArray &method, const QString &url, const QByteArray &body = {},
                const QList<QPair<QByteArray, QByteArray>> &headers = {}) {
        return finish(send(method, url, body, headers));
    }

    QNetworkAccessManager m_manager;

private slots:
    void recordsMethodPathQueryHeadersAndBody() {
        FakeBackOffice office;
        QVERIFY(office.port() != 0);
        // Scripted without the query, yet it has to match a request that carries one.
        office.script("DELETE", "/pos/api/mobile/removecart", Reply::json({{"status", 200}}));
        const auto answer =
            call("DELETE", office.url("/pos/api/mobile/removecart?id=5&search=tea%20%26%20cake"),
                 R"({"cart_id":5})", {{"x-tenant", "shop1"}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("application/json"));
        const auto request = office.lastRequest();
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("DELETE"));
        QCOMPARE(request->path, QStringLiteral("/pos/api/mobile/removecart"));
        // The %26 must stay inside the value and not split the query: tea%20%26%20cake decodes to
        // "tea & cake".
        QCOMPARE(request->query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded),
                 QStringLiteral("tea & cake"));
        // Sent as x-tenant and looked up as X-Tenant, so the lookup has to ignore case.
        QCOMPARE(request->header("X-Tenant"), QByteArray("shop1"));
        QCOMPARE(request->json()->at("cart_id"), Json(5));
    }

    void unscriptedPathsAnswer404() {
        FakeBackOffice office;
        const auto answer = call("GET", office.url("/nowhere"));
        QCOMPARE(answer.status, 404);
        // A request that matches nothing is still recorded.
        QCOMPARE(office.requests(QStringLiteral("/nowhere")).size(), 1);
    }

    void anyStatusAndHeadersGoOutAsScripted() {
        FakeBackOffice office;
        // The byte 0xe9 alone is not valid UTF-8, so the body only survives if it is passed on as
        // raw bytes.
        office.script("GET", "/odd", Reply::text("caf\xe9", "text/html", 299).withHeader("X-Extra", "1"));
        const auto answer = call("GET", office.url("/odd"));
        QCOMPARE(answer.status, 299);
        QCOMPARE(answer.contentType, QByteArray("text/html"));
        QCOMPARE(answer.body, QByteArray("caf\xe9"));
    }

    void queuedRepliesComeFirstThenTheStandingOne() {
        FakeBackOffice office;
        office.script("GET", "/x", Reply::status(200));
        // The queued 500 is used up by the first call; the second falls back to the standing 200.
        office.enqueue("GET", "/x", Reply::status(500));
        QCOMPARE(call("GET", office.url("/x")).status, 500);
        QCOMPARE(call("GET", office.url("/x")).status, 200);
    }

    void aResponderAnswersFromTheRequestAheadOfTheScript() {
        FakeBackOffice office;
        // Both the standing and the queued answer are 500, so a request that bypassed the
        // responder would show up at once.
        office.script("POST", "/count", Reply::status(500));
        office.enqueue("POST", "/count", Reply::status(500));
        int seen = 0;
        office.respond("POST", "/count", [&seen](const FakeBackOffice::Request &request) {
            // Counting shows that the responder runs once per request and stays in place after the
            // first: the bodies carry 1, then 2.
            ++seen;
            return Reply::json({{"echo", request.json()->at("n")}, {"seen", seen}});
        });
        QCOMPARE(call("POST", office.url("/count"), R"({"n":7})").body, QByteArray(R"({"echo":7,"seen":1})"));
        QCOMPARE(call("POST", office.url("/count"), R"({"n":8})").body, QByteArray(R"({"echo":8,"seen":2})"));
        // Removes the responder along with the scripted and queued answers, hence the 404.
        office.clearScript();
        QCOMPARE(call("POST", office.url("/count"), "{}").status, 404);
    }

    void theMostSpecificQueryMatchWins() {
        FakeBackOffice office;
        office.script("GET", "/p", Reply::json({{"page", "any"}}));
        // page=1 fits both entries and must get this narrower one; page=2 fits only the entry
        // without a query.
        office.script("GET", "/p", Reply::json({{"page", "one"}}), QUrlQuery(QStringLiteral("page=1")));
        QCOMPARE(call("GET", office.url("/p?page=1")).body, QByteArray(R"({"page":"one"})"));
        QCOMPARE(call("GET", office.url("/p?page=2")).body, QByteArray(R"({"page":"any"})"));
    }

    void heldRepliesWaitForRelease() {
        FakeBackOffice office;
        office.script("GET", "/slow", Reply::status(200).held());
        auto reply = send("GET", office.url("/slow"));
        // Waits until the office has the request and is holding its answer; releasing earlier
        // could find nothing to release.
        QTRY_COMPARE(office.heldCount(), 1);
        // Keeps the event loop running, so an answer sent too early would have time to arrive and
        // fail the next check.
        QTest::qWait(50);
        QVERIFY(!reply->isFinished());
        office.release("GET", "/slow");
        QCOMPARE(office.heldCount(), 0);
        QCOMPARE(finish(std::move(reply)).status, 200);
    }

    void droppedConnectionsGiveNoStatus() {
        FakeBackOffice office;
        office.script("POST", "/drop", Reply::dropped());
        // The connection closes without a status line, so finish reports 0 and only the error
        // tells what happened.
        const auto answer = call("POST", office.url("/drop"), "{}");
        QCOMPARE(answer.status, 0);
        QVERIFY(answer.error != QNetworkReply::NoError);
    }

    void aStoppedOfficeRefusesAndListensAgainOnTheSamePort() {
        FakeBackOffice office;
        const quint16 port = office.port();
        office.script("GET", "/ping", Reply::status(200));
        QCOMPARE(call("GET", office.url("/ping")).status, 200);
        // A held answer on an open connection is cut too.
        office.script("GET", "/slow", Reply::status(200).held());
        // Uses send, because the reply must still be open when the office stops.
        auto held = send("GET", office.url("/slow"));
        QTRY_COMPARE(office.heldCount(), 1);

        office.stopListening();
        QVERIFY(!office.isListening());
        const Answer cut = finish(std::move(held));
        QCOMPARE(cut.status, 0);
        // The script for /ping is still set, but nothing listens on the port, so the client gets a
        // refusal and not a 404.
        const Answer refused = call("GET", office.url("/ping"));
        QCOMPARE(refused.status, 0);
        QCOMPARE(refused.error, QNetworkReply::ConnectionRefusedError);

        QVERIFY(office.listenAgain());
        QCOMPARE(office.port(), port);
        // Nothing is scripted again after the restart: the earlier /ping entry must outlive the
        // stop.
        QCOMPARE(call("GET", office.url("/ping")).status, 200);
    }

    void aHeadAnswerCarriesNoBody() {
        FakeBackOffice office;
        office.script("GET", "/after", Reply::json(Json{{"ok", true}}));
        // No entry exists for "/", so this also covers the 404 answer. Body bytes sent after a
        // HEAD would be taken for the start of the next answer on the same connection.
        const Answer head = call("HEAD", office.url("/"));
        QCOMPARE(head.status, 404);
        QVERIFY(head.body.isEmpty());
        // The kept-alive connection still reads the next answer whole.
        const Answer next = call("GET", office.url("/after"));
        QCOMPARE(next.status, 200);
        QCOMPARE(next.body, QByteArray(R"({"ok":true})"));
    }

    void delayedBodiesFollowTheirHead() {
        FakeBackOffice office;
        Reply reply = Reply::json({{"ok", true}});
        // Splits the answer in two: the headers go first and the body 200 ms later.
        reply.bodyDelayMs = 200;
        office.script("GET", "/late-body", reply);
        auto pending = send("GET", office.url("/late-body"));
        // metaDataChanged fires when the headers are in, which gives a moment where the reply has
        // a head but is not finished.
        QSignalSpy head(pending.get(), &QNetworkReply::metaDataChanged);
        QVERIFY(head.wait(5000));
        QVERIFY(!pending->isFinished());
        QCOMPARE(finish(std::move(pending)).body, QByteArray(R"({"ok":true})"));
    }

    void multipartBodiesAreReadBack() {
        FakeBackOffice office;
        // The CRLF before each boundary belongs to the delimiter, so the image data must come back
        // as the four bytes \x89PNG without it.
        const QByteArray body =
            "--XyZ\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nTea\r\n"
            "--XyZ\r\nContent-Disposition: form-data; name=\"image\"; filename=\"tea.png\"\r\n"
            "Content-Type: image/png\r\n\r\n\x89PNG\r\n--XyZ--\r\n";
        // Nothing is scripted for /upload and the answer is ignored; the test needs only the
        // recorded request. The boundary is quoted in the header but stands bare in the body.
        call("POST", office.url("/upload"), body,
             {{"Content-Type", "multipart/form-data; boundary=\"XyZ\""}});
        const auto parts = office.lastRequest()->formParts();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].fileName, QStringLiteral("tea.png"));
        QCOMPARE(parts[1].data, QByteArray("\x89PNG"));
        // Of the two parts only the plain field is listed; the one with a file name is left out.
        QCOMPARE(office.lastRequest()->formFields(), (QList<QPair<QString, QString>>{{"name", "Tea"}}));
    }

    void theDemoStoreAnswersEveryCallItScripts() {
        FakeBackOffice office;
        QVERIFY(office.loadFixtures(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")));
        // Reads the route list itself, so each entry can be requested and compared with its own
        // body file.
        QFile file(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/routes.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Json routes = Json::parse(file.readAll().toStdString());
        for (const auto &route : routes) {
            QString url = QString::fromStdString(route["path"].get<std::string>());
            if (route.contains("query")) {
                QUrlQuery query;
                for (const auto &[key, value] : route["query"].items())
                    query.addQueryItem(QString::fromStdString(key),
                                       QString::fromStdString(value.get<std::string>()));
                url += QStringLiteral("?") + query.toString();
            }
            // Sends "{}" with each route whatever its method. The URL serves as the failure
            // message, to name the route that broke.
            const auto answer =
                call(QByteArray::fromStdString(route["method"].get<std::string>()), office.url(url), "{}");
            QVERIFY2(answer.status == 200, qPrintable(url));
            const QString bodyFile = QString::fromStdString(route.value("bodyFile", std::string()));
            // A route without a bodyFile, or with a .json one, is only checked for parsing as
            // JSON, not compared byte for byte.
            if (bodyFile.isEmpty() || bodyFile.endsWith(QLatin1String(".json"))) {
                // With exceptions switched off, parse returns a discarded value for bad input, an
                // empty body included, so the check fails with the URL instead of throwing.
                QVERIFY2(!Json::parse(answer.body.toStdString(), nullptr, false).is_discarded(),
                         qPrintable(url));
                continue;
            }
            // A document comes back byte for byte.
            QFile document(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/") + bodyFile);
            QVERIFY(document.open(QIODevice::ReadOnly));
            QVERIFY2(answer.body == document.readAll(), qPrintable(url));
        }
        // Page 1 is also the last page: it has products but a null next link, and asking for page
        // 2 gives an empty list, not an error.
        const auto page =
            Json::parse(call("GET", office.url("/pos/api/mobile/fetch-products?page=1")).body.toStdString());
        QVERIFY(!page["products"].empty());
        QVERIFY(page["pagination"]["next_page_url"].is_null());
        const auto next =
            Json::parse(call("GET", office.url("/pos/api/mobile/fetch-products?page=2")).body.toStdString());
        QVERIFY(next["products"].empty());
    }
};

// Runs on a QCoreApplication: the network code needs an event loop but no display.
QTEST_GUILESS_MAIN(TestFakeBackOffice)
#include "test_fake_back_office.moc"
