/*
 * Runs the API client against a local fake server and checks both directions of a call: the
 * method, headers and body that reach the server, and the status, body or failure that comes back.
 * A test scripts a reply for a method and path, sends through the blocking helpers, then reads the
 * result or the request the server recorded. Later tests capture the log as well, to check what it
 * shows and what it masks. Saved preferences, the default time-out and the log filter are
 * process-wide, so init() clears the first two before every test and every data row, while a
 * scoped object handles the filter.
 */
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_answer.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_log.h"
#include "core/services/api/api_url.h"
#include "core/utils/preferences/shared_pref.h"
#include "support/fake_back_office.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QTcpServer>
#include <QtTest>

#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

// Turns a task with a result into one without, so that waitFor can block on it while the answer
// lands in the caller's variable. The variable stays empty until the task ends, and it is held by
// reference, so it must outlive the task.
QCoro::Task<void> store(std::optional<ApiResult> &into, QCoro::Task<ApiResult> task) {
    into = co_await std::move(task);
}

// The HTTP client's debug level, on while alive: it logs headers and bodies.
class ApiDebugLog {
public:
    // setFilterRules replaces the rules of the whole process rather than adding to them, and the
    // destructor's empty string drops them again. Two of these must not overlap: the first to end
    // would switch the level off for the other.
    ApiDebugLog() { QLoggingCategory::setFilterRules(QStringLiteral("valdrin.api.debug=true")); }
    ~ApiDebugLog() { QLoggingCategory::setFilterRules(QString()); }
};

// The download's own "none" is assigned straight into the same optional, so an empty variable
// means either not finished or failed. Read it only once the task has ended.
QCoro::Task<void> storeDownload(std::optional<QByteArray> &into,
                                QCoro::Task<std::optional<QByteArray>> task) {
    into = co_await std::move(task);
}

// Blocks by running an event loop until the download ends, so an empty result here can only mean
// that it failed.
std::optional<QByteArray> download(const QString &url) {
    std::optional<QByteArray> bytes;
    QCoro::waitFor(storeDownload(bytes, ApiClient::downloadFile(APIType::get, url, {})));
    return bytes;
}

// The dereference relies on waitFor returning only after store() has assigned the result. Options
// are moved into the call, so a test that needs them afterwards passes a copy, as the named
// options below do.
ApiResult send(APIType type, const QString &url, ApiClient::Options options = {}) {
    std::optional<ApiResult> result;
    QCoro::waitFor(store(result, ApiClient::request(type, url, std::move(options))));
    return *result;
}

// Without a slug nothing is saved for the tenant, while an empty slug is saved as it is. The
// "empty slug" row of tenantHeader depends on that difference.
void signIn(const QString &token, const std::optional<QString> &slug) {
    QCoro::waitFor(SharedPref::setSharedPreference(QStringLiteral("AuthToken"), token));
    if (slug)
        QCoro::waitFor(SharedPref::setTenantSlug(*slug));
}

} // namespace

// Qt Test calls init() and cleanup() around every run of a slot and runs a slot once for every row
// of its _data partner, so rows cannot see one another's scripts or requests.
class TestApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;

    // Returns a copy, so a test can keep it while it sends more. At least one request must have
    // reached the server before the call, because the result is dereferenced unchecked.
    const FakeBackOffice::Request lastRequest() { return *m_office->lastRequest(); }

