/*
 * Runs the sign-in calls against a scripted fake back office and checks both the requests that go
 * out and the preferences that are left behind. A test scripts a reply for a method and path,
 * awaits the repository call, then looks at the last request on that path or at the stored keys.
 * Preferences, the default timeout and the service registry are shared by the whole process. Some
 * tests compare the full list of stored keys, so each must start with empty preferences.
 */
#include "core/services/api/api_client.h"
#include "core/services/permission_service.h"
#include "core/utils/session_generation.h"
#include "features/login/repository/login_repository.h"
#include "features/login/repository/sign_in_error.h"
#include "features/login/sign_in_fixture.h"
#include "kit/registry.h"

#include <QtTest>

using namespace sign_in_fixture;
using namespace std::chrono_literals;

namespace {

// The message a sign-in call failed with, or "no error".
template <typename T> QString failureOf(QCoro::Task<T> task) {
    // Only SignInError is turned into text. Any other exception passes through and fails the test,
    // so a wrong error type cannot be mistaken for a message.
    try {
        awaitTask(std::move(task));
    } catch (const SignInError &error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace

// The sign-in calls as the back office sees them, and what a store sign-in leaves in the session.
class TestLoginRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;

    // Waits for the save to finish and gives its result, which is empty when nothing was saved.
    // The defaults leave the login name and the chosen store unset, so the reply alone decides.
    std::optional<UserModel> save(const Json &reply, const QString &username = {}, const QString &slug = {}) {
        return awaitTask(LoginRepository::saveLoginSession(reply, username, slug));
    }

private slots:
    // Qt Test calls init and cleanup around each test and each data row, so scripts and recorded
    // requests do not carry over from one row to the next.
    void init() { m_office = start(); }
    void cleanup() { m_office.reset(); }

    void accountSignInSendsTheTrimmedIdAndTheExactPassword() {
        m_office->script(
            "POST", "/api/v1/login",
            Reply::json({{"status", true},
                         {"master_token", "m-1"},
                         {"data", {{"user", {{"username", "owner"}}}, {"tenants", {{{"slug", "a"}}}}}}}));
        // A stored tenant has to exist here, or the missing x-tenant header checked below would
        // prove nothing.
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("old-store")));
        const auto result = awaitTask(
            LoginRepository::masterLogin(QStringLiteral("  owner@x.com "), QStringLiteral(" pass word ")));
        QVERIFY(result.status);
        QCOMPARE(result.masterToken, QStringLiteral("Bearer m-1"));
        QCOMPARE(result.stores.size(), 1);
        const auto request = *m_office->lastRequest("/api/v1/login");
        QCOMPARE(request.method, QByteArray("POST"));
        // The blanks around the login id are dropped, but those in the password are sent, since
        // they can be part of it.
        QCOMPARE(bodyOf(request), Json({{"login_user", "owner@x.com"}, {"login_password", " pass word "}}));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Authorization"));
        // Account calls never name a tenant.
        QVERIFY(!request.hasHeader("x-tenant"));
    }

