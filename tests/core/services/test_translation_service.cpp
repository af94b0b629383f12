/*
 * Checks a translation client's fallback from one web service to another against a scripted local
 * server. The first service gets a GET; when its answer is unusable or the call fails, the second
 * gets a JSON POST, and when that yields nothing either the result is none. One fake server lives
 * for the whole run and its address reaches the client through environment variables, while init
 * builds a fresh client and empties the script and recorded requests before each test. Tests that
 * reach the server script their replies before calling, since the call blocks until the client has
 * finished.
 */
#include "core/services/translation_service.h"
#include "kit/registry.h"
#include "support/fake_back_office.h"
#include "support/test_support.h"

#include <QtTest>

#include <memory>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

const QString firstPath = QStringLiteral("/mymemory/get");
const QString secondPath = QStringLiteral("/libre/translate");

// The status goes into both the body and the HTTP reply, so 429 arrives in both places. The text
// is taken as Json so that a row can also pass null.
Reply myMemory(const Json &translated, int status = 200) {
    return Reply::json(
        Json{{"responseData", {{"translatedText", translated}, {"match", 1}}}, {"responseStatus", status}},
        status);
}

Reply libre(const Json &translated) {
    return Reply::json(Json{{"translatedText", translated}});
}

} // namespace

class TestTranslationService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Set anew by init for each test and never deleted by this class.
    TranslationService *m_service = nullptr;

    // waitFor spins a nested event loop until the task ends, so timers and sockets of this thread
    // keep working while the test blocks.
    std::optional<QString> translate(const QString &text) {
        return QCoro::waitFor(m_service->translate(text));
    }

