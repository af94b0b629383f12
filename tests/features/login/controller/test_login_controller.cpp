/*
 * Drives a LoginController through the navigator and registry against a scripted HTTP back office,
 * and judges it from outside by the requests received, the route stack, the stored preferences and
 * the notices shown. A test scripts the replies it needs, opens a route so that the controller
 * appears in the registry, then awaits the controller's task or polls for work that the route
 * started by itself. Navigator, registry, notices, storage and launch address are shared by the
 * whole process, so init() and cleanup() frame each test. A controller lives only as long as its
 * routes, which is why tests that outlive one watch it with a QPointer or look it up again.
 */
#include "app/app_pages.h"
#include "core/services/currency_service.h"
#include "core/services/permission_service.h"
#include "core/services/store_count_listener.h"
#include "core/utils/app_routes.h"
#include "core/widgets/app_utils.h"
#include "features/login/controller/login_controller.h"
#include "features/login/repository/login_repository.h"
#include "features/login/sign_in_fixture.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

using namespace sign_in_fixture;
using namespace std::chrono_literals;

namespace {

// Stands in for the dashboard's controller, which the sign-in flow tells the store count.
class HomeController : public kit::Controller, public StoreCountListener {
    Q_OBJECT
public:
    // Appends instead of overwriting, so a test can tell one call from several: after one sign-in
    // with two stores the list must be exactly {2}.
    void setStoreCount(int count) override { counts.append(count); }
    QList<int> counts;
};

// Leaves the name key out altogether when no name is given, so store("b") is {"slug": "b",
// "status": 1} and not a store with an empty name.
Json store(const std::string &slug, const std::string &name = {}) {
    Json map{{"slug", slug}, {"status", 1}};
    if (!name.empty())
        map["name"] = name;
    return map;
}

// The token has no prefix here, while the tests expect "Bearer acct-token" in memory, in storage
// and in the request header. The tenants in this reply matter only when /api/v1/me gives no list.
Json accountReply(const Json &tenants = Json::array()) {
    return Json{
        {"status", true},
        {"message", "Logged in"},
        {"master_token", "acct-token"},
        {"data", {{"user", {{"id", 3}, {"name", "Owner"}, {"username", "owner"}}}, {"tenants", tenants}}}};
}

} // namespace

// The sign-in flow against the fake back office: from the cleared sign-in screen to the dashboard,
// single sign-on, expired account sessions and a session that ends mid-flow.
class TestLoginController : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;

    static kit::Navigator &navigator() { return kit::Navigator::instance(); }
    // Looks the controller up on each call because a change of routes can destroy it and create
    // another. Don't keep the result across a navigation that drops the sign-in routes.
    static LoginController *controller() { return kit::Registry::instance().find<LoginController>(); }
    // Joins title and message, as in "Error | Account locked", so that comparing with a list
    // checks both texts, the number of notices and their order at once.
    static QStringList noticeTexts() {
        QStringList texts;
        for (const auto &notice : kit::Notices::instance().shown())
            texts.append(notice.title + QStringLiteral(" | ") + notice.message);
        return texts;
    }

    // The sign-in screen as the application opens it: its route, and the controller its screen finds.
    LoginController *openSignIn() {
        // Replacing the whole stack leaves the sign-in route as its only entry, which the tests
        // compare against after a refused sign-in.
        navigator().replaceAll(AppRoutes::loginView);
        return controller();
    }

    // Both replies carry the same stores, so tests built on this can't tell which of the two was
    // used. theStoreListFallsBackToTheSignInReply scripts them apart for that purpose.
    void scriptAccount(const Json &tenants) {
        m_office->script("POST", "/api/v1/login", Reply::json(accountReply(tenants)));
        m_office->script("POST", "/api/v1/me", Reply::json({{"data", {{"tenants", tenants}}}}));
    }

    // Covers the calls that follow the choice of a store. The account switch is scripted even for
    // sessions without events, so its absence from the requests is the controller's own decision.
    // A test that needs another reply for one of these paths scripts it again after this call and
    // relies on the later one being served.
    void scriptStore(const Json &session = storeSession(), const Json &branches = Json::array()) {
        m_office->script("POST", "/pos/api/mobile/login-by-master", Reply::json(session));
        m_office->script("GET", "/pos/api/mobile/getDatasHead", Reply::json({{"data", {{"name", "Head"}}}}));
        m_office->script("GET", "/pos/api/mobile/user-branches",
                         Reply::json({{"status", 200}, {"data", branches}}));
        m_office->script("POST", "/pos/api/mobile/switch-account", Reply::json({{"status", 200}}));
    }

    // Signed in to the account, on the store list.
    LoginController *
    onStoreList(const Json &tenants = Json::array({store("cafe-one", "Cafe One"), store("b")})) {
        // The replies have to be in place before login() sends anything.
        scriptAccount(tenants);
        auto *login = openSignIn();
        login->userIdController()->setText(QStringLiteral("owner"));
        login->passwordController()->setText(QStringLiteral("secret"));
        // Once this task is done the store list is the current route and the stores are filled in,
        // so callers may use login->stores() without polling.
        awaitTask(login->login());
        return login;
    }

    // Keeps the order of arrival, which theWholeRoadToTheDashboard uses to check that one call
    // came before another.
    QStringList requestedPaths() const {
        QStringList paths;
        for (const auto &request : m_office->requests())
            paths.append(request.path);
        return paths;
    }