    void failedSignInMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("json message") << 401 << QByteArray(R"({"message":"Wrong password"})")
                                      << QByteArray("application/json") << "Wrong password";
        QTest::newRow("json without message")
            << 401 << QByteArray(R"({"error":"x"})") << QByteArray("application/json")
            << "Invalid username or password.";
        // A list has no message key to look up, so it must lead to the general text and not to an
        // exception of another type.
        QTest::newRow("json list") << 422 << QByteArray(R"(["bad"])") << QByteArray("application/json")
                                   << "Invalid username or password.";
        // The reply's own message is shown for a 400 just as for a 401.
        QTest::newRow("bad request") << 400 << QByteArray(R"({"message":"User id is required"})")
                                     << QByteArray("application/json") << "User id is required";
        QTest::newRow("plain text") << 500 << QByteArray("Server down") << QByteArray("text/plain")
                                    << "Server down";
        // This row and the one before are both sent as text/plain. "Server down" is shown as it
        // is, while "{oops" is not fit to show and gives the general text.
        QTest::newRow("broken json") << 500 << QByteArray("{oops") << QByteArray("text/plain")
                                     << "Invalid username or password.";
        QTest::newRow("empty") << 500 << QByteArray() << QByteArray("text/plain")
                               << "Invalid username or password.";
    }

    void failedSignInMessages() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, message);
        m_office->script("POST", "/api/v1/login", Reply::text(body, type, status));
        // The id and password do not matter here, because the scripted reply alone decides the
        // outcome.
        QCOMPARE(failureOf(LoginRepository::masterLogin("u", "p")), message);
    }

    void aSignInReplyNestedTooDeepIsRefused() {
        // The brackets are balanced, so the reply is valid JSON and only its depth of 70000 levels
        // can be the reason to refuse it.
        const QByteArray deep = QByteArray(70000, '[') + QByteArray(70000, ']');
        m_office->script("POST", "/api/v1/login",
                         Reply::text(R"({"status": true, "master_token": "t", "data": )" + deep + "}",
                                     "application/json"));
        // The error is a ReadError and not a SignInError, so failureOf would not catch it.
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, awaitTask(LoginRepository::masterLogin("u", "p")));
    }

    // No answer in time: the failure names the back office's address and what to check.
    void aTimeOutNamesTheBackOffice() {
        const QString unreachable =
            QStringLiteral("The back office at %1 cannot be reached. Check the network "
                           "or the back-office address.")
                .arg(m_office->baseUrl());
        // The limit of 150 ms runs out well before the scripted delay of 2000 ms. It has to be set
        // before the calls are made.
        ApiClient::setDefaultTimeout(150ms);
        m_office->script("POST", "/api/v1/login", Reply::json({{"status", true}}).delayed(2000));
        QCOMPARE(failureOf(LoginRepository::masterLogin("u", "p")), unreachable);
        m_office->script("POST", "/api/v1/me", Reply::json({{"data", {}}}).delayed(2000));
        // The store list gives the same text on a time-out, not its own "Failed to fetch stores."
        // message.
        QCOMPARE(failureOf(LoginRepository::fetchUserStores("t")), unreachable);
    }

    void storeListCallCarriesTheAccountToken() {
        m_office->script("POST", "/api/v1/me",
                         Reply::json({{"data", {{"tenants", {{{"slug", "a"}}, "junk", {{"slug", "b"}}}}}},
                                      {"tenants", {{{"slug", "outer"}}}}}));
        // A stored store token is set up to show that the account token passed to the call is the
        // one sent.
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, "store-token"));
        const auto stores = awaitTask(LoginRepository::fetchUserStores(QStringLiteral("acct")));
        // The text entry between the two stores is skipped, so "b" moves up to index 1.
        QCOMPARE(stores.size(), 2);
        QCOMPARE(stores.at(1).slug, QStringLiteral("b"));
        auto request = *m_office->lastRequest("/api/v1/me");
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer acct"));
        QCOMPARE(request.body, QByteArray("{}"));
        // A token that already has the prefix, in whatever case, is sent unchanged and does not
        // get a second one.
        awaitTask(LoginRepository::fetchUserStores(QStringLiteral("BEARER acct")));
        QCOMPARE(m_office->lastRequest("/api/v1/me")->header("Authorization"), QByteArray("BEARER acct"));

        // No fallback to the top-level list here.
        m_office->script("POST", "/api/v1/me",
                         Reply::json({{"data", {}}, {"tenants", {{{"slug", "outer"}}}}}));
        QVERIFY(awaitTask(LoginRepository::fetchUserStores(QStringLiteral("acct"))).isEmpty());
    }

    void storeListFailures() {
        // Plain text is not shown for this call, unlike for the account sign-in; only a message in
        // a JSON reply is.
        m_office->script("POST", "/api/v1/me", Reply::text("Gateway error", "text/plain", 502));
        QCOMPARE(failureOf(LoginRepository::fetchUserStores("t")), QStringLiteral("Failed to fetch stores."));
        m_office->script("POST", "/api/v1/me", Reply::json({{"message", "Unauthenticated."}}, 401));
        QCOMPARE(failureOf(LoginRepository::fetchUserStores("t")), QStringLiteral("Unauthenticated."));
    }

    void storeSignInWithTheAccountToken() {
        // The tenant and token of an earlier store are left in place, so the checks below can tell
        // that neither goes out with the new sign-in.
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("previous")));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, "old-store-token"));
        m_office->script("POST", "/pos/api/mobile/login-by-master", Reply::json(storeSession()));
        m_office->script("GET", "/pos/api/mobile/getDatasHead",
                         Reply::text(R"({"data":{"name":"Head"}})", "application/json"));
        const auto user = awaitTask(LoginRepository::loginByMaster("acct", "  cafe-one ", "sara"));
        QVERIFY(user);
        QCOMPARE(user->adminAccess, 1);

        const auto signIn = *m_office->lastRequest("/pos/api/mobile/login-by-master");
        // The slug is trimmed before it is sent. The login name "sara" is not part of the body.
        QCOMPARE(bodyOf(signIn), Json({{"slug", "cafe-one"}}));
        // The account token replaces the stored store token; this path names no tenant.
        QCOMPARE(signIn.header("Authorization"), QByteArray("Bearer acct"));
        QVERIFY(!signIn.hasHeader("x-tenant"));

        // The report header goes out with the new store session.
        const auto head = *m_office->lastRequest("/pos/api/mobile/getDatasHead");
        // These headers hold only if the new token and tenant are stored before the report header
        // is asked for. In the other order the request would go out as the previous store.
        QCOMPARE(head.header("Authorization"), QByteArray("Bearer store-access"));
        QCOMPARE(head.header("x-tenant"), QByteArray("cafe-one"));
        QCOMPARE(pref("report_head_data"), QStringLiteral(R"({"data":{"name":"Head"}})"));
    }

    void storeSignInFailures() {
        m_office->script("POST", "/pos/api/mobile/login-by-master",
                         Reply::json({{"message", "Store closed"}}, 403));
        QCOMPARE(failureOf(LoginRepository::loginByMaster("a", "s", "u")), QStringLiteral("Store closed"));
        // An empty map has no message, so each call falls back to a text of its own.
        m_office->script("POST", "/pos/api/mobile/login-by-master", Reply::json(Json::object(), 500));
        QCOMPARE(failureOf(LoginRepository::loginByMaster("a", "s", "u")),
                 QStringLiteral("Failed to connect to store."));
        m_office->script("POST", "/pos/api/mobile/sso-login", Reply::json(Json::object(), 500));
        QCOMPARE(failureOf(LoginRepository::loginBySso("s", "t")),
                 QStringLiteral("Failed to authenticate via SSO."));
        // A reply that is not a map saves nothing.
        m_office->script("POST", "/pos/api/mobile/login-by-master", Reply::json(Json::array()));
        // This case ends with an empty result and no exception, so a caller must check the result
        // as well as catch errors.
        QVERIFY(!awaitTask(LoginRepository::loginByMaster("a", "s", "u")));
    }

    void singleSignOnCarriesItsTokenAndTheSurvivingTenant() {
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("kept-tenant")));
        m_office->script("POST", "/pos/api/mobile/sso-login", Reply::json(storeSession()));
        QVERIFY(awaitTask(LoginRepository::loginBySso(" cafe-one ", " sso-9 ")));
        const auto request = *m_office->lastRequest("/pos/api/mobile/sso-login");
        // The token goes out twice, in a header and in the body, trimmed in both places.
        QCOMPARE(request.header("sso_token"), QByteArray("sso-9"));
        QCOMPARE(bodyOf(request), Json({{"slug", "cafe-one"}, {"sso_token", "sso-9"}}));
        // The stored tenant is still sent even though the body names "cafe-one"; the tenant
        // changes only when the reply is saved.
        QCOMPARE(request.header("x-tenant"), QByteArray("kept-tenant"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void savedSessionKeys() {
        Json reply = storeSession();
        // The refresh token is taken out so that the fallback to the access token can be seen.
        reply.erase("refresh_token");
        reply["get_options"] = {{"site_name", "Cafe"},
                                {"is_notification", 1},
                                {"plan_pos", true},
                                {"base_website_url", nullptr},
                                {"invoice_note", {{"ar", "x"}}}};
        reply["user"] = {{"id", 7}, {"username", "sara"}, {"phone", 96550000}, {"current_event_id", 12}};
        reply["active_event_id"] = 12;
        reply["active_event_name"] = "Expo";
        // The outer braces hold one map, so this is a list with a single event, as the stored text
        // below shows.
        reply["events"] = {{{"id", 12}, {"name", "Expo"}}};
        QVERIFY(save(reply, "sara"));
        QCOMPARE(pref("AuthToken"), QStringLiteral("store-access"));
        // Without a refresh or bearer token the access token stands in.
        QCOMPARE(pref("RefreshToken"), QStringLiteral("store-access"));
        // The same token is stored under two keys, and both must change together.
        QCOMPARE(pref("refresh_token"), QStringLiteral("store-access"));
        // No store was passed to save, so this slug can only come from the reply.
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::optional<QString>("cafe-one"));
        QCOMPARE(pref("site_name"), QStringLiteral("Cafe"));
        // Scalars of any kind are kept as their text; a missing option as "".
        QCOMPARE(pref("is_notification"), QStringLiteral("1"));
        QCOMPARE(pref("plan_pos"), QStringLiteral("true"));
        QCOMPARE(pref("invoice_note"), QStringLiteral(R"({"ar":"x"})"));
        QCOMPARE(pref("base_website_url"), QString());
        // An option the reply does not name is still written when there is an options map. Without
        // such a map no option key is written at all, as aReplyWithoutOptionsWritesNoOptionKeys
        // checks.
        QVERIFY(hasPref("minimum_amount"));
        QCOMPARE(pref("minimum_amount"), QString());
        QCOMPARE(pref("user_id"), QStringLiteral("7"));
        QCOMPARE(pref("user_phone"), QStringLiteral("96550000"));
        QCOMPARE(pref("user_email"), QString());
        QCOMPARE(pref("current_event_id"), QStringLiteral("12"));
        QCOMPARE(pref("active_event_id"), QStringLiteral("12"));
        QCOMPARE(pref("active_event_name"), QStringLiteral("Expo"));
        QCOMPARE(pref("events"), QStringLiteral(R"([{"id":12,"name":"Expo"}])"));
        QCOMPARE(pref("pos_plan_category"), QStringLiteral("restaurant"));
        // The options map set above has no admin flag, and such a map gives 0, as in the row
        // "options without flag".
        QCOMPARE(pref("admin_panel"), QStringLiteral("0"));
    }

    void refreshTokenChoice() {
        Json reply = storeSession();
        reply.erase("refresh_token");
        reply["bearer_token"] = "bearer-x";
        save(reply);
        QCOMPARE(pref("RefreshToken"), QStringLiteral("bearer-x"));
        reply["refresh_token"] = "refresh-y";
        save(reply);
        QCOMPARE(pref("refresh_token"), QStringLiteral("refresh-y"));
    }

    void aReplyWithoutOptionsWritesNoOptionKeys() {
        Json reply = storeSession();
        reply.erase("get_options");
        reply.erase("user");
        reply.erase("events");
        // The access token is enough for the save to succeed; options, user and events may all be
        // missing.
        QVERIFY(save(reply));
        QVERIFY(!hasPref("site_name"));
        QVERIFY(!hasPref("minimum_amount"));
        QVERIFY(!hasPref("user_name"));
        QVERIFY(!hasPref("events"));
        QCOMPARE(pref("active_event_id"), QString());
    }

    // Each row swaps one part of a good reply for a value of the wrong kind, which must make the
    // whole save fail.
    void aReplyThatCannotBeSavedWritesNothing_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("options not a map") << "get_options"
                                           << R"("none")";
        QTest::newRow("options a list") << "get_options"
                                        << "[1]";
        QTest::newRow("user not a map") << "user"
                                        << "42";
    }

    void aReplyThatCannotBeSavedWritesNothing() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json reply = storeSession();
        reply[key.toStdString()] = Json::parse(value.toStdString());
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("before")));
        QVERIFY_THROWS_EXCEPTION(std::exception, save(reply));
        // The only key left is the one this test set itself. That holds only if the whole reply is
        // checked before the first write; a check made between writes would leave half a session
        // behind.
        QCOMPARE(AppStorage::preferences().keys(), std::vector<std::string>{"tenant_slug"});
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::optional<QString>("before"));
    }

    void aReplyWithoutAccessTokenSavesNothing() {
        Json reply = storeSession();
        // A missing access token is not an error like the malformed replies above: the save
        // returns empty and does not throw.
        reply["access_token"] = nullptr;
        QVERIFY(!save(reply));
        QVERIFY(AppStorage::preferences().keys().empty());
    }

    void theTenantIsTheChosenStoreWhenTheReplyNamesNone() {
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("previous-store")));
        Json reply = storeSession();
        reply.erase("tenant_slug");
        // The store the user picked must replace the previous tenant, or later calls would still
        // name the old store.
        save(reply, {}, QStringLiteral("chosen-store"));
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::optional<QString>("chosen-store"));
        // A tenant in the reply wins over the chosen store, and a number is stored as its text,
        // "55".
        reply["tenant_slug"] = 55;
        save(reply, {}, QStringLiteral("chosen-store"));
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::optional<QString>("55"));
    }

    void planCategoryOrder() {
        Json reply = storeSession();
        // The places are filled from weakest to strongest: user, options, then the reply itself.
        // Each save keeps the earlier values in the reply, so every change of result shows that
        // the new place wins.
        reply["user"]["pos_plan_category"] = "retail";
        save(reply);
        QCOMPARE(pref("pos_plan_category"), QStringLiteral("retail"));
        reply["get_options"]["pos_plan_category"] = "garment";
        save(reply);
        QCOMPARE(pref("pos_plan_category"), QStringLiteral("garment"));
        reply["pos_plan_category"] = "restaurant";
        save(reply);
        QCOMPARE(pref("pos_plan_category"), QStringLiteral("restaurant"));
    }

    void adminAccessReachesThePermissionService() {
        // The service is registered before the save so that the save can find it and pass the flag
        // on. The test then reads the flag from both the preferences and the service.
        auto *permissions = kit::Registry::instance().put(new PermissionService, true);
        QVERIFY(save(storeSession()));
        QCOMPARE(pref("admin_panel"), QStringLiteral("1"));
        QCOMPARE(permissions->adminAccess(), 1);
    }

    // An options map decides first, even against a flag elsewhere. Without one, the flag may come
    // from the reply, its user, or a staff entry that matches the signed-in user. Each row gives
    // the expected result as 1 or 0.
    void adminAccess_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("username");
        QTest::addColumn<int>("flag");
        QTest::newRow("options win") << R"({"get_options": {"admin_panel": "1"}, "admin_panel": 0})"
                                     << "" << 1;
        QTest::newRow("options without flag") << R"({"get_options": {}, "user": {"admin_panel": 1}})"
                                              << "" << 0;
        QTest::newRow("reply flag") << R"({"admin_panel": true})"
                                    << "" << 1;
        // Text is trimmed and compared without regard to case, so " TRUE " counts as set, while
        // "yes" in a later row does not.
        QTest::newRow("reply access") << R"({"admin_access": " TRUE "})"
                                      << "" << 1;
        QTest::newRow("user flag") << R"({"user": {"admin_access": 1.0}})"
                                   << "" << 1;
        QTest::newRow("user text no") << R"({"user": {"admin_panel": "yes"}})"
                                      << "" << 0;
        // The login name is matched the same loose way, so " SARA " finds the entry "Sara".
        QTest::newRow("staff by login name")
            << R"({"staff": [{"username": "other", "admin_panel": 1}, {"username": "Sara", "admin_panel": 1}]})"
            << " SARA " << 1;
        QTest::newRow("staff by employee code")
            << R"({"staff": [{"emp_code": "E-7", "admin_access": "1"}, {"emp_code": "x", "admin_access": 0}]})"
            << "e-7" << 1;
        // The number 9 matches the text "9". The entry for id 8 has the flag set, so the result 0
        // shows that the user's own entry decides.
        QTest::newRow("staff by user id")
            << R"({"user": {"id": 9}, "staff": [{"id": 8, "admin_panel": 1}, {"id": "9", "admin_panel": 0}]})"
            << "" << 0;
        // No login name is passed, so the name in the reply's user is matched instead, again
        // without regard to case.
        QTest::newRow("staff by user name")
            << R"({"user": {"username": "Ali"}, "staff": [{"username": "ali", "admin_panel": "1"}]})"
            << "" << 1;
        // The first entry matches but holds no flag, so the search goes on to the second, which
        // matches by email and gives 1.
        QTest::newRow("matching entry without flag is passed over")
            << R"({"staff": [{"username": "sara"}, {"email": "sara", "admin_access": 1}]})"
            << "sara" << 1;
        // A single entry that is not the signed-in user's decides nothing.
        QTest::newRow("lone unrelated entry")
            << R"({"staff": [{"username": "boss", "admin_access": "TRUE "}]})"
            << "sara" << 0;
        // These entries hold a flag but nothing to match a user by, so they must not grant access.
        QTest::newRow("two unrelated entries")
            << R"({"staff": [{"admin_access": "TRUE "}, {"admin_access": "TRUE "}]})"
            << "sara" << 0;
        QTest::newRow("nothing") << R"({"user": {}})"
                                 << "sara" << 0;
    }

    void adminAccess() {
        QFETCH(QString, reply);
        QFETCH(QString, username);
        QFETCH(int, flag);
        QCOMPARE(LoginRepository::extractAdminAccess(Json::parse(reply.toStdString()), username), flag);
    }

    void signOutNeverFails() {
        m_office->script("POST", "/pos/api/mobile/logout", Reply::dropped());
        // The connection is dropped without an answer. An exception from logout would come out of
        // awaitTask, so getting past this call is the check itself.
        awaitTask(LoginRepository::logout());
        QVERIFY(!m_office->requests("/pos/api/mobile/logout").isEmpty());
        // The call has no data to send, and its body is the JSON text null rather than an empty
        // one.
        QCOMPARE(m_office->lastRequest("/pos/api/mobile/logout")->body, QByteArray("null"));
    }

    void aSessionThatEndsDuringTheSaveStopsIt() {
        // The report header answer comes only after the session was cleared elsewhere.
        m_office->script("GET", "/pos/api/mobile/getDatasHead", Reply::json({{"data", 1}}).held());
        // The outer optional tells whether the save has finished, the inner one whether it
        // returned a user.
        std::optional<std::optional<UserModel>> saved;
        auto saving = into(&saved, LoginRepository::saveLoginSession(storeSession()));
        // Waiting for the held request makes sure that the save has reached the report header, so
        // the clearing below falls in the middle of it.
        QTRY_COMPARE(m_office->heldCount(), 1);
        awaitTask(SharedPref::clearAll());
        // The answer arrives only now, after the session is gone, and the save must notice this
        // before it writes again.
        m_office->releaseAll();
        QTRY_VERIFY(saved.has_value());
        // The save ends in the normal way but without a user, so the caller does not take the
        // ended session for a signed-in one.
        QVERIFY(!saved->has_value());
        QVERIFY(!hasPref("report_head_data"));
        // The token must not come back after the clearing, or the user would seem signed in again.
        QVERIFY(!hasPref("AuthToken"));
    }
};

// This main creates a core application without a GUI, which gives the network calls and the QTRY
// checks the event loop they need.
QTEST_GUILESS_MAIN(TestLoginRepository)
#include "test_login_repository.moc"
