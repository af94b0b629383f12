/*
 * Ends a fully populated store session in each way SessionService offers and compares what remains
 * with exact lists of keys, so a key wrongly kept fails as surely as one wrongly dropped. init
 * empties the stores, installs a counting sign-out hook and then builds the session; the test ends
 * it and examines preferences, box, tables and route stack. The hook records the token it can
 * still see, which shows whether it ran before the clearing. The store-wide endings share one
 * check that the unsent sale outlives them.
 */
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/currency_service.h"
#include "core/services/session_service.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/controller.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QPointer>
#include <QtTest>

#include <algorithm>

using testing_support::awaitTask;

namespace {

// Stands in for a screen's controller in the registry. Being a QObject, it can be watched through
// a QPointer that turns null once it is deleted.
class LoginController : public kit::Controller {
    Q_OBJECT
};

// Sorts so that comparisons do not depend on the store's own order. Expected lists must follow
// byte order, which puts "IsLoggedIn" ahead of the lower-case keys.
std::vector<std::string> sortedKeys(const JsonFileStore &store) {
    auto names = store.keys();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Every way a session ends, through the one service: what each leaves in the preferences, the box and
// the tables, that unsent offline sales survive with their tenant, and where the route stack ends.
class TestSessionService : public QObject {
    Q_OBJECT

    int m_storeSignOuts = 0;
    // Filled by the hook and not reset between tests, so it means something only where
    // m_storeSignOuts shows that the hook ran.
    QString m_tokenAtStoreSignOut;

    static kit::Navigator &navigator() { return kit::Navigator::instance(); }

    // A store session of the account "acct" in shop1, in Arabic, on the dashboard's history screen,
    // with a cached staff list and one sale still waiting for the back office.
    void startSession() {
        // The account token and the store token are separate values, because the endings differ in
        // which of them they drop.
        awaitTask(SharedPref::setMasterToken(QStringLiteral("Bearer acct-token")));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, QStringLiteral("store-token")));
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        awaitTask(SharedPref::setStoreCount(3));
        awaitTask(SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, true));
        // The currency must differ from the KWD that the tests expect afterwards, or a missing
        // reset would go unnoticed.
        QCOMPARE(awaitTask(CurrencyService::applyCurrency(json_fields::Json("USD"))), QStringLiteral("USD"));
        AppStorage::preferences().setValue("master_user_info", R"({"id":3})");
        // These two box entries have opposite fates: the language outlives the endings that clear
        // the store, the printer address does not.
        AppStorage::box().setValue("current_locale", "ar");
        AppStorage::box().setValue("thermal_printer_address", "127.0.0.1");
        auto &db = DatabaseHelper::instance();
        awaitTask(db.saveStaffList({SqlRow{{"id", 1}, {"username", "sara"}}}));
        awaitTask(db.insertOfflineOrder(SqlRow{{"action_type", "place_order"},
                                               {"cart_snapshot", "[]"},
                                               {"status", "pending"},
                                               {"created_at", "2026-01-01T10:00:00Z"}}));
        // Arabic is made the active language, so finding en_US later proves that the translator
        // was really switched back.
        kit::Translator::instance().install(
            {{QStringLiteral("en_US"), {{QStringLiteral("k"), QStringLiteral("en")}}},
             {QStringLiteral("ar_SA"), {{QStringLiteral("k"), QStringLiteral("ar")}}}},
            QStringLiteral("ar_SA"));
        navigator().setRoutes({{AppRoutes::loginView, QUrl(QStringLiteral("qrc:/login.qml")), {}},
                               {AppRoutes::storeSelection, QUrl(QStringLiteral("qrc:/stores.qml")), {}},
                               {AppRoutes::dashboard, QUrl(QStringLiteral("qrc:/dashboard.qml")), {}},
                               {QStringLiteral("/history"), QUrl(QStringLiteral("qrc:/history.qml")), {}}});
        // Routes have to be registered before they are navigated to. The stack ends two deep, so a
        // single remaining entry shows that it was replaced and not merely popped or pushed onto.
        navigator().replaceAll(AppRoutes::dashboard);
        navigator().push(QStringLiteral("/history"));
    }

    // The staff list must be gone while the order stays, so this tells selective clearing from no
    // clearing at all. The queue's tenant has a key of its own because leaving the store removes
    // tenant_slug, and the sale must still be tied to shop1.
    void verifyUnsentSaleKept() {
        auto &db = DatabaseHelper::instance();
        QCOMPARE(awaitTask(db.getPendingOfflineOrders()).size(), size_t(1));
        QVERIFY(awaitTask(db.getStaffList()).empty());
        QCOMPARE(awaitTask(SharedPref::getOfflineQueueTenant()), std::optional<QString>("shop1"));
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        testing_support::resetKit();
        auto &db = DatabaseHelper::instance();
        // Leftover orders are removed explicitly, since the check for exactly one pending sale
        // would otherwise count those of earlier tests.
        awaitTask(db.clearOfflineOrders());
        awaitTask(db.clearAllTables());
        AppStorage::preferences().clearExcept();
        AppStorage::box().clearExcept();
        m_storeSignOuts = 0;
        // The hook reads the token from storage while it runs, so an ending that cleared first
        // would record an empty one. The closure holds this, and a coroutine lambda does not copy
        // its captures into the task, so the closure must stay alive until the task finishes.
        SessionService::setStoreSignOut([this]() -> QCoro::Task<void> {
            ++m_storeSignOuts;
            m_tokenAtStoreSignOut = co_await SharedPref::getSharedPreference(SharedPref::authTokenKey);
        });
        startSession();
    }

    // Takes the hook away after each test because it points to this object.
    void cleanup() { SessionService::setStoreSignOut({}); }

    void signOutLeavesOnlyTheTenantAndTheLanguage() {
        kit::Registry::instance().lazyPut<LoginController>([] { return new LoginController; },
                                                           {.recreateAfterRemoval = true});
        // find creates the lazily registered controller, so there is a live instance for the
        // sign-out to remove.
        QPointer<LoginController> before = kit::Registry::instance().find<LoginController>();

        awaitTask(SessionService::signOut());

        QCOMPARE(m_storeSignOuts, 1);
        QCOMPARE(m_tokenAtStoreSignOut, QStringLiteral("store-token"));
        // IsLoggedIn stays as a key but is set to false, while both tokens, the account data and
        // the store count are gone.
        QCOMPARE(sortedKeys(AppStorage::preferences()),
                 (std::vector<std::string>{"IsLoggedIn", "offline_queue_tenant", "tenant_slug"}));
        QCOMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{"current_locale"});
        verifyUnsentSaleKept();
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
        // Deletion may come in a later turn of the event loop, hence the retrying check. Asking
        // again must then build a new controller, which recreateAfterRemoval allows; without it
        // the sign-in screen could be left with none.
        QTRY_VERIFY(before.isNull());
        QVERIFY(kit::Registry::instance().find<LoginController>() != nullptr);
    }

    // In contrast to signOut, the account token, account data and store count remain, so another
    // store can be chosen without signing in again. The chosen tenant is dropped and the stack
    // ends on the store selection.
    void leavingTheStoreKeepsTheAccount() {
        awaitTask(SessionService::leaveStore());

        QCOMPARE(m_storeSignOuts, 1);
        QCOMPARE(m_tokenAtStoreSignOut, QStringLiteral("store-token"));
        QCOMPARE(sortedKeys(AppStorage::preferences()),
                 (std::vector<std::string>{"IsLoggedIn", "master_token", "master_user_info",
                                           "offline_queue_tenant", "store_count"}));
        QCOMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QStringLiteral("Bearer acct-token"));
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{"current_locale"});
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
        verifyUnsentSaleKept();
        QCOMPARE(navigator().stack(), QStringList{AppRoutes::storeSelection});
    }

    // The sign-out hook is not called here, unlike in the two endings above. The saved language
    // stays "ar" even though the running translator goes back to en_US. The route is checked with
    // retries because the navigation may follow after the task has ended.
    void anExpiredStoreSessionReturnsToSignIn() {
        awaitTask(SessionService::expireStoreSession());

        QCOMPARE(m_storeSignOuts, 0);
        QCOMPARE(sortedKeys(AppStorage::preferences()),
                 (std::vector<std::string>{"IsLoggedIn", "offline_queue_tenant", "tenant_slug"}));
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{"current_locale"});
        QCOMPARE(AppStorage::box().string("current_locale"), std::optional<QString>("ar"));
        QCOMPARE(kit::Translator::instance().language(), QStringLiteral("en_US"));
        verifyUnsentSaleKept();
        QTRY_COMPARE(navigator().stack(), QStringList{AppRoutes::loginView});
    }

    void anExpiredStoreSessionOnTheSignInScreenDoesNotNavigateAgain() {
        navigator().replaceAll(AppRoutes::loginView);
        const auto depth = navigator().stack().size();
        awaitTask(SessionService::expireStoreSession());
        // Gives a delayed navigation time to happen; checking at once could pass before an
        // unwanted second sign-in screen had been pushed.
        QTest::qWait(20);
        QCOMPARE(navigator().stack().size(), depth);
        QCOMPARE(navigator().currentRoute(), AppRoutes::loginView);
    }

    void anExpiredAccountSessionDropsOnlyTheAccountToken_data() {
        QTest::addColumn<bool>("screenStillThere");
        QTest::newRow("screen there") << true;
        QTest::newRow("screen gone meanwhile") << false;
    }

    void anExpiredAccountSessionDropsOnlyTheAccountToken() {
        QFETCH(bool, screenStillThere);
        navigator().replaceAll(AppRoutes::storeSelection);
        int asked = 0;
        // The callback is asked exactly once, and its answer governs just the navigation: the
        // account token is dropped either way, and the store token is kept either way. If the
        // screen has gone, the stack is left on the store selection.
        awaitTask(SessionService::expireAccountSession([&] {
            ++asked;
            return screenStillThere;
        }));
        QCOMPARE(asked, 1);
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
        QCOMPARE(awaitTask(SharedPref::getSharedPreference(SharedPref::authTokenKey)),
                 QStringLiteral("store-token"));
        QCOMPARE(navigator().stack(),
                 QStringList{screenStillThere ? AppRoutes::loginView : AppRoutes::storeSelection});
    }

    void theSignInScreenClearsEverythingButUnsentSales() {
        awaitTask(SessionService::clearForSignIn(QStringLiteral("Permission clear error: ")));

        QCOMPARE(m_storeSignOuts, 0);
        // IsLoggedIn is absent here, not false as after signOut, and the store sign-out hook is
        // not run.
        QCOMPARE(sortedKeys(AppStorage::preferences()),
                 (std::vector<std::string>{"offline_queue_tenant", "tenant_slug"}));
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{"current_locale"});
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
        verifyUnsentSaleKept();
        // The sign-in screen stays where it is.
        QCOMPARE(navigator().stack(), (QStringList{AppRoutes::dashboard, QStringLiteral("/history")}));
    }
};

QTEST_GUILESS_MAIN(TestSessionService)
#include "test_session_service.moc"