private slots:
    // Routes and services have to be there before a test opens its first route. The
    // PermissionService is found in the registry again after the dashboard has replaced the
    // sign-in routes.
    void init() {
        m_office = start();
        navigator().setRoutes(AppPages::routes());
        kit::Registry::instance().put(new PermissionService, true);
        kit::Registry::instance().put(new CurrencyService, true);
    }

    // The kit is reset while the back office still exists, and the office goes afterwards. The
    // launch address is emptied because a token and slug left in it would send the next test's
    // sign-in screen into single sign-on.
    void cleanup() {
        testing_support::resetKit();
        m_office.reset();
        LaunchAddress::set({});
    }

    // Seeds preferences and box with values of an earlier session, then checks which survive: the
    // tenant slug and the language do, the printer name and the auto-print setting don't, and the
    // currency goes from SAR back to KWD.
    void openingTheSignInScreenClearsTheSession() {
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        awaitTask(SharedPref::setMasterToken(QStringLiteral("Bearer kept")));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, QStringLiteral("store-token")));
        awaitTask(SharedPref::setSharedPreferenceBool(SharedPref::autoPrintKey, false));
        awaitTask(CurrencyService::applyCurrency(Json("SAR")));
        AppStorage::box().setValue("current_locale", "ar");
        AppStorage::box().setValue("thermal_printer_name", "Kitchen");

        auto *login = openSignIn();
        // Opening the route returns before the clearing is finished, and there is no task to
        // await. The written false is polled for as the sign that the remaining values can be
        // read.
        QTRY_COMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        auto keys = AppStorage::preferences().keys();
        // Sorted so that the comparison doesn't depend on the order in which the storage lists its
        // keys.
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, (std::vector<std::string>{"AuthToken", "IsLoggedIn", "tenant_slug"}));
        // The store token is emptied but its key stays, as the key list above shows. A store
        // switch, in contrast, removes the key.
        QCOMPARE(pref("AuthToken"), QString());
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{"current_locale"});
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
        QVERIFY(!awaitTask(SharedPref::getSharedPreferenceBool(SharedPref::autoPrintKey)));
        // The account token lives on in memory only.
        QCOMPARE(login->masterToken(), QStringLiteral("Bearer kept"));
        // Clearing is purely local: no sign-out or other call goes to the back office.
        QVERIFY(m_office->requests().isEmpty());
    }

    void emptyCredentialsSendNothing_data() {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::newRow("no user id") << ""
                                    << "secret";
        // Blanks count as no user id, so the text has to be trimmed before the check.
        QTest::newRow("blanks only") << "   "
                                     << "secret";
        QTest::newRow("no password") << "owner"
                                     << "";
    }

    void emptyCredentialsSendNothing() {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        auto *login = openSignIn();
        login->userIdController()->setText(userId);
        login->passwordController()->setText(password);
        // Created after the screen is open, so it counts only changes made by login(). Zero
        // signals means the empty fields are caught before the busy state is ever raised.
        QSignalSpy busy(login, &LoginController::isSigningInChanged);
        awaitTask(login->login());
        QCOMPARE(busy.count(), 0);
        QCOMPARE(noticeTexts(), QStringList{"Error | Please enter User ID and Password"});
        QVERIFY(m_office->requests("/api/v1/login").isEmpty());
        const auto &notice = kit::Notices::instance().shown().back();
        QCOMPARE(notice.position, kit::Notice::Position::Top);
        QCOMPARE(notice.durationMs, 3000);
        // 204 of 255 is an opacity of 80 percent.
        QCOMPARE(notice.background.alpha(), 204);
    }

    void accountSignInOpensTheStoreList() {
        kit::Registry::instance().implement<StoreCountListener, HomeController>();
        auto *home = kit::Registry::instance().put(new HomeController);
        auto *login = onStoreList();
        // The store list is put on top of the sign-in route and doesn't replace it, which keeps
        // the controller alive for both screens.
        QCOMPARE(navigator().stack(), (QStringList{AppRoutes::loginView, AppRoutes::storeSelection}));
        QCOMPARE(login->stores().size(), 2);
        QCOMPARE(login->filteredStores().size(), 2);
        QCOMPARE(login->stores().first().name, QStringLiteral("Cafe One"));
        QCOMPARE(login->masterToken(), QStringLiteral("Bearer acct-token"));
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QStringLiteral("Bearer acct-token"));
        QCOMPARE(Json::parse(awaitTask(SharedPref::getMasterUserInfo()).toStdString())["username"],
                 Json("owner"));
        QCOMPARE(awaitTask(SharedPref::getStoreCount()), 2);
        QCOMPARE(home->counts, QList<int>{2});
        QVERIFY(!login->isSigningIn());
        QCOMPARE(m_office->lastRequest("/api/v1/me")->header("Authorization"),
                 QByteArray("Bearer acct-token"));
        // The same controller serves the store list: nothing loads again.
        QCOMPARE(controller(), login);
        // Gives a second load, had the store list started one, time to reach the back office
        // before the requests are counted. Without the pause the count of 1 would prove little.
        QTest::qWait(20);
        QCOMPARE(m_office->requests("/api/v1/me").size(), 1);
    }

    // Success takes both a status that is the boolean true and a master_token. The first row has
    // the status but no token and shows the reply's own message; the second has a token but the
    // number 1 as status, and without a message the text falls back to "Invalid credentials".
    void aReplyWithoutSuccessStoresNothing_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no token") << R"({"status": true, "message": "Account locked"})"
                                  << "Error | Account locked";
        QTest::newRow("status as a number") << R"({"status": 1, "master_token": "t"})"
                                            << "Error | Invalid credentials";
    }

    void aReplyWithoutSuccessStoresNothing() {
        QFETCH(QString, reply);
        QFETCH(QString, notice);
        // Sent as raw text so that the JSON type of status, true or 1, reaches the controller
        // exactly as written in the row.
        m_office->script("POST", "/api/v1/login", Reply::text(reply.toUtf8(), "application/json"));
        auto *login = openSignIn();
        login->userIdController()->setText(QStringLiteral("owner"));
        login->passwordController()->setText(QStringLiteral("pw"));
        awaitTask(login->login());
        QCOMPARE(noticeTexts(), QStringList{notice});
        QVERIFY(!hasPref("master_token"));
        // The store list is not asked for, because there is no account token to ask with.
        QVERIFY(m_office->requests("/api/v1/me").isEmpty());
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        // The typed password stays in the field after a refusal, so the user can correct it.
        QCOMPARE(login->passwordController()->text(), QStringLiteral("pw"));
        QVERIFY(!login->isSigningIn());
    }

    void theStoreListFallsBackToTheSignInReply() {
        m_office->script("POST", "/api/v1/login",
                         Reply::json(accountReply(Json::array({store("from-login")}))));
        // The failing list call must not fail the sign-in: the one store from the login reply,
        // "from-login", is used and the store list still opens.
        m_office->script("POST", "/api/v1/me", Reply::status(500));
        auto *login = openSignIn();
        login->userIdController()->setText(QStringLiteral("owner"));
        login->passwordController()->setText(QStringLiteral("pw"));
        awaitTask(login->login());
        QCOMPARE(login->stores().size(), 1);
        QCOMPARE(login->stores().first().slug, QStringLiteral("from-login"));
        QCOMPARE(navigator().currentRoute(), AppRoutes::storeSelection);
    }

    void anAccountWithNoStoreStillOpensTheList() {
        // Both replies list no stores, so there is nothing to fall back on. An empty list is a
        // valid result and not a failed sign-in.
        auto *login = onStoreList(Json::array());
        QVERIFY(login->stores().isEmpty());
        QCOMPARE(navigator().currentRoute(), AppRoutes::storeSelection);
        QCOMPARE(awaitTask(SharedPref::getStoreCount()), 0);
    }

    // Qt Test runs the data function before init(), so the back office and its address don't exist
    // yet. The rows hold the marker @address, and the test puts the real base URL in its place.
    void failedAccountSignIns_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("notice");
        QTest::newRow("wrong password")
            << 401 << QByteArray(R"({"message":"Invalid password"})") << 0 << "Error | Invalid password";
        QTest::newRow("time-out") << 200 << QByteArray("{}") << 3000
                                  << "Error | The back office at @address cannot be reached. Check the "
                                     "network or the back-office address.";
    }

    void failedAccountSignIns() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(QString, notice);
        // Far below the 3000 ms delay of the time-out row, so the client gives up first and the
        // 200 reply with its empty object never counts. The row with no delay answers well within
        // the limit.
        ApiClient::setDefaultTimeout(200ms);
        m_office->script("POST", "/api/v1/login",
                         Reply::text(body, "application/json", status).delayed(delayMs));
        auto *login = openSignIn();
        login->userIdController()->setText(QStringLiteral("owner"));
        login->passwordController()->setText(QStringLiteral("pw"));
        awaitTask(login->login());
        QCOMPARE(noticeTexts(), QStringList{QString(notice).replace("@address", m_office->baseUrl())});
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        QVERIFY(!login->isSigningIn());
        // A refused sign-in is the sign-in's business, not the end of a session.
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{});
    }

    void aBackOfficeThatDoesNotAnswerIsNamed_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("English") << "en_US"
                                 << "Error | The back office at @address cannot be reached. Check the "
                                    "network or the back-office address.";
        // U+2066 and U+2069 are the Unicode left-to-right isolate and its end mark. They keep the
        // address readable from left to right inside the right-to-left Arabic sentence, and the
        // expected text has to contain them.
        QTest::newRow("Arabic")
            << "ar_SA"
            << "خطأ | تعذّر الوصول إلى نظام الإدارة على العنوان \u2066@address\u2069. تحقّق من "
               "الشبكة أو من عنوان نظام الإدارة.";
    }

    // Nothing listens at the address: the notice says where the back office was looked for and what to
    // check, and the client's own error text goes only to the log.
    void aBackOfficeThatDoesNotAnswerIsNamed() {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        testing_support::LogCapture log;
        // The language must be set before the sign-in, because the notice is translated when it is
        // raised.
        kit::Translator::instance().setLanguage(language);
        // Only the listening stops. The object has to live on, since its base URL is needed for
        // the expected notice.
        m_office->stopListening();
        auto *login = openSignIn();
        login->userIdController()->setText(QStringLiteral("owner"));
        login->passwordController()->setText(QStringLiteral("pw"));
        awaitTask(login->login());
        // Set back before the first comparison, because a failing QCOMPARE leaves the function at
        // once and would leave the process in Arabic. The notice already raised keeps its Arabic
        // text.
        kit::Translator::instance().setLanguage(QStringLiteral("en_US"));
        QCOMPARE(noticeTexts(), QStringList{notice.replace("@address", m_office->baseUrl())});
        QVERIFY(log.contains(QStringLiteral("Connection refused")));
        QVERIFY(!noticeTexts().join(' ').contains(QStringLiteral("refused")));
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        QVERIFY(!login->isSigningIn());
    }

    void theWholeRoadToTheDashboard() {
        auto *login = onStoreList();
        // Turns null when the controller is destroyed, while the plain login pointer would dangle.
        // The end of the test uses it to see that the controller went with its routes.
        QPointer<LoginController> watched = login;
        Json session = storeSession();
        // The event id is a number here, but the switch request further down must carry it as the
        // string "12". The events list has to contain an event as well, or no switch is sent.
        session["active_event_id"] = 12;
        session["events"] = {{{"id", 12}, {"name", "Expo"}}};
        scriptStore(session, Json::array({{{"id", 4}, {"store_name", "Salmiya"}},
                                          {{"id", 5}, {"store_name", "Hawalli"}}}));
        QStringList requestsAtDashboard;
        // Context object of the connection below. The navigator outlives this test and the lambda
        // refers to local variables, so the connection must end with the function; being declared
        // after the list, this object is also destroyed before it.
        QObject listening;
        // Takes a snapshot of the requests at the moment the dashboard becomes the current route.
        // That shows the calls were made before the navigation, which a look at the list
        // afterwards could not.
        connect(&navigator(), &kit::Navigator::stackChanged, &listening, [&] {
            if (navigator().currentRoute() == AppRoutes::dashboard)
                requestsAtDashboard = requestedPaths();
        });
        // Drops the calls of the account sign-in, so that the store sign-in is the first entry in
        // the snapshot.
        m_office->clearRequests();
        awaitTask(login->selectStore(login->stores().first()));

        QCOMPARE(navigator().stack(), QStringList{AppRoutes::dashboard});
        QCOMPARE(bodyOf(*m_office->lastRequest("/pos/api/mobile/login-by-master")),
                 Json({{"slug", "cafe-one"}}));
        QCOMPARE(bodyOf(*m_office->lastRequest("/pos/api/mobile/switch-account")),
                 Json({{"type", "event"}, {"id", "12"}}));
        QVERIFY(requestsAtDashboard.contains("/pos/api/mobile/switch-account"));
        QCOMPARE(requestsAtDashboard.first(), QStringLiteral("/pos/api/mobile/login-by-master"));
        // Branches are loaded before the event switch goes out.
        QVERIFY(requestsAtDashboard.indexOf("/pos/api/mobile/user-branches") <
                requestsAtDashboard.indexOf("/pos/api/mobile/switch-account"));

        QCOMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(true));
        QCOMPARE(awaitTask(SharedPref::getStoreCount()), 2);
        QCOMPARE(pref("AuthToken"), QStringLiteral("store-access"));
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::optional<QString>("cafe-one"));
        // From here on the values are read back as text: numbers such as the minimum amount and
        // the admin flag are stored as "5" and "1", while the PermissionService holds the flag as
        // the integer 1.
        QCOMPARE(pref("site_name"), QStringLiteral("Cafe One"));
        QCOMPARE(pref("minimum_amount"), QStringLiteral("5"));
        QCOMPARE(pref("app_currency"), QStringLiteral("SAR"));
        QCOMPARE(pref("user_name"), QStringLiteral("sara"));
        QCOMPARE(pref("report_head_data"), QStringLiteral(R"({"data":{"name":"Head"}})"));
        QCOMPARE(pref("admin_panel"), QStringLiteral("1"));
        QCOMPARE(kit::Registry::instance().find<PermissionService>()->adminAccess(), 1);
        QCOMPARE(Json::parse(pref("user_branches").toStdString()).size(), 2u);
        // No branch was saved beforehand, so the first one listed, 4, becomes active.
        QCOMPARE(pref("active_branch_id"), QStringLiteral("4"));
        QCOMPARE(pref("active_branch_name"), QStringLiteral("Salmiya"));
        // The account stays signed in for a later store switch.
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QStringLiteral("Bearer acct-token"));
        // The dashboard replaced the sign-in routes, and their controller with them.
        QTRY_VERIFY(watched.isNull());
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    // A saved branch counts only while it is still listed. With branches 4 and 5, a saved 5 stays
    // 5, a saved 9 gives way to the first entry, 4, and with an empty list even a saved 5 is
    // cleared along with the name.
    void branchChoice_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("branches");
        QTest::addColumn<QString>("activeId");
        QTest::addColumn<QString>("activeName");
        const QString two = R"([{"id": 4, "store_name": "Salmiya"}, {"id": 5, "store_name": "Hawalli"}])";
        QTest::newRow("saved branch still listed") << "5" << two << "5"
                                                   << "Hawalli";
        QTest::newRow("saved branch gone") << "9" << two << "4"
                                           << "Salmiya";
        QTest::newRow("no branches") << "5"
                                     << "[]"
                                     << ""
                                     << "";
    }

    void branchChoice() {
        QFETCH(QString, saved);
        QFETCH(QString, branches);
        QFETCH(QString, activeId);
        QFETCH(QString, activeName);
        auto *login = onStoreList();
        scriptStore(storeSession(), Json::parse(branches.toStdString()));
        // Saved after onStoreList(), because opening the sign-in screen clears stored session
        // values, and before selectStore(), which reads it.
        awaitTask(SharedPref::setActiveBranchId(saved));
        awaitTask(login->selectStore(login->stores().first()));
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::dashboard});
        QCOMPARE(pref("active_branch_id"), activeId);
        QCOMPARE(pref("active_branch_name"), activeName);
        // Branches are stored as full records and not as received. The reply has only id and
        // store_name; the other fields are filled with defaults, such as "yes" for is_active, "no"
        // for is_delete, empty strings for the address and null for deleted_at.
        if (branches == "[]")
            QCOMPARE(pref("user_branches"), QStringLiteral("[]"));
        else
            QCOMPARE(
                Json::parse(pref("user_branches").toStdString()).at(0),
                Json::parse(R"({"id":4,"store_name":"Salmiya","arabic_name":"","address":"","lat":"","lng":"",
                                   "seo":"","is_active":"yes","is_delete":"no","created_date":"","deleted_at":null,
                                   "created_at":null,"updated_at":null,"modified_date":null})"));
    }

    void noEventSwitchWithoutEvents() {
        auto *login = onStoreList();
        Json session = storeSession();
        // An active event id alone is not enough: with an empty events list no switch request goes
        // out, and the dashboard opens all the same.
        session["active_event_id"] = "12";
        session["events"] = Json::array();
        scriptStore(session);
        awaitTask(login->selectStore(login->stores().first()));
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::dashboard});
        QVERIFY(m_office->requests("/pos/api/mobile/switch-account").isEmpty());
    }

    // Only the last row ends the account session. "Invalid token" with a 403 from the store
    // sign-in is an ordinary failure here, whereas storeListLoadFailures expects similar wording
    // from the account's store list to end the session. A 200 reply without session data is a
    // failure too, with a general message.
    void failedStoreSignIns_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("expired");
        QTest::newRow("nothing saved") << 200 << R"({"status": 200})"
                                       << "Error | Failed to connect to store. Please try again." << false;
        QTest::newRow("invalid token stays") << 403 << R"({"message": "Invalid token"})"
                                             << "Error | Invalid token" << false;
        QTest::newRow("plain failure") << 500 << R"({"message": "Store is closed"})"
                                       << "Error | Store is closed" << false;
        QTest::newRow("expired account")
            << 401 << R"({"message": "Unauthenticated."})"
            << "Session expired. Please login again. | Your master session has expired. Please login again."
            << true;
    }

    void failedStoreSignIns() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, notice);
        QFETCH(bool, expired);
        auto *login = onStoreList();
        // Only the first call of the store sign-in needs a reply, since the flow must stop there
        // in all rows.
        m_office->script("POST", "/pos/api/mobile/login-by-master",
                         Reply::text(body.toUtf8(), "application/json", status));
        awaitTask(login->selectStore(login->stores().first()));
        QCOMPARE(noticeTexts(), QStringList{notice});
        if (expired) {
            // An expired account leaves nothing to choose stores with, so the token goes from
            // storage and memory and the user has to sign in again. Otherwise the list stays open
            // with its two stores for another try.
            QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
            QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
            QCOMPARE(login->masterToken(), QString());
        } else {
            QCOMPARE(navigator().currentRoute(), AppRoutes::storeSelection);
            QCOMPARE(awaitTask(SharedPref::getMasterToken()), QStringLiteral("Bearer acct-token"));
            QCOMPARE(login->stores().size(), 2);
        }
        // The busy state has to be lifted on both paths, or the store list would stay blocked
        // after a failure.
        QVERIFY(!login->isConnectingStore());
        QCOMPARE(login->connectingSlug(), QString());
        // Accepts a missing flag as well as a stored false; what matters is that no failure marks
        // the user as logged in.
        QVERIFY(!AppStorage::preferences().boolean("IsLoggedIn").value_or(false));
    }

    // The first row shows that the case of the message doesn't matter. The second shows that the
    // wording can end the session without a 401, even with a further word after it. A 500 with
    // another message keeps the account.
    void storeListLoadFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("expired");
        QTest::newRow("unauthenticated in capitals") << 401 << "UNAUTHENTICATED" << true;
        QTest::newRow("invalid token") << 400 << "Invalid token supplied" << true;
        QTest::newRow("server error") << 500 << "Database offline" << false;
    }

    // A store switch from the dashboard: the kept account token lists the stores again.
    void storeListLoadFailures() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, expired);
        // The token has to be stored before the route opens, since the controller reads it when it
        // starts and no sign-in takes place here.
        awaitTask(SharedPref::setMasterToken(QStringLiteral("Bearer acct-token")));
        m_office->script("POST", "/api/v1/me", Reply::json({{"message", message.toStdString()}}, status));
        navigator().replaceAll(AppRoutes::storeSelection);
        auto *login = controller();
        // The load is started by opening the route, so there is no task to await, and the request
        // and its notice are polled for.
        QTRY_VERIFY(!m_office->requests("/api/v1/me").isEmpty());
        QTRY_VERIFY(!kit::Notices::instance().shown().empty());
        // For an expired account the condition is true without reading login, because the return
        // to the sign-in screen can destroy that controller.
        QTRY_VERIFY(expired || !login->isLoadingStores());
        const auto &notice = kit::Notices::instance().shown().front();
        if (expired) {
            QTRY_COMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
            QCOMPARE(notice.title, QStringLiteral("Session expired. Please login again."));
            QCOMPARE(notice.durationMs, 4000);
            QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
        } else {
            QCOMPARE(notice.message, message);
            QCOMPARE(navigator().stack(), QStringList{AppRoutes::storeSelection});
            // A server fault says nothing about the token, so it is kept and the list can be
            // loaded again.
            QCOMPARE(awaitTask(SharedPref::getMasterToken()), QStringLiteral("Bearer acct-token"));
        }
    }

    void reachingTheStoreListAgainReloadsTheKeptAccount() {
        auto *login = onStoreList();
        scriptStore();
        awaitTask(login->selectStore(login->stores().first()));
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::dashboard});
        // A marker for the language setting, which must survive the switch although the store's
        // session values are removed.
        AppStorage::box().setValue("current_locale", "ar");
        m_office->clearRequests();
        // Three stores instead of the former two, so a list kept from before can't pass for a
        // reloaded one.
        m_office->script("POST", "/api/v1/me",
                         Reply::json({{"data", {{"tenants", {store("x"), store("y"), store("z")}}}}}));
        // switchStore() reaches the back office through this callback, so it has to be set first.
        // The logout request checked below comes from it.
        AppUtils::setStoreSignOut([] { return LoginRepository::logout(); });

        awaitTask(AppUtils::switchStore());
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::storeSelection});
        // The store sign-out went out while the store's token was still there.
        QCOMPARE(m_office->lastRequest("/pos/api/mobile/logout")->header("Authorization"),
                 QByteArray("Bearer store-access"));
        QVERIFY(!hasPref("AuthToken"));
        QVERIFY(!hasPref("tenant_slug"));
        QCOMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        QCOMPARE(AppStorage::box().string("current_locale"), std::optional<QString>("ar"));

        // The first controller went away when the dashboard opened, so login must not be used any
        // more. The store list route has created a new one, which loads by itself.
        auto *again = controller();
        QVERIFY(again != nullptr);
        QTRY_COMPARE(again->stores().size(), 3);
        QCOMPARE(again->masterToken(), QStringLiteral("Bearer acct-token"));
        // The scripted reply contains only stores, so the user details have to come from what was
        // kept at sign-in.
        QVERIFY(again->masterUser().has_value());
        QCOMPARE(m_office->lastRequest("/api/v1/me")->header("Authorization"),
                 QByteArray("Bearer acct-token"));
    }

    void storeSwitchWithTheNetworkDown() {
        awaitTask(SharedPref::setMasterToken(QStringLiteral("Bearer acct-token")));
        // Both tokens are seeded so that the checks can tell them apart afterwards: the store's is
        // removed and the account's stays.
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, QStringLiteral("store-access")));
        navigator().replaceAll(AppRoutes::dashboard);
        AppUtils::setStoreSignOut([] { return LoginRepository::logout(); });
        // Destroys the back office, so the store sign-out finds nobody to answer. The switch must
        // complete locally even though that call fails. The reset in cleanup() then meets an empty
        // pointer, which does no harm.
        m_office.reset();
        awaitTask(AppUtils::switchStore());
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::storeSelection});
        QVERIFY(!hasPref("AuthToken"));
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QStringLiteral("Bearer acct-token"));
    }

    void confirmingTheSignOutHandsItToTheCartEngine() {
        auto *login = onStoreList();
        scriptStore();
        awaitTask(login->selectStore(login->stores().first()));
        // The dashboard has to be open before the confirmation, because its cart engine handles
        // the sign-out. Without one the confirmation only closes, as
        // aMissingDashboardOrCartEngineIsLogged shows.
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::dashboard});
        AppUtils::setStoreSignOut([] { return LoginRepository::logout(); });

        // The dashboard's cart engine carries the sign-out out, to the sign-in screen.
        AppUtils::confirmLogout();
        // confirmLogout() hands the work on and gives back nothing to await, so the end is
        // recognised by the route stack.
        QTRY_COMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        QCOMPARE(m_office->requests("/pos/api/mobile/logout").size(), 1);
        // A full sign-out also drops the account token, which a store switch keeps.
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
        QVERIFY(!hasPref("AuthToken"));
    }

    void aMissingDashboardOrCartEngineIsLogged() {
        // Has to exist before the sign-in, because the first message is logged while the store
        // count is passed on. The missing listener doesn't stop the sign-in: both stores are
        // there.
        testing_support::LogCapture log;
        auto *login = onStoreList();
        QCOMPARE(login->stores().size(), 2);
        QVERIFY(log.contains("No store count listener is registered; the dashboard is not open."));
        AppUtils::confirmLogout();
        QVERIFY(log.contains("No sign-out handler is registered; the logout confirmation only closes."));
    }

    void singleSignOn_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("token");
        QTest::newRow("query token and tenant") << "https://pos.example/app?token=t-1&tenant=cafe-one"
                                                << "cafe-one"
                                                << "t-1";
        // The value %20s-2%20 is decoded and trimmed to "s-2", and it wins although token comes
        // first in the address. The slug is taken from the store parameter here.
        QTest::newRow("sso token wins over token")
            << "https://pos.example/?token=plain&sso_token=%20s-2%20&store=b"
            << "b"
            << "s-2";
        // Parameters after the # beat those in the query: "frag-store" and "f" are used, not
        // "query-store" and "q".
        QTest::newRow("fragment wins")
            << "https://pos.example/?slug=query-store&token=q#/login?slug=frag-store&token=f"
            << "frag-store"
            << "f";
        // The slug parameter wins over tenant although it comes second, and the address may use
        // the application's own scheme.
        QTest::newRow("slug before tenant") << "valdrin://open?tenant=second&slug=first&sso_token=x"
                                            << "first"
                                            << "x";
    }

    void singleSignOn() {
        QFETCH(QString, address);
        QFETCH(QString, slug);
        QFETCH(QString, token);
        // Handed over on the command line, as the system opens a link.
        LaunchAddress::set(LaunchAddress::fromArguments({QStringLiteral("valdrin_pos"), address}));
        // A leftover store token, which would show up in the sign-on request's header if it were
        // not wiped in time.
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, QStringLiteral("old")));
        m_office->script("POST", "/pos/api/mobile/sso-login", Reply::json(storeSession()));
        m_office->script("POST", "/api/v1/me",
                         Reply::json({{"data", {{"tenants", {store("a"), store("b")}}}}}));
        scriptStore();
        auto *login = openSignIn();
        // Checked without waiting: the loading state and the slug must already be set when the
        // route has opened, before any reply arrives.
        QVERIFY(login->isSsoLoading());
        QVERIFY(login->isSigningIn());
        QCOMPARE(login->connectingSlug(), slug);
        QTRY_COMPARE(navigator().stack(), QStringList{AppRoutes::dashboard});
        const auto request = *m_office->lastRequest("/pos/api/mobile/sso-login");
        QCOMPARE(bodyOf(request), Json({{"slug", slug.toStdString()}, {"sso_token", token.toStdString()}}));
        // The old store token was wiped before the call.
        QVERIFY(!request.hasHeader("Authorization"));
        // The token from the address replaces user id and password, so the account login is never
        // called.
        QVERIFY(m_office->requests("/api/v1/login").isEmpty());
        // Single sign-on stores the token bare, unlike the password sign-in, which stores it with
        // "Bearer " in front. The request header carries the prefix in both cases, so code that
        // builds the header has to cope with both forms.
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), token);
        QCOMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(true));
        // The count comes from the two stores in the /api/v1/me reply, which single sign-on asks
        // for as well.
        QCOMPARE(awaitTask(SharedPref::getStoreCount()), 2);
        QCOMPARE(m_office->lastRequest("/api/v1/me")->header("Authorization"), ("Bearer " + token).toUtf8());
    }

    // Single sign-on needs both a token and a slug that are not blank. In the last row an
    // sso_token that is present but empty still takes precedence, so the usable token=t is not
    // taken in its place.
    void incompleteSignOnParametersTakeTheOrdinaryStart_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("token without slug") << "https://pos.example/?token=t";
        QTest::newRow("blank slug") << "https://pos.example/?token=t&slug=%20%20";
        QTest::newRow("empty sso token") << "https://pos.example/?sso_token=&token=t&slug=s";
    }

    void incompleteSignOnParametersTakeTheOrdinaryStart() {
        QFETCH(QString, address);
        // Handed over on the command line, as the system opens a link.
        LaunchAddress::set(LaunchAddress::fromArguments({QStringLiteral("valdrin_pos"), address}));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, QStringLiteral("old")));
        auto *login = openSignIn();
        // The seeded "old" becoming empty marks the end of the ordinary clearing. Only then does
        // an empty request list show that no sign-on was tried.
        QTRY_COMPARE(pref("AuthToken"), QString());
        QVERIFY(!login->isSsoLoading());
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
    }

    void aFailedSingleSignOnShowsTheFormAgain() {
        // The address carries a complete token and slug, so the sign-on does start and fails only
        // at the back office's 422.
        LaunchAddress::set(QUrl("https://pos.example/?token=t&slug=s"));
        m_office->script("POST", "/pos/api/mobile/sso-login", Reply::json({{"message", "Token used"}}, 422));
        auto *login = openSignIn();
        // The sign-on starts with the route and has no task to await, so the end of its loading
        // state is polled for.
        QTRY_VERIFY(!login->isSsoLoading());
        QVERIFY(!login->isSigningIn());
        QCOMPARE(login->connectingSlug(), QString());
        QCOMPARE(noticeTexts(), QStringList{"Error | Token used"});
        QCOMPARE(kit::Notices::instance().shown().front().durationMs, 4000);
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        // After the failure the screen goes through the ordinary start, which writes the false a
        // little later.
        QTRY_COMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        // The token from the address must not be kept as an account token when the sign-on failed.
        QVERIFY(!hasPref("master_token"));
    }

    void aSessionThatEndsDuringStoreSignInLeavesNothingBehind() {
        auto *login = onStoreList();
        QPointer<LoginController> watched = login;
        // Must come before the reply below, which takes the place of the report header reply
        // scripted here.
        scriptStore();
        // The report header call is watched: its 401 ends the session in the middle of the sign-in.
        m_office->script("GET", "/pos/api/mobile/getDatasHead",
                         Reply::json({{"message", "Unauthenticated"}}, 401));
        // The task has to finish even though the session ends and the routes change while it is
        // under way.
        awaitTask(login->selectStore(login->stores().first()));
        QTRY_COMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        QTRY_VERIFY(watched.isNull());
        // Gives a late step of the store sign-in time to act, for instance to open the dashboard.
        // The stack is then compared a second time and must be unchanged.
        QTest::qWait(50);
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        // The steps after the report header call are skipped, so neither branches nor an event
        // switch are requested.
        QVERIFY(m_office->requests("/pos/api/mobile/user-branches").isEmpty());
        QVERIFY(m_office->requests("/pos/api/mobile/switch-account").isEmpty());
        QVERIFY(!hasPref("report_head_data"));
        QVERIFY(!hasPref("user_branches"));
        QVERIFY(!hasPref("user_name"));
        QVERIFY(!AppStorage::preferences().boolean("IsLoggedIn").value_or(false));
        // The interrupted store sign-in adds no notice of its own.
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void aControllerRemovedMidRequestIsNotUsedAgain() {
        auto *login = onStoreList();
        QPointer<LoginController> watched = login;
        scriptStore();
        // The held reply keeps the store sign-in waiting in the middle of its request until
        // releaseAll(), so the account can be left at exactly that point.
        m_office->script("POST", "/pos/api/mobile/login-by-master", Reply::json(storeSession()).held());
        // Started but not awaited: with its reply held back, waiting here would never end.
        auto selecting = login->selectStore(login->stores().first());
        // Makes sure the request has really reached the back office before the account is left.
        QTRY_COMPARE(m_office->heldCount(), 1);
        awaitTask(login->switchAccount());
        // The controller must be gone before the reply is released; otherwise the test would not
        // show that the waiting task can resume without it.
        QTRY_VERIFY(watched.isNull());
        m_office->releaseAll();
        // The task must still run to its end after its controller was destroyed, and without
        // opening the dashboard.
        awaitTask(std::move(selecting));
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        // The reply that came after the account was left saves nothing of its store.
        QVERIFY(!hasPref("AuthToken"));
        QVERIFY(!hasPref("tenant_slug"));
        QVERIFY(!AppStorage::preferences().boolean("IsLoggedIn").value_or(false));
    }

    void switchingTheAccount() {
        auto *login = onStoreList();
        QPointer<LoginController> watched = login;
        // Typed in so that the switch has something to clear.
        login->storeSearchController()->setText(QStringLiteral("cafe"));
        awaitTask(login->switchAccount());
        // The old controller still exists right after the switch and is destroyed a little later.
        // Its fields are therefore read before anything waits again.
        QVERIFY(watched);
        // The old controller clears the password but keeps the user id, while the new one further
        // down starts with an empty user id.
        QCOMPARE(login->userIdController()->text(), QStringLiteral("owner"));
        QCOMPARE(login->passwordController()->text(), QString());
        QCOMPARE(login->storeSearchController()->text(), QString());
        QVERIFY(login->stores().isEmpty());
        QVERIFY(!login->masterUser());
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
        QTRY_VERIFY(watched.isNull());
        // The replaced sign-in route brings a controller of its own, so nothing typed for the
        // former account carries over.
        auto *fresh = controller();
        QVERIFY(fresh != nullptr);
        QCOMPARE(fresh->userIdController()->text(), QString());
    }

    // Each of the three stores can be found by a different field: the slug, the plan category or
    // the name of the active plan. Setting the text updates the filtered list directly, so no step
    // waits.
    void searchFiltersAtOnce() {
        auto *login = onStoreList(
            Json::array({store("main-branch"),
                         {{"slug", "b"}, {"name", "Garden Cafe"}, {"pos_plan_category", "Restaurant"}},
                         {{"slug", "c"}, {"activePlan", {{"plans", {{{"name", "Premium Plus"}}}}}}}}));
        // Surrounding blanks and case are ignored and a part of a word is enough: "  AURANT "
        // finds "Restaurant" in the plan category of store b.
        login->storeSearchController()->setText(QStringLiteral("  AURANT "));
        QCOMPARE(login->filteredStores().size(), 1);
        QCOMPARE(login->filteredStores().first().slug, QStringLiteral("b"));
        // The match lies in the nested active plan, "Premium Plus", of a store that has no name.
        login->storeSearchController()->setText(QStringLiteral("PLUS"));
        QCOMPARE(login->filteredStores().first().slug, QStringLiteral("c"));
        // Finds "main-branch" by its slug, since that store has no name either.
        login->storeSearchController()->setText(QStringLiteral("ranch"));
        QCOMPARE(login->filteredStores().first().slug, QStringLiteral("main-branch"));
        login->storeSearchController()->setText(QStringLiteral("nothing"));
        QVERIFY(login->filteredStores().isEmpty());
        // An empty search shows all the stores again, in their original order.
        login->storeSearchController()->clear();
        QCOMPARE(login->filteredStores(), login->stores());
    }

    void passwordVisibilityToggles() {
        auto *login = openSignIn();
        QVERIFY(!login->isPasswordVisible());
        login->togglePasswordVisibility();
        QVERIFY(login->isPasswordVisible());
        login->togglePasswordVisibility();
        QVERIFY(!login->isPasswordVisible());
    }
};

// Creates the application object and runs the private slots as tests. The moc output is included
// below because classes with Q_OBJECT are defined in this source file and not in a header; without
// it their meta-object code would be missing at link time.
QTEST_MAIN(TestLoginController)
#include "test_login_controller.moc"