private slots:
    void initTestCase() {
        m_office = std::make_unique<FakeBackOffice>();
        QVERIFY(m_office->port() != 0);
        // Set before init creates the first service. Each service gets its own path prefix on the
        // one server; firstPath and secondPath must start with these prefixes.
        qputenv("VALDRIN_MYMEMORY_URL", (m_office->baseUrl() + "/mymemory").toUtf8());
        qputenv("VALDRIN_LIBRETRANSLATE_URL", (m_office->baseUrl() + "/libre").toUtf8());
    }

    void init() {
        testing_support::resetKit();
        m_office->clearScript();
        m_office->clearRequests();
        m_service = kit::Registry::instance().put(new TranslationService, true);
        // Short limits keep the held replies from slowing the run. The expected log lines spell
        // out "300 ms", so both have to change together.
        m_service->setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
    }

    void cleanup() {
        // The time-out tests end with replies still held by the server, which outlives them.
        m_office->releaseAll();
        testing_support::resetKit();
    }

    void startsWithTheDesktopLineAndNoModel() {
        testing_support::LogCapture log;
        // init has already created a service, so its start-up lines are past. A second one is
        // built while the capture is listening.
        testing_support::resetKit();
        auto *service = kit::Registry::instance().put(new TranslationService, true);
        QVERIFY(log.contains("🌐 Desktop platform detected ("));
        QVERIFY(log.contains(". Translation will use MyMemory API."));
        QVERIFY(!service->isModelReady());
        QVERIFY(!service->isDownloadingModel());
        QCOMPARE(TranslationService::to(), service);
    }

    void blankTextSendsNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("line breaks and tabs") << "\n\t ";
    }

    void blankTextSendsNothing() {
        QFETCH(QString, text);
        // Blank input gives a present but empty text, which callers can tell from none, the result
        // when both services fail.
        QCOMPARE(translate(text), std::optional<QString>(QString()));
        QVERIFY(m_office->requests().isEmpty());
    }

    void theFirstServiceAnswersWithTheTrimmedTextAsked() {
        testing_support::LogCapture log;
        // The blanks around the reply must vanish from the result, while the log line checked
        // below still shows them as received.
        m_office->script("GET", firstPath, myMemory(" جبنة وخبز + ١ "));
        QCOMPARE(translate("  Cheese & Bread + 1 "), std::optional<QString>("جبنة وخبز + ١"));
        const auto requests = m_office->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        QCOMPARE(requests.first().query.queryItemValue("q", QUrl::FullyDecoded),
                 QString("Cheese & Bread + 1"));
        QCOMPARE(requests.first().query.queryItemValue("langpair", QUrl::FullyDecoded), QString("en|ar"));
        // An unencoded "&" would split the text into a further query item, and an unencoded "+"
        // could be read as a blank. Exactly two items, with the decoded text intact, show that
        // both were escaped.
        QCOMPARE(requests.first().query.queryItems().size(), 2);
        QVERIFY(!requests.first().hasHeader("Authorization"));
        QVERIFY(log.contains(
            "🌐 MyMemory API translation succeeded: \"Cheese & Bread + 1\" -> \" جبنة وخبز + ١ \""));
    }

    void anUnacceptableFirstAnswerFallsThroughToTheSecondQuietly_data() {
        QTest::addColumn<Reply>("first");
        // This notice and the next arrive with status 200 and a non-empty text, so only their
        // wording can mark them as no translation.
        QTest::newRow("quota in capitals")
            << myMemory("MYMEMORY WARNING: YOU USED ALL AVAILABLE FREE TRANSLATIONS "
                        "FOR TODAY. QUOTA EXCEEDED");
        QTest::newRow("invalid language pair")
            << myMemory("'AR' IS AN INVALID TARGET LANGUAGE . EXAMPLE: LANGPAIR=EN|IT");
        QTest::newRow("empty text") << myMemory("");
        QTest::newRow("null text") << myMemory(nullptr);
        QTest::newRow("no response data") << Reply::json(Json{{"responseStatus", 200}});
        // The text itself would be usable; the status alone has to rule it out.
        QTest::newRow("status 429") << myMemory("جبنة", 429);
        // A bad status ends the attempt without a warning, even though the page is not JSON
        // either. An undecodable body is logged in the failing-service test.
        QTest::newRow("server error page") << Reply::text("<html>busy</html>", "text/html", 503);
    }

    void anUnacceptableFirstAnswerFallsThroughToTheSecondQuietly() {
        QFETCH(Reply, first);
        testing_support::LogCapture log;
        m_office->script("GET", firstPath, first);
        m_office->script("POST", secondPath, libre("  جبنة  "));
        QCOMPARE(translate("Cheese"), std::optional<QString>("جبنة"));
        // An answer that is merely refused is no failed call, so it must leave no warning.
        QVERIFY(!log.contains("⚠️"));

        const auto second = m_office->lastRequest(secondPath);
        QVERIFY(second);
        QCOMPARE(second->header("Content-Type"), QByteArray("application/json"));
        // The body's keys in this order, nothing more.
        QCOMPARE(second->body, QByteArray(R"({"q":"Cheese","source":"en","target":"ar","format":"text"})"));
    }

    void aFailingFirstServiceIsLoggedAndTheSecondAsked_data() {
        QTest::addColumn<Reply>("first");
        QTest::addColumn<QString>("error");
        QTest::newRow("time-out") << myMemory("late").held() << "timed out after 300 ms";
        // The wording for a dropped connection is left open: with an empty error only the fixed
        // start of the log line is checked.
        QTest::newRow("dropped") << Reply::dropped() << "";
        QTest::newRow("undecodable body")
            << Reply::text("{not json", "application/json") << "the reply is not JSON";
    }

    void aFailingFirstServiceIsLoggedAndTheSecondAsked() {
        QFETCH(Reply, first);
        QFETCH(QString, error);
        testing_support::LogCapture log;
        m_office->script("GET", firstPath, first);
        m_office->script("POST", secondPath, libre("خبز"));
        QCOMPARE(translate("Bread"), std::optional<QString>("خبز"));
        QVERIFY(log.contains("⚠️ MyMemory API call failed: " + error));
    }

    void unusableSecondAnswersGiveNone_data() {
        QTest::addColumn<Reply>("second");
        QTest::addColumn<bool>("logged");
        QTest::newRow("empty text") << libre("") << false;
        QTest::newRow("blank text") << libre("   ") << false;
        QTest::newRow("null text") << libre(nullptr) << false;
        QTest::newRow("no text") << Reply::json(Json{{"error", "no"}}) << false;
        // Carries a usable text on purpose, so that only the status can make it fail.
        QTest::newRow("status 400") << Reply::json(Json{{"translatedText", "خبز"}}, 400) << false;
        QTest::newRow("undecodable") << Reply::text("oops", "text/plain") << true;
        QTest::newRow("dropped") << Reply::dropped() << true;
    }

    void unusableSecondAnswersGiveNone() {
        QFETCH(Reply, second);
        QFETCH(bool, logged);
        testing_support::LogCapture log;
        // The first answer is refused quietly, so a warning in the log can only concern the second
        // service.
        m_office->script("GET", firstPath, myMemory("QUOTA EXCEEDED"));
        m_office->script("POST", secondPath, second);
        // A blank answer such as "   " must become none, not a present empty text as for blank
        // input.
        QCOMPARE(translate("Bread"), std::nullopt);
        QCOMPARE(log.contains("⚠️ Secondary LibreTranslate call failed: "), logged);
    }

    void bothServicesHeldPastTheirTimeOutsGiveNone() {
        testing_support::LogCapture log;
        m_office->script("GET", firstPath, myMemory("late").held());
        m_office->script("POST", secondPath, libre("late").held());
        QCOMPARE(translate("Bread"), std::nullopt);
        // Both requests reached the server and are still unanswered, so the limits ran out on the
        // client's side.
        QCOMPARE(m_office->heldCount(), 2);
        QVERIFY(log.contains("⚠️ MyMemory API call failed: timed out after 300 ms"));
        QVERIFY(log.contains("⚠️ Secondary LibreTranslate call failed: timed out after 300 ms"));
    }

    void bothServicesUnreachableGiveNoneWithTwoLines() {
        testing_support::LogCapture log;
        m_office->script("GET", firstPath, Reply::dropped());
        m_office->script("POST", secondPath, Reply::dropped());
        QCOMPARE(translate("Bread"), std::nullopt);
        QCOMPARE(log.lines().filter("⚠️").size(), 2);
    }

    void overlappingCallsEachGetTheirOwnAnswer() {
        // The 150 ms delay stays under the 300 ms limit but lets the second call finish first.
        // Replies are matched by the q parameter, so a client that mixed up overlapping calls
        // would swap the two texts.
        m_office->script("GET", firstPath, myMemory("اسم").delayed(150), QUrlQuery("q=Name"));
        m_office->script("GET", firstPath, myMemory("وصف"), QUrlQuery("q=Description"));
        auto name = m_service->translate("Name");
        auto description = m_service->translate("Description");
        // Awaited in reverse order of starting. The tasks are moved because a QCoro task cannot be
        // copied.
        QCOMPARE(QCoro::waitFor(std::move(description)), std::optional<QString>("وصف"));
        QCOMPARE(QCoro::waitFor(std::move(name)), std::optional<QString>("اسم"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationService)
#include "test_translation_service.moc"
