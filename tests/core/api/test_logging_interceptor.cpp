/*
 * Sends real calls to a local fake server and checks when a 401 or 403 logs the user out. Before
 * every test startSession() fills the preferences, storage, permission database, translator and
 * navigator, so that a later comparison shows what was cleared. The logout runs after the reply
 * has been handed over, so tests that expect it wait for the sign-in route, while tests that
 * expect none let 50 ms pass and then call sessionIntact().
 */
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_client.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/controller.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/fake_back_office.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <qcoro/qcorotask.h>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

// Has no behaviour, because only its identity matters: the test watches this object disappear and
// another take its place.
class LoginController : public kit::Controller {
    Q_OBJECT
};

// Some callers wait on this task and one lets it run on its own. In both cases the target variable
// must live until the task has assigned it.
QCoro::Task<void> store(std::optional<ApiResult> &into, QCoro::Task<ApiResult> task) {
    into = co_await std::move(task);
}

} // namespace

// The watch that ends an expired session: which replies end it, what the ending clears and keeps,
// and the return to the sign-in screen one turn later.
class TestLoggingInterceptor : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;

    ApiResult send(APIType type, const QString &path, ApiClient::Options options = {}) {
        std::optional<ApiResult> result;
        QCoro::waitFor(store(result, ApiClient::request(type, m_office->url(path), std::move(options))));
        return *result;
    }

    // A signed-in store session in Arabic, on the history screen of the dashboard.
    void startSession() {
        // Every value saved from here on is one that the tests look for later, either gone after a
        // logout or still there. A value dropped from this setup could make a check for its
        // absence pass without proving anything.
        QCoro::waitFor(
            SharedPref::setSharedPreference(QStringLiteral("AuthToken"), QStringLiteral("store-token")));
        QCoro::waitFor(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        QCoro::waitFor(SharedPref::setSharedPreferenceBool(QStringLiteral("IsLoggedIn"), true));
        QCoro::waitFor(
            SharedPref::setSharedPreference(QStringLiteral("app_currency"), QStringLiteral("KWD")));
        AppStorage::box().setValue("current_locale", "ar");
        AppStorage::box().setValue("thermal_printer_address", "127.0.0.1");
        AppStorage::box().setValue("cached_user_permissions", "[]");
        // A single saved permission is enough: an empty list after the logout then means that it
        // was deleted.
        RoleTabPermission saved;
        saved.moduleId = 35;
        saved.canView = true;
        QCoro::waitFor(DatabaseHelper::instance().saveUserPermissions({saved}));
        // Starting in Arabic makes the return to en_US visible after a logout.
        kit::Translator::instance().install(
            {{QStringLiteral("en_US"), {{QStringLiteral("k"), QStringLiteral("en")}}},
             {QStringLiteral("ar_SA"), {{QStringLiteral("k"), QStringLiteral("ar")}}}},
            QStringLiteral("ar_SA"));
        auto &navigator = kit::Navigator::instance();
        navigator.setRoutes({{AppRoutes::loginView, QUrl(QStringLiteral("qrc:/login.qml")), {}},
                             {AppRoutes::dashboard, QUrl(QStringLiteral("qrc:/dashboard.qml")), {}},
                             {QStringLiteral("/history"), QUrl(QStringLiteral("qrc:/history.qml")), {}}});
        // Replacing everything and then pushing leaves a stack of two, dashboard and history,
        // which the tests compare with.
        navigator.replaceAll(AppRoutes::dashboard);
        navigator.push(QStringLiteral("/history"));
    }

    // Looks at one thing from each area a logout touches: the token, the box, the language and the
    // screen stack. All four must be unchanged.
    bool sessionIntact() {
        return QCoro::waitFor(SharedPref::getSharedPreference(QStringLiteral("AuthToken"))) ==
                   QStringLiteral("store-token") &&
               AppStorage::box().contains("thermal_printer_address") &&
               kit::Translator::instance().language() == QStringLiteral("ar_SA") &&
               kit::Navigator::instance().stack() ==
                   QStringList{AppRoutes::dashboard, QStringLiteral("/history")};
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        testing_support::resetKit();
        QCoro::waitFor(SharedPref::clearAll());
        AppStorage::preferences().clearExcept();
        AppStorage::box().clearExcept();
        m_office = std::make_unique<FakeBackOffice>();
        // Comes last, because the clearing above would wipe what it saves.
        startSession();
    }

    void cleanup() { m_office.reset(); }

    void aForbiddenHistoryCallEndsTheSession() {
        m_office->script("GET", "/pos/api/mobile/order-history", Reply::status(403));
        QStringList stackWhenTheCallerResumed;
        std::optional<ApiResult> result;
        // The lambda holds its captures by reference inside a temporary object. That object lives
        // until the end of this statement, and waitFor does not return before the coroutine is
        // done, so the captures stay valid across the co_await.
        QCoro::waitFor([&]() -> QCoro::Task<void> {
            result =
                co_await ApiClient::request(APIType::get, m_office->url("/pos/api/mobile/order-history"));
            stackWhenTheCallerResumed = kit::Navigator::instance().stack();
        }());
        QCOMPARE(result->statusCode(), 403);
        // The caller has its failure before the navigation, which waits for a later turn.
        QCOMPARE(stackWhenTheCallerResumed, (QStringList{AppRoutes::dashboard, QStringLiteral("/history")}));

        // The checks after this one do not wait, so they also require the clearing to be finished
        // by the time the sign-in screen is shown.
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
        QCOMPARE(QCoro::waitFor(SharedPref::getSharedPreference(QStringLiteral("AuthToken"))), QString());
        QCOMPARE(QCoro::waitFor(SharedPref::getSharedPreference(QStringLiteral("app_currency"))), QString());
        // The flag is written as false, not removed.
        QCOMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        // The slug and the saved locale outlive the logout, while the running translator goes back
        // to en_US although "ar" is still stored.
        QCOMPARE(QCoro::waitFor(SharedPref::getTenantSlug()),
                 std::optional<QString>(QStringLiteral("shop1")));
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{"current_locale"});
        QCOMPARE(AppStorage::box().string("current_locale"), std::optional<QString>(QStringLiteral("ar")));
        QCOMPARE(kit::Translator::instance().language(), QStringLiteral("en_US"));
        QVERIFY(QCoro::waitFor(DatabaseHelper::instance().getUserPermissions()).isEmpty());
    }

    void theSignInControllerIsMadeAfresh() {
        kit::Registry::instance().lazyPut<LoginController>([] { return new LoginController; },
                                                           {.recreateAfterRemoval = true});
        // The first find() runs the factory. QPointer turns null by itself when the object is
        // destroyed, so it can be tested without touching freed memory.
        QPointer<LoginController> before = kit::Registry::instance().find<LoginController>();
        m_office->script("GET", "/pos/api/mobile/user-branches", Reply::status(401));
        send(APIType::get, "/pos/api/mobile/user-branches");
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::loginView);
        QTRY_VERIFY(before.isNull());
        // The registration survives the removal because of recreateAfterRemoval, so this find()
        // makes a new controller.
        QVERIFY(kit::Registry::instance().find<LoginController>() != nullptr);
    }

    // The first five rows are sign-in steps, where a 401 or 403 speaks of the credentials just
    // sent and not of the saved session. The last three use a watched path with statuses that do
    // not end a session.
    void repliesThatLeaveTheSessionAlone_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("wrong password") << "/api/v1/login" << 401;
        QTest::newRow("account stores") << "/api/v1/me" << 401;
        QTest::newRow("store sign-in") << "/pos/api/mobile/login-by-master" << 403;
        QTest::newRow("store login") << "/pos/api/mobile/login" << 401;
        QTest::newRow("slug check") << "/pos/api/mobile/check-store-slug" << 403;
        QTest::newRow("page expired") << "/pos/api/mobile/order-history" << 419;
        QTest::newRow("server error") << "/pos/api/mobile/order-history" << 500;
        QTest::newRow("not found") << "/pos/api/mobile/order-history" << 404;
    }

    void repliesThatLeaveTheSessionAlone() {
        QFETCH(QString, path);
        QFETCH(int, status);
        m_office->script("POST", path, Reply::status(status));
        QCOMPARE(send(APIType::post, path).statusCode(), status);
        // Nothing signals that a logout did not happen, so the test gives a late one time to run
        // before it looks.
        QTest::qWait(50);
        QVERIFY(sessionIntact());
    }

    // The same 401 on an ordinary call to a store path would log the user out; sent as multipart,
    // it reaches the caller and changes nothing.
    void multipartUploadsAreNotWatched() {
        m_office->script("POST", "/pos/api/mobile/product-save", Reply::status(401));
        QCOMPARE(send(APIType::multipart, "/pos/api/mobile/product-save", {.body = Json{{"name", "Tea"}}})
                     .statusCode(),
                 401);
        QTest::qWait(50);
        QVERIFY(sessionIntact());
    }

    // Unlike the other sign-in paths above, this one does end the session on a 401.
    void theSingleSignOnCallIsWatched() {
        m_office->script("POST", "/pos/api/mobile/sso-login", Reply::status(401));
        send(APIType::post, "/pos/api/mobile/sso-login");
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
    }

    // The caller just gets none and never sees the 401, yet the session still ends.
    void aRefusedDownloadEndsTheSession() {
        m_office->script("POST", "/pos/api/mobile/order-receipt-pdf", Reply::status(401));
        QVERIFY(!QCoro::waitFor(
            ApiClient::downloadFile(APIType::post, m_office->url("/pos/api/mobile/order-receipt-pdf"))));
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
    }

    void onTheSignInScreenItClearsButDoesNotNavigateAgain() {
        m_office->script("GET", "/pos/api/mobile/logout", Reply::status(401));
        send(APIType::get, "/pos/api/mobile/logout");
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});

        // The spy starts after the first logout has navigated, so it counts only what the second
        // one causes.
        QSignalSpy navigated(&kit::Navigator::instance(), &kit::Navigator::stackChanged);
        // A fresh token gives the second logout something to clear. Its disappearance shows that
        // the logout ran, which gives meaning to the zero navigations below.
        QCoro::waitFor(SharedPref::setSharedPreference(QStringLiteral("AuthToken"), QStringLiteral("again")));
        send(APIType::get, "/pos/api/mobile/logout");
        QTRY_COMPARE(QCoro::waitFor(SharedPref::getSharedPreference(QStringLiteral("AuthToken"))), QString());
        QTest::qWait(50);
        QCOMPARE(navigated.count(), 0);
        QCOMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
    }

    void repliesArrivingTogetherNavigateOnce() {
        m_office->script("GET", "/pos/api/mobile/report", Reply::status(403).held());
        QSignalSpy replacedAll(&kit::Navigator::instance(), &kit::Navigator::replacedAll);
        std::optional<ApiResult> first, second;
        // The returned tasks are dropped, but the calls start at once and go on by themselves,
        // writing to first and second when they end.
        store(first, ApiClient::request(APIType::get, m_office->url("/pos/api/mobile/report")));
        store(second, ApiClient::request(APIType::get, m_office->url("/pos/api/mobile/report")));
        // Both requests must be at the server before the release. Otherwise the first reply could
        // end the session before the second call was under way.
        QTRY_COMPARE(m_office->heldCount(), 2);
        m_office->releaseAll();
        QTRY_VERIFY(first && second);
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
        QTest::qWait(50);
        // The spy was made after startSession() had replaced the stack, so the count of 1 belongs
        // to the logout alone.
        QCOMPARE(replacedAll.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLoggingInterceptor)
#include "test_logging_interceptor.moc"