private slots:
    // Runs once, ahead of the first init(), so the in-memory vault is in place before any test
    // clears or saves a preference.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        testing_support::resetKit();
        QCoro::waitFor(SharedPref::clearAll());
        AppStorage::preferences().clearExcept();
        AppStorage::box().clearExcept();
        // Several tests cut the default to between 100 and 200 ms. Left in place, that limit would
        // apply to every later call that sets none of its own.
        ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
        m_office = std::make_unique<FakeBackOffice>();
        // A failed check in init() makes Qt Test skip the test itself, so a server that could not
        // listen shows up here and not as a row of connection errors.
        QVERIFY(m_office->port() != 0);
    }

    // Runs even when a check has left the test early, so the server goes away with any reply it
    // still holds.
    void cleanup() { m_office.reset(); }

    // With nothing saved, the language falls back to "en" and no Authorization header goes out.
    void standardHeadersComeFirstInOrder() {
        m_office->script("GET", "/pos/api/mobile/categoryAjax", Reply::json({{"categories", Json::array()}}));
        QVERIFY(send(APIType::get, m_office->url("/pos/api/mobile/categoryAjax")).isSuccess());
        const auto request = lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("lang"), QByteArray("en"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(request.body.isEmpty());
        const auto names = request.headerNames();
        // The value checks above are needed for this one: a missing Accept would have index -1 and
        // still count as coming before Content-Type.
        QVERIFY(names.indexOf("Accept") < names.indexOf("Content-Type"));
        QVERIFY(names.indexOf("Content-Type") < names.indexOf("lang"));
    }

    // The language is read from the saved locale at the time of the call, in contrast to the "en"
    // sent when nothing is saved.
    void theSavedLanguageTravelsAsLang() {
        AppStorage::box().setValue("current_locale", "ar");
        m_office->script("GET", "/x", Reply::status(200));
        send(APIType::get, m_office->url("/x"));
        QCOMPARE(lastRequest().header("lang"), QByteArray("ar"));
    }

    // Without a saved slug the x-tenant header is left out altogether, not sent with an empty
    // value.
    void theStoreTokenIsTheBearer() {
        signIn(QStringLiteral("store-token"), std::nullopt);
        m_office->script("GET", "/x", Reply::status(200));
        send(APIType::get, m_office->url("/x"));
        QCOMPARE(lastRequest().header("Authorization"), QByteArray("Bearer store-token"));
        QVERIFY(!lastRequest().hasHeader("x-tenant"));
    }

    // A call made with another token, here the account's "master", must not have it replaced by
    // the store token that is saved at the same time.
    void aCallersAuthorizationStands() {
        signIn(QStringLiteral("store-token"), std::nullopt);
        m_office->script("POST", "/api/v1/me", Reply::status(200));
        send(APIType::post, m_office->url("/api/v1/me"),
             {.body = Json::object(),
              .headers = {{QStringLiteral("Authorization"), QStringLiteral("Bearer master")}}});
        QCOMPARE(lastRequest().header("Authorization"), QByteArray("Bearer master"));
        // Header names ignore case, so both spellings are counted. A sum of 1 shows that the
        // client did not add a second Authorization beside the caller's.
        QCOMPARE(lastRequest().headers.count({"Authorization", "Bearer master"}) +
                     lastRequest().headers.count({"authorization", "Bearer master"}),
                 1);
    }

    // Every row saves its slug first. The account paths, the slug check and the store sign-in go
    // out without it although "shop1" is saved. An empty expected value means that the header must
    // be absent.
    void tenantHeader_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("callerTenant");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("store call") << "/pos/api/mobile/fetch-products"
                                    << "shop1"
                                    << "" << QByteArray("shop1");
        QTest::newRow("account login") << "/api/v1/login"
                                       << "shop1"
                                       << "" << QByteArray();
        QTest::newRow("account stores") << "/api/v1/me"
                                        << "shop1"
                                        << "" << QByteArray();
        QTest::newRow("slug check") << "/pos/api/mobile/check-store-slug"
                                    << "shop1"
                                    << "" << QByteArray();
        QTest::newRow("store sign-in") << "/pos/api/mobile/login-by-master"
                                       << "shop1"
                                       << "" << QByteArray();
        QTest::newRow("empty slug") << "/pos/api/mobile/fetch-products"
                                    << ""
                                    << "" << QByteArray();
        // The caller's "other" wins over the saved "shop1".
        QTest::newRow("caller's own kept") << "/pos/api/mobile/sso-login"
                                           << "shop1"
                                           << "other" << QByteArray("other");
    }

    void tenantHeader() {
        QFETCH(QString, path);
        QFETCH(QString, slug);
        QFETCH(QString, callerTenant);
        QFETCH(QByteArray, expected);
        // The slug arrives as a plain string, so it always counts as given: the "empty slug" row
        // really saves "" and does not skip the save.
        signIn(QString(), slug);
        m_office->script("POST", path, Reply::status(200));
        ApiClient::Headers headers;
        // An empty callerTenant adds no header at all, which leaves the choice to the client.
        if (!callerTenant.isEmpty())
            headers.append({QStringLiteral("x-tenant"), callerTenant});
        send(APIType::post, m_office->url(path), {.headers = headers});
        const auto request = lastRequest();
        // Presence is checked apart from the value, so an x-tenant header sent with nothing in it
        // fails the rows that expect none.
        QCOMPARE(request.hasHeader("x-tenant"), !expected.isEmpty());
        QCOMPARE(request.header("x-tenant"), expected);
    }

    // The kind travels as an int and is cast back to APIType in the test. Where a body is
    // expected, it is compact JSON with the keys in the order given and the Arabic letter as raw
    // UTF-8, not as an escape.
    void bodiesByKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<QByteArray>("sent");
        // A post without a body still sends one: the four characters of JSON null.
        QTest::newRow("post without body")
            << int(APIType::post) << QByteArray("POST") << false << QByteArray("null");
        QTest::newRow("post") << int(APIType::post) << QByteArray("POST") << true
                              << QByteArray("{\"id\":5,\"note\":\"ش\"}");
        QTest::newRow("put") << int(APIType::put) << QByteArray("PUT") << true
                             << QByteArray("{\"id\":5,\"note\":\"ش\"}");
        QTest::newRow("patch") << int(APIType::patch) << QByteArray("PATCH") << true
                               << QByteArray("{\"id\":5,\"note\":\"ش\"}");
        QTest::newRow("delete with body") << int(APIType::delete_) << QByteArray("DELETE") << true
                                          << QByteArray("{\"id\":5,\"note\":\"ش\"}");
        // The GET is given a body like the others, and the empty expected value shows that the
        // client drops it.
        QTest::newRow("get") << int(APIType::get) << QByteArray("GET") << true << QByteArray();
    }

    void bodiesByKind() {
        QFETCH(int, kind);
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        QFETCH(QByteArray, sent);
        m_office->script(method, "/pos/api/mobile/removecart", Reply::status(200));
        ApiClient::Options options;
        if (withBody)
            options.body = Json{{"id", 5}, {"note", "ش"}};
        QVERIFY(send(APIType(kind), m_office->url("/pos/api/mobile/removecart"), options).isSuccess());
        QCOMPARE(lastRequest().method, method);
        QCOMPARE(lastRequest().body, sent);
        // The GET row sends no body, so its content type is not looked at here.
        if (!sent.isEmpty())
            QCOMPARE(lastRequest().header("Content-Type"), QByteArray("application/json"));
    }

    // 299 and 300 are the two sides of the boundary: the success range ends at 299, and a 3xx is a
    // failure.
    void statusDecidesTheOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("299") << 299 << true;
        QTest::newRow("300") << 300 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("419") << 419 << false;
        QTest::newRow("500") << 500 << false;
    }

    void statusDecidesTheOutcome() {
        QFETCH(int, status);
        QFETCH(bool, success);
        // The body is JSON with a message field, yet the whole text is expected back. A 404 gives
        // the failure message {"message":"answer 404"}, not "answer 404", so taking the field out
        // is left to whoever reads the failure.
        const QByteArray body = "{\"message\":\"answer " + QByteArray::number(status) + "\"}";
        m_office->script("POST", "/api/v1/login", Reply::text(body, "application/json", status));
        const ApiResult result = send(APIType::post, m_office->url("/api/v1/login"));
        QCOMPARE(result.isSuccess(), success);
        QCOMPARE(result.statusCode(), status);
        // success() is read only on a successful result and failure() only on a failed one; the
        // conditional evaluates just one of them.
        QCOMPARE(success ? QString::fromUtf8(result.success()->body) : result.failure()->message,
                 QString::fromUtf8(body));
    }

    void redirectsAreNotFollowed() {
        m_office->script("GET", "/old",
                         Reply::text("moved", "text/plain", 302).withHeader("Location", "/new"));
        // The target is scripted to answer 200, so a client that followed the redirect would
        // return success and leave a recorded request, and both checks below would notice.
        m_office->script("GET", "/new", Reply::status(200));
        const ApiResult result = send(APIType::get, m_office->url("/old"));
        QCOMPARE(result.statusCode(), 302);
        QCOMPARE(result.failure()->message, QStringLiteral("moved"));
        QVERIFY(m_office->requests(QStringLiteral("/new")).isEmpty());
    }

    // The held reply stays back until releaseAll(), so the 150 ms limit of the call itself must
    // end the wait. 700 is not an HTTP status: the client reports it when its time runs out.
    void aReplyHeldPastTheTimeOutGives700() {
        m_office->script("GET", "/slow", Reply::status(200).held());
        const ApiResult result = send(APIType::get, m_office->url("/slow"), {.timeout = 150ms});
        QCOMPARE(result.statusCode(), 700);
        QCOMPARE(result.failure()->message, QStringLiteral("Request timed out"));
        m_office->releaseAll();
    }

    // The call gives no time-out of its own, so the shortened default is what ends it.
    void theDefaultTimeOutIsInjectable() {
        ApiClient::setDefaultTimeout(150ms);
        m_office->script("GET", "/slow", Reply::status(200).held());
        QCOMPARE(send(APIType::get, m_office->url("/slow")).statusCode(), 700);
        m_office->releaseAll();
    }

    // The head comes at once and the body 600 ms later, three times the 200 ms limit. Success
    // shows that the limit covers the wait for the head and is not applied to a slow body, so a
    // large reply on a poor line is not cut off.
    void theTimeOutEndsWithTheHead() {
        Reply slowBody = Reply::json({{"ok", true}});
        slowBody.bodyDelayMs = 600;
        m_office->script("GET", "/slow-body", slowBody);
        const ApiResult result = send(APIType::get, m_office->url("/slow-body"), {.timeout = 200ms});
        QVERIFY(result.isSuccess());
        QCOMPARE(result.success()->body, QByteArray("{\"ok\":true}"));
    }

    void aClosedPortGives900() {
        // Listening without naming a port makes the system pick a free one. Closing the probe then
        // leaves a port number on which nothing answers.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        const ApiResult result = send(APIType::get, QStringLiteral("http://127.0.0.1:%1/x").arg(port));
        QCOMPARE(result.statusCode(), 900);
        QVERIFY(!result.failure()->message.isEmpty());
    }

    // The server takes the request and closes without a reply. The status is the same 900 as for a
    // port nobody listens on, so the number alone does not tell whether the request arrived.
    void aDroppedConnectionGives900() {
        m_office->script("POST", "/drop", Reply::dropped());
        QCOMPARE(send(APIType::post, m_office->url("/drop")).statusCode(), 900);
    }

    // A 2xx body comes as UTF-8 bytes whatever its charset; a failure's as its text.
    void bodiesAreDecodedByCharset_data() {
        // The bytes column is what the server sends and the text column is what they must mean
        // once decoded.
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray arabic = QStringLiteral("شاي").toUtf8();
        QTest::newRow("json without charset is UTF-8")
            << QByteArray("application/json") << arabic << QStringLiteral("شاي");
        QTest::newRow("named charset")
            << QByteArray("text/plain; charset=UTF-8") << arabic << QStringLiteral("شاي");
        QTest::newRow("quoted charset")
            << QByteArray("text/html; charset=\"utf-8\"") << arabic << QStringLiteral("شاي");
        // Byte E9 is é in Latin-1 but not a complete UTF-8 sequence, so decoding by the wrong
        // charset would give a replacement character instead.
        QTest::newRow("html without charset is Latin-1")
            << QByteArray("text/html") << QByteArray("caf\xe9") << QStringLiteral("café");
        QTest::newRow("unknown charset is Latin-1")
            << QByteArray("text/plain; charset=x-nothing") << QByteArray("caf\xe9") << QStringLiteral("café");
        QTest::newRow("no type is Latin-1")
            << QByteArray() << QByteArray("caf\xe9") << QStringLiteral("café");
        // The three leading bytes are the UTF-8 byte order mark. If they stayed, the text would
        // start with an invisible character and no longer match.
        QTest::newRow("byte order mark dropped")
            << QByteArray("application/json") << QByteArray("\xEF\xBB\xBF") + arabic << QStringLiteral("شاي");
        // C3 opens a two-byte sequence, but the quote after it cannot continue one. C3 alone
        // becomes U+FFFD and the quote survives, so the JSON around the damage keeps its shape.
        QTest::newRow("broken UTF-8 becomes replacement characters")
            << QByteArray("application/json") << QByteArray("[\"a\xC3\"]") << QStringLiteral("[\"a\uFFFD\"]");
        // Replies this long are checked off the UI thread.
        const QString longArabic = QStringLiteral("[\"%1\"]").arg(QStringLiteral("شاي").repeated(40000));
        // Three letters of two bytes, 40000 times, plus four ASCII characters make 240004 bytes.
        QTest::newRow("long UTF-8") << QByteArray("application/json") << longArabic.toUtf8() << longArabic;
        // The single bad byte comes last, after 100000 good ones, so a check that stopped early
        // would let it through.
        QTest::newRow("long broken UTF-8")
            << QByteArray("application/json") << QByteArray(100000, 'a') + "\xFF"
            << QString(100000, QLatin1Char('a')) + QChar(0xFFFD);
        // Every byte becomes two in UTF-8: 70000 received bytes give a success body of 140000.
        QTest::newRow("long Latin-1") << QByteArray("text/plain; charset=ISO-8859-1")
                                      << QByteArray(70000, '\xe9') << QString(70000, QChar(0xE9));
    }

    // The same bytes go out twice, as a success and as a 422, because the two outcomes carry their
    // text differently: the first is compared as UTF-8 bytes, the second as a string.
    void bodiesAreDecodedByCharset() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        m_office->script("GET", "/text", Reply::text(bytes, contentType));
        const ApiResult success = send(APIType::get, m_office->url("/text"));
        QCOMPARE(success.success()->body, text.toUtf8());
        m_office->script("GET", "/refused", Reply::text(bytes, contentType, 422));
        const ApiResult refused = send(APIType::get, m_office->url("/refused"));
        QCOMPARE(refused.failure()->message, text);
    }

    void multipartFlattensTheBody() {
        signIn(QStringLiteral("store-token"), QStringLiteral("shop1"));
        m_office->script("POST", "/pos/api/mobile/product-save", Reply::status(200));
        // The file name holds a quote, which would end the quoted name in the part's header, and a
        // line break, which would end the header itself. The part is expected to carry "tea'.png":
        // the quote turned into an apostrophe and the break removed.
        ApiClient::FileParts files{
            {QStringLiteral("image"),
             ApiClient::filePart(QStringLiteral("image"), QStringLiteral("tea\"\r\n.png"), "\x89PNG",
                                 QStringLiteral("image/png"))}};
        // Nested values become bracketed names: the first item's second tag is items[0][tags][1].
        // Numbers and booleans are written as text, and the null note yields no field at all.
        // Fields keep the order of the body, not the alphabet.
        const Json body = {{"name", "Tea"},
                           {"price", 1.5},
                           {"addons", Json::array({Json{{"id", 3}}})},
                           {"note", nullptr},
                           {"items", Json::array({Json{{"id", 1}, {"tags", Json::array({"hot", true})}}})}};
        QVERIFY(send(APIType::multipart, m_office->url("/pos/api/mobile/product-save"),
                     {.body = body, .bodyFiles = files})
                    .isSuccess());
        const auto request = lastRequest();
        QCOMPARE(request.formFields(), (QList<QPair<QString, QString>>{{"name", "Tea"},
                                                                       {"price", "1.5"},
                                                                       {"addons[0][id]", "3"},
                                                                       {"items[0][id]", "1"},
                                                                       {"items[0][tags][0]", "hot"},
                                                                       {"items[0][tags][1]", "true"}}));
        // Only the start is compared, because the boundary follows it.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer store-token"));
        QCOMPARE(request.header("x-tenant"), QByteArray("shop1"));
        // Files come after the fields, so the image is the last part.
        const auto parts = request.formParts();
        QCOMPARE(parts.last().fileName, QStringLiteral("tea'.png"));
        QCOMPARE(parts.last().data, QByteArray("\x89PNG"));
    }

    // The reply takes 400 ms while both the default and the call's own limit are 100 ms. Success
    // shows that an upload ignores the two of them.
    void multipartHasNoTimeOut() {
        m_office->script("POST", "/upload", Reply::status(200).delayed(400));
        ApiClient::setDefaultTimeout(100ms);
        QVERIFY(send(APIType::multipart, m_office->url("/upload"), {.body = Json{{"a", 1}}, .timeout = 100ms})
                    .isSuccess());
    }

    // Downloads follow other rules than request(). A put with a body goes out as a GET without
    // one, and the saved store token replaces the caller's Authorization, where request() lets the
    // caller's stand. No Accept header is sent.
    void downloadsSendTheirOwnHeaders() {
        signIn(QStringLiteral("store-token"), QStringLiteral("shop1"));
        m_office->script("GET", "/api/v1/report.pdf", Reply::text("%PDF-1.4", "application/pdf"));
        const auto bytes = QCoro::waitFor(ApiClient::downloadFile(
            APIType::put, m_office->url("/api/v1/report.pdf"),
            {.body = Json{{"id", 1}},
             .headers = {{QStringLiteral("Authorization"), QStringLiteral("Bearer caller")}}}));
        QCOMPARE(bytes, std::optional<QByteArray>("%PDF-1.4"));
        const auto request = lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QVERIFY(request.body.isEmpty());
        // Only the beginning of the browser-like name is fixed here; the rest may change without
        // breaking the test.
        QVERIFY(request.header("User-Agent").startsWith("Mozilla/5.0 (iPhone"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer store-token"));
        QCOMPARE(request.header("x-tenant"), QByteArray("shop1"));
        QVERIFY(!request.hasHeader("Accept"));
    }

    // Unlike the put above, a post keeps its method and its body, which a receipt needs to name
    // its order.
    void downloadPostsJson() {
        m_office->script("POST", "/pos/api/mobile/order-receipt-pdf", Reply::text("%PDF", "application/pdf"));
        const auto bytes = QCoro::waitFor(
            ApiClient::downloadFile(APIType::post, m_office->url("/pos/api/mobile/order-receipt-pdf"),
                                    {.body = Json{{"order_id", 81}}}));
        QCOMPARE(bytes, std::optional<QByteArray>("%PDF"));
        QCOMPARE(lastRequest().body, QByteArray("{\"order_id\":81}"));
        QCOMPARE(lastRequest().header("Content-Type"), QByteArray("application/json"));
    }

    // A refusal and a lost connection both end as none, so a caller of a download cannot tell them
    // apart.
    void failedDownloadsGiveNone() {
        m_office->script("GET", "/missing.pdf", Reply::status(404));
        QVERIFY(!QCoro::waitFor(ApiClient::downloadFile(APIType::get, m_office->url("/missing.pdf"))));
        m_office->script("GET", "/drop.pdf", Reply::dropped());
        QVERIFY(!QCoro::waitFor(ApiClient::downloadFile(APIType::get, m_office->url("/drop.pdf"))));
    }

    // A connection that closes with no answer after the request arrived: the back office may have
    // carried it out, so the request is not sent again, on a new connection or on a reused one.
    void aRequestWithABodyWhoseConnectionClosesIsSentOnce_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reused");
        QTest::newRow("payment, new connection") << int(APIType::post) << false;
        QTest::newRow("payment, reused connection") << int(APIType::post) << true;
        QTest::newRow("cart removal, reused connection") << int(APIType::delete_) << true;
    }

    void aRequestWithABodyWhoseConnectionClosesIsSentOnce() {
        QFETCH(int, kind);
        QFETCH(bool, reused);
        const QString path = QStringLiteral("/pos/api/mobile/paidamountbtn");
        // The earlier GET leaves an open connection for the next call to reuse. A reused
        // connection that closes is the case in which an HTTP library may repeat a request by
        // itself.
        if (reused) {
            m_office->enqueue("GET", "/warm", Reply::status(200));
            QVERIFY(send(APIType::get, m_office->url("/warm")).isSuccess());
        }
        m_office->script(APIType(kind) == APIType::post ? "POST" : "DELETE", path, Reply::dropped());
        ApiClient::Options options;
        options.body = Json{{"order_id", "77"}};
        // The promise of a single sending is tested for calls that ask for it with this option.
        options.sendOnce = true;
        const ApiResult result = send(APIType(kind), m_office->url(path), options);
        QCOMPARE(result.statusCode(), ApiFailure::clientErrorStatus);
        // Unknown, not refused: a caller that took this for a refusal could charge the order a
        // second time.
        QCOMPARE(api_answer::of(result), ApiAnswer::unknown);
        // Requests are counted by path, so the warm-up GET does not add to the number.
        QCOMPARE(m_office->requests(path).size(), 1);
        QCOMPARE(m_office->requests(path).front().body, QByteArray(R"({"order_id":"77"})"));
    }

    // The one rule for what a finished call says of the request, on real answers.
    void eachAnswerIsDoneRefusedRetryLaterOrUnknown_data() {
        // A 2xx counts as done unless its JSON carries a status other than 200, as a number or as
        // text, so 422 and "error" inside a 200 are refusals. Among failures, 400, 404 and 422 are
        // final, while 401, 408, 429 and the 5xx rows may succeed later. With no answer at all the
        // outcome is unknown.
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("answer");
        const int done = int(ApiAnswer::done);
        const int refused = int(ApiAnswer::refused);
        const int later = int(ApiAnswer::retryLater);
        const int unknown = int(ApiAnswer::unknown);
        QTest::newRow("200") << Reply::json({{"status", 200}}) << done;
        QTest::newRow("201 without status") << Reply::json({{"id", 3}}, 201) << done;
        QTest::newRow("200 saying \"200\"") << Reply::json({{"status", "200"}}) << done;
        QTest::newRow("200 not JSON") << Reply::text("ok", "text/plain") << done;
        QTest::newRow("200 saying 422") << Reply::json({{"status", 422}, {"message", "No"}}) << refused;
        QTest::newRow("200 saying error") << Reply::json({{"status", "error"}}) << refused;
        QTest::newRow("400") << Reply::status(400) << refused;
        QTest::newRow("404") << Reply::status(404) << refused;
        QTest::newRow("422") << Reply::status(422) << refused;
        QTest::newRow("408") << Reply::status(408) << later;
        QTest::newRow("429") << Reply::status(429) << later;
        QTest::newRow("500") << Reply::status(500) << later;
        QTest::newRow("502 page") << Reply::text("<html>Bad Gateway</html>", "text/html", 502) << later;
        QTest::newRow("503") << Reply::status(503) << later;
        QTest::newRow("401") << Reply::status(401) << later;
        QTest::newRow("closed") << Reply::dropped() << unknown;
        // The reply waits 1000 ms against the 200 ms limit the test sets. The server had the
        // request by then, so it may still have acted on it.
        QTest::newRow("time-out") << Reply::status(200).delayed(1000) << unknown;
    }

    void eachAnswerIsDoneRefusedRetryLaterOrUnknown() {
        QFETCH(Reply, reply);
        QFETCH(int, answer);
        // Short enough for the time-out row to end well before its delayed reply.
        ApiClient::setDefaultTimeout(200ms);
        m_office->script("POST", "/pos/api/mobile/order_by", reply);
        ApiClient::Options options;
        options.body = Json{{"order_id", "77"}, {"order_by", 8}};
        const ApiResult result = send(APIType::post, m_office->url("/pos/api/mobile/order_by"), options);
        QCOMPARE(int(api_answer::of(result)), answer);
    }

    void queryValuesArePercentEncoded() {
        // The address given here ends in a slash and the path starts with one. The startsWith
        // check below expects a single slash where they meet.
        qputenv("VALDRIN_BACKOFFICE_URL", m_office->baseUrl().toUtf8() + "/");
        // The text holds the characters that have a meaning in an address. Unescaped, the & would
        // start a second parameter and the # would cut the query short.
        const QString search = QStringLiteral("tea & cake+1/2?page=9#x شاي");
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/fetch-products"),
                                       {{QStringLiteral("search"), search}});
        QVERIFY(
            url.startsWith(m_office->baseUrl() + QStringLiteral("/pos/api/mobile/fetch-products?search=")));
        m_office->script("GET", "/pos/api/mobile/fetch-products", Reply::json({{"products", Json::array()}}));
        QVERIFY(send(APIType::get, url).isSuccess());
        const auto request = lastRequest();
        // One item that decodes to the exact search text shows that nothing was split, lost or
        // escaped twice.
        QCOMPARE(request.query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded), search);
        // An address that already has a query is extended with & and keeps its first parameter.
        QCOMPARE(ApiUrl::withQuery(QStringLiteral("http://h/p?page=1"),
                                   {{QStringLiteral("id"), QStringLiteral("7")}}),
                 QStringLiteral("http://h/p?page=1&id=7"));
        qunsetenv("VALDRIN_BACKOFFICE_URL");
    }

    // A line break inside a value would end the header and start another. The client removes the
    // break and keeps the rest, so the text stays within sso_token as "abcX-Injected: 1".
    void headerValuesCannotStartNewHeaders() {
        m_office->script("POST", "/pos/api/mobile/sso-login", Reply::status(200));
        send(APIType::post, m_office->url("/pos/api/mobile/sso-login"),
             {.headers = {{QStringLiteral("sso_token"), QStringLiteral("abc\r\nX-Injected: 1")}}});
        QVERIFY(!lastRequest().hasHeader("X-Injected"));
        QCOMPARE(lastRequest().header("sso_token"), QByteArray("abcX-Injected: 1"));
    }

    // By default a call logs one line as it goes (method, path) and one as its answer comes (status,
    // size, time), and never a body or a header: a catalogue's pages would fill the log. The debug
    // level adds them.
    void theDefaultLevelLogsNoBody_data() {
        QTest::addColumn<bool>("debug");
        QTest::newRow("default level") << false;
        QTest::newRow("debug level") << true;
    }

    void theDefaultLevelLogsNoBody() {
        QFETCH(bool, debug);
        // The optional lets one body serve both rows: the level is raised only when asked for, and
        // it drops back when the test ends, even if a check fails midway.
        std::optional<ApiDebugLog> debugLog;
        if (debug)
            debugLog.emplace();
        testing_support::LogCapture log;
        const QByteArray replyBody = R"({"reply_field":"REPLY-BODY"})";
        m_office->script("POST", "/pos/api/mobile/cart", Reply::text(replyBody, "application/json"));
        // The token sits in the query, which is part of the line logged at both levels, so masking
        // cannot be left to the debug output.
        const QString query = QStringLiteral("?page=2&token=QUERY-SECRET");
        QVERIFY(send(APIType::post, m_office->url("/pos/api/mobile/cart") + query,
                     {.body = Json{{"request_field", "REQUEST-BODY"}}})
                    .isSuccess());
        m_office->script("GET", "/receipt.pdf", Reply::text("PDF-BYTES", "application/pdf"));
        QVERIFY(download(m_office->url("/receipt.pdf")));

        const QStringList lines = log.lines();
        const QString all = lines.join(QLatin1Char('\n'));
        // Just the value of the token is replaced; the page number stays readable.
        const QString cart = QStringLiteral("POST /pos/api/mobile/cart?page=2&token=***");
        QVERIFY2(lines.contains(cart), qPrintable(all));
        // The text stops before the time, which differs from run to run.
        QVERIFY2(log.contains(QStringLiteral("200 %1 · %2 bytes · ").arg(cart).arg(replyBody.size())),
                 qPrintable(all));
        QVERIFY2(lines.contains(QStringLiteral("GET /receipt.pdf")), qPrintable(all));
        QVERIFY2(log.contains(QStringLiteral("200 GET /receipt.pdf · 9 bytes · ")), qPrintable(all));
        // The comparison with the flag checks both directions at once: every text must appear at
        // the debug level and be absent at the default one.
        for (const char *debugText :
             {"REQUEST-BODY", "REPLY-BODY", "🔖 HEADERS → ", "➡️ REQUEST [APIType.post] → ",
              "⬅️ RESPONSE (200) → ", "➡️ DOWNLOAD REQUEST [GET] → "})
            QVERIFY2(all.contains(QString::fromUtf8(debugText)) == debug, debugText);
        QVERIFY(!all.contains(QStringLiteral("QUERY-SECRET")));
        // Two calls with two lines each, one going out and one coming back. At the debug level the
        // count is left open.
        if (!debug)
            QCOMPARE(lines.size(), 4);
    }

    // Every secret has its own text, so a failure names the one that leaked. They cover request
    // bodies, headers, nested replies, plain HTML and form fields.
    void logLinesHoldNoSecrets() {
        const ApiDebugLog debugLog;
        testing_support::LogCapture log;
        m_office->script("POST", "/api/v1/login",
                         Reply::json({{"status", true},
                                      {"master_token", "MASTER-SECRET"},
                                      {"data", {{"token", "DATA-SECRET"}, {"user", {{"name", "Demo"}}}}}}));
        send(APIType::post, m_office->url("/api/v1/login"),
             {.body = Json{{"login_user", "demo"}, {"login_password", "PASSWORD-SECRET"}}});
        // Saved after the login, so the store token first travels as the bearer on the calls that
        // follow.
        signIn(QStringLiteral("STORE-SECRET"), QStringLiteral("shop1"));
        m_office->script("POST", "/pos/api/mobile/sso-login",
                         Reply::json({{"access_token", "ACCESS-SECRET"},
                                      {"refresh_token", "REFRESH-SECRET"},
                                      {"bearer_token", "BEARER-SECRET"},
                                      {"list", Json::array({Json{{"device_token", "DEVICE-SECRET"}}})}}));
        send(APIType::post, m_office->url("/pos/api/mobile/sso-login"),
             {.body = Json{{"slug", "shop1"}, {"sso_token", "SSO-BODY-SECRET"}},
              .headers = {{QStringLiteral("sso_token"), QStringLiteral("SSO-HEADER-SECRET")}}});
        // This reply is not JSON, so masking by parsed keys would not reach the token in its text.
        m_office->script("GET", "/html", Reply::text("<p>token=HTML-SECRET</p>", "text/html"));
        send(APIType::get, m_office->url("/html"));
        m_office->script("POST", "/upload", Reply::status(200));
        send(APIType::multipart, m_office->url("/upload"), {.body = Json{{"token", "FORM-SECRET"}}});

        const QString all = log.lines().join(QLatin1Char('\n'));
        // These checks come before the search for secrets, since an empty log would pass that
        // search. They also show that masking is narrow: the word Bearer and the login name stay
        // readable.
        QVERIFY2(all.contains(QStringLiteral("➡️ REQUEST [APIType.post] → ")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("Authorization: Bearer ***")));
        QVERIFY(all.contains(QStringLiteral("\"login_user\":\"demo\"")));
        for (const char *secret : {"PASSWORD-SECRET", "MASTER-SECRET", "DATA-SECRET", "STORE-SECRET",
                                   "ACCESS-SECRET", "REFRESH-SECRET", "BEARER-SECRET", "DEVICE-SECRET",
                                   "SSO-BODY-SECRET", "SSO-HEADER-SECRET", "HTML-SECRET", "FORM-SECRET"})
            QVERIFY2(!all.contains(QLatin1String(secret)), secret);
    }

    // A reply long enough to be masked off the UI thread is still logged whole and masked.
    void aLongReplyIsLoggedMasked() {
        const ApiDebugLog debugLog;
        testing_support::LogCapture log;
        Json products = Json::array();
        // Around 50 bytes for a product, 2000 times, gives a reply of about 100 KB.
        for (int i = 0; i < 2000; ++i)
            products.push_back(Json{{"id", i}, {"name", "Product with a long enough name"}});
        m_office->script("GET", "/pos/api/mobile/fetch-products",
                         Reply::json({{"access_token", "LONG-REPLY-SECRET"}, {"products", products}}));
        QVERIFY(send(APIType::get, m_office->url("/pos/api/mobile/fetch-products")).isSuccess());
        // The masked line is written from other work and may come after the call has returned, so
        // the test waits for it.
        QTRY_VERIFY(log.contains(QStringLiteral("⬅️ RESPONSE (200) → ")));
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("\"access_token\":\"***\"")));
        // 1999 is the id of the last product, so its presence shows that the long text was not
        // cut.
        QVERIFY(all.contains(QStringLiteral("{\"id\":1999,")));
        QVERIFY(!all.contains(QStringLiteral("LONG-REPLY-SECRET")));
    }
};

// A guiless main sets up an application object with an event loop but no display. The moc include
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestApiClient)
#include "test_api_client.moc"
