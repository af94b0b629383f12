/*
 * Drives PermissionService against a scripted back office and the app's own box, preferences and
 * database, and checks which modules, tabs and filters it opens. Tests start from emptied stores;
 * a helper queues one JSON reply, runs the fetch to its end and returns the service's verdict,
 * after which the test asks the service or looks at what was stored. The cache tests build a
 * second service on the same stores, so whatever it knows must have come from there. The admin
 * flag is kept apart from the module rows, and once rows are loaded the product tabs need both.
 */
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/permission_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

const QString permissionPath = QStringLiteral("/pos/api/mobile/mypermission");

// One module's rights as the back office writes them: "v" view, "a" add, "e" edit, "d" delete.
Json grant(int module, const char *rights, int role = 2, const char *roleName = "Cashier") {
    // Each letter is looked up on its own, so order does not matter, and a missing letter becomes
    // an explicit 0 rather than an absent key: "va" gives can_view 1, can_add 1, can_edit 0 and
    // can_delete 0.
    const std::string given(rights);
    auto has = [&](char right) { return given.find(right) != std::string::npos ? 1 : 0; };
    return Json{{"permission_id", module * 10}, {"role_id", role},         {"role_name", roleName},
                {"module_id", module},          {"module_name", "Module"}, {"can_view", has('v')},
                {"can_add", has('a')},          {"can_edit", has('e')},    {"can_delete", has('d')}};
}

// Wraps the rows in a single role tab. The default user carries no admin_panel, so a fetch of this
// reply leaves the admin flag as it was.
Json reply(const Json &grants, const Json &user = Json{{"id", 7}}) {
    return Json{{"user", user},
                {"role_tabs_permissions", Json::array({Json{{"role_id", 2}, {"permissions", grants}}})}};
}

} // namespace

class TestPermissionService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<PermissionService> m_service;

    // The reply has to be queued before the request goes out. waitFor spins the event loop until
    // the coroutine ends, so the result and the service's state can be checked straight after the
    // call.
    bool fetch(const Json &body) {
        m_office->script("GET", permissionPath, Reply::json(body));
        return QCoro::waitFor(m_service->fetchRemotePermissions());
    }

    // Loads rights described as "module:rights" pairs.
    void loadRights(const QStringList &rights, int adminAccess = 0) {
        Json grants = Json::array();
        // "69:va" splits at the colon into module 69 and rights "va". The temporary byte array
        // lives until the end of the statement, long enough for grant to copy the letters.
        for (const QString &entry : rights)
            grants.push_back(grant(entry.section(QLatin1Char(':'), 0, 0).toInt(),
                                   entry.section(QLatin1Char(':'), 1).toLatin1().constData()));
        // A failure here leaves this helper but not the calling test, which runs on and then
        // reports its own mismatches too.
        QVERIFY(fetch(reply(grants)));
        QCoro::waitFor(m_service->setAdminAccess(adminAccess));
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        // The stores are emptied before the service is built, so rights or an admin flag saved by
        // an earlier test cannot reach the new one.
        testing_support::resetKit();
        m_office = testing_support::startFakeBackOffice();
        AppStorage::preferences().clearExcept();
        AppStorage::box().clearExcept();
        QCoro::waitFor(DatabaseHelper::instance().clearUserPermissions());
        m_service = std::make_unique<PermissionService>();
    }

    void cleanup() {
        // The service goes first, so it never outlives the back office it talks to.
        m_service.reset();
        m_office.reset();
    }

    // With no rows loaded the service is permissive, except that products and categories stay shut
    // until the admin flag is 1. Setting the flag opens them without any rows and also saves it as
    // the text "1", which later services read back.
    void beforeAnyLoadEverythingButTheAdminModulesIsAllowed() {
        QVERIFY(!m_service->isLoaded());
        QVERIFY(m_service->canViewReport());
        QVERIFY(m_service->canRefundOrder());
        QVERIFY(m_service->isTabIndexAllowed(11));
        QVERIFY(!m_service->canManageProduct());
        QVERIFY(!m_service->canAddCategory());
        QVERIFY(!m_service->hasPermission(PermissionService::Product));
        QCoro::waitFor(m_service->setAdminAccess(1));
        QVERIFY(m_service->canManageProduct());
        QVERIFY(m_service->canDeleteCategory());
        QCOMPARE(AppStorage::preferences().string("admin_panel"),
                 std::optional<QString>(QStringLiteral("1")));
    }

    // After a load, a module without a row is denied: 36 is absent, so order history is closed.
    // Module 47 has a row with add but no view, and that opens neither the report nor adding.
    void rowsDecideOnceLoaded() {
        loadRights({"35:v", "47:a"});
        QVERIFY(m_service->isLoaded());
        QVERIFY(m_service->canViewPosOrder());
        QVERIFY(!m_service->canAdd(35));
        QVERIFY(!m_service->canViewOrderHistory());
        // Add without view is no add.
        QVERIFY(!m_service->canViewReport());
        QVERIFY(!m_service->canAdd(47));
        QCOMPARE(m_service->roleId(), 2);
        QCOMPARE(m_service->roleName(), QStringLiteral("Cashier"));
    }

    void tabs_data() {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<int>("adminAccess");
        QTest::addColumn<QList<int>>("allowedTabs");
        QTest::addColumn<int>("firstTab");
        // Tab 12 is open in every row here, whatever the rights. Tab 5 opens for module 35 as well
        // as for module 36, so both of the first two rows list it.
        QTest::newRow("orders only") << QStringList{"35:v"} << 0 << QList<int>{0, 5, 12} << 0;
        QTest::newRow("history only") << QStringList{"36:v"} << 0 << QList<int>{1, 5, 12} << 1;
        QTest::newRow("reports and archive") << QStringList{"47:v", "41:v"} << 0 << QList<int>{2, 3, 12} << 2;
        QTest::newRow("event reports") << QStringList{"56:v"} << 0 << QList<int>{4, 12} << 4;
        QTest::newRow("tables only") << QStringList{"67:v"} << 0 << QList<int>{11, 12} << 11;
        // The three module 69 rows separate the conditions: view and add with the admin flag open
        // 6, 7 and 10; without the flag all three close; with the flag but no add only 7 drops
        // out.
        QTest::newRow("products as admin") << QStringList{"69:va"} << 1 << QList<int>{6, 7, 10, 12} << 6;
        QTest::newRow("products without admin") << QStringList{"69:va"} << 0 << QList<int>{12} << 0;
        QTest::newRow("products, view only") << QStringList{"69:v"} << 1 << QList<int>{6, 10, 12} << 6;
        QTest::newRow("categories as admin") << QStringList{"68:va"} << 1 << QList<int>{8, 9, 12} << 8;
        // The first tab follows tab order, not the order of the grants: 67 comes first in the
        // list, yet the answer is 6 rather than 11.
        QTest::newRow("products before tables")
            << QStringList{"67:v", "69:v", "68:v"} << 1 << QList<int>{6, 8, 10, 11, 12} << 6;
        // When nothing but tab 12 is open the first tab is reported as 0, although tab 0 itself is
        // not allowed. Callers therefore cannot take the result as proof of access.
        QTest::newRow("none of the tabs' modules") << QStringList{"38:v"} << 1 << QList<int>{12} << 0;
    }

    void tabs() {
        QFETCH(QStringList, rights);
        QFETCH(int, adminAccess);
        QFETCH(QList<int>, allowedTabs);
        QFETCH(int, firstTab);
        loadRights(rights, adminAccess);
        QList<int> allowed;
        // Tabs are collected in ascending order and compared as whole lists, so the expected lists
        // must be ascending too, and a tab that opens by mistake fails the row just like a missing
        // one.
        for (int tab = 0; tab <= 12; ++tab) {
            if (m_service->isTabIndexAllowed(tab))
                allowed.append(tab);
        }
        QCOMPARE(allowed, allowedTabs);
        QCOMPARE(m_service->getFirstAllowedTabIndex(), firstTab);
    }

    // Both lists are compared with their order. They share "today" and "weekly" and differ in the
    // name of the free range: "range" for reports, "custom_datetime" for event reports.
    void reportFiltersFollowTheirModules() {
        loadRights({"52:v", "54:v", "61:v", "64:v"});
        QCOMPARE(m_service->getAllowedReportFilters(), (QStringList{"today", "weekly", "range"}));
        QCOMPARE(m_service->getAllowedEventReportFilters(),
                 (QStringList{"today", "weekly", "custom_datetime"}));
    }

    void adminPanelFlag_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("flag");
        // The values are JSON source text, so the inner quotes matter: "\"1\"" parses to a string
        // and "1" to a number. Text is matched without regard to case or surrounding blanks, and
        // the test is for one or true, not for being non-zero, so 2 gives 0.
        QTest::newRow("text 1") << QByteArray("\"1\"") << 1;
        QTest::newRow("number 1") << QByteArray("1") << 1;
        QTest::newRow("number 1.0") << QByteArray("1.0") << 1;
        QTest::newRow("true") << QByteArray("true") << 1;
        QTest::newRow("text TRUE") << QByteArray("\" TRUE \"") << 1;
        QTest::newRow("text 0") << QByteArray("\"0\"") << 0;
        QTest::newRow("number 2") << QByteArray("2") << 0;
        QTest::newRow("yes") << QByteArray("\"yes\"") << 0;
        QTest::newRow("false") << QByteArray("false") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
    }

    void adminPanelFlag() {
        QFETCH(QByteArray, value);
        QFETCH(int, flag);
        const Json parsed = Json::parse(value.toStdString());
        QCOMPARE(PermissionService::parseAdminPanelFlag(parsed), flag);
        // A null flag inside a user means no change rather than 0, so it cannot go through the
        // fetch check below; aUserWithoutTheFlagLeavesIt covers it.
        if (parsed.is_null())
            return;
        // Starting from the opposite value forces the fetch to change something. With flag 1 the
        // service begins at 0, so a fetch that ignored admin_panel would fail.
        QCoro::waitFor(m_service->setAdminAccess(1 - flag));
        QVERIFY(fetch(reply(Json::array({grant(35, "v")}), Json{{"admin_panel", parsed}})));
        QCOMPARE(m_service->adminAccess(), flag);
    }

    // A missing admin_panel and a null one both keep the earlier value, so a reply that says
    // nothing about the flag does not take admin access away.
    void aUserWithoutTheFlagLeavesIt() {
        QCoro::waitFor(m_service->setAdminAccess(1));
        QVERIFY(fetch(reply(Json::array({grant(35, "v")}), Json{{"id", 7}})));
        QCOMPARE(m_service->adminAccess(), 1);
        QVERIFY(fetch(reply(Json::array({grant(35, "v")}), Json{{"admin_panel", nullptr}})));
        QCOMPARE(m_service->adminAccess(), 1);
    }

    void aFailedOrEmptyFetchKeepsTheRights() {
        loadRights({"35:v"});
        // A server error and a successful reply with no rows are both reported as failure, and
        // neither replaces the loaded rights. The last check shows that the fetching state is
        // released after failures.
        m_office->script("GET", permissionPath, Reply::status(500));
        QVERIFY(!QCoro::waitFor(m_service->fetchRemotePermissions()));
        QVERIFY(!fetch(reply(Json::array())));
        QVERIFY(m_service->isLoaded());
        QVERIFY(m_service->canViewPosOrder());
        QVERIFY(!m_service->canViewReport());
        QVERIFY(!m_service->isFetching());
    }

    // A dropped connection must not count as a load, since a loaded service without rows would
    // deny reports instead of allowing them.
    void aFailedFetchLeavesAnUnloadedServiceOpen() {
        m_office->script("GET", permissionPath, Reply::dropped());
        QVERIFY(!QCoro::waitFor(m_service->fetchRemotePermissions()));
        QVERIFY(!m_service->isLoaded());
        QVERIFY(m_service->canViewReport());
    }

    void fetchedRightsAreCachedAndReloaded() {
        // Module 35 appears once per role. The rows merge by module with rights added together:
        // view from role 2 and add from role 3 give one row with both, so three grants become two
        // cached rows. All grants sit under the first tab; the second supplies just its role.
        const Json grants = Json::array(
            {grant(35, "v", 2, "Cashier"), grant(35, "a", 3, "Waiter"), grant(47, "v", 3, "Waiter")});
        m_office->script(
            "GET", permissionPath,
            Reply::json(
                Json{{"role_tabs_permissions",
                      Json::array({Json{{"role_id", 2}, {"role_name", "Cashier"}, {"permissions", grants}},
                                   Json{{"role_id", 3}, {"role_name", "Waiter"}}})}}));
        QVERIFY(QCoro::waitFor(m_service->fetchRemotePermissions()));
        QCOMPARE(m_service->roleNames(), (QStringList{"Cashier", "Waiter"}));
        QCOMPARE(m_service->roleIds(), (QList<int>{2, 3}));
        QCOMPARE(m_service->roleName(), QStringLiteral("Cashier, Waiter"));

        const Json cached =
            Json::parse(AppStorage::box().string(PermissionService::cacheKey).value().toStdString());
        QCOMPARE(cached.size(), std::size_t(2));
        QCOMPARE(cached[0]["module_id"], Json(35));
        QCOMPARE(cached[0]["can_view"], Json(1));
        QCOMPARE(cached[0]["can_add"], Json(1));
        QCOMPARE(cached[0]["role_name"], Json("Cashier, Waiter"));
        QCOMPARE(QCoro::waitFor(DatabaseHelper::instance().getUserPermissions()).size(), 2);

        PermissionService fromBox;
        QCoro::waitFor(fromBox.loadLocalPermissions());
        QVERIFY(fromBox.isLoaded());
        QVERIFY(fromBox.canAdd(35));
        QVERIFY(fromBox.canViewReport());
        QVERIFY(!fromBox.canViewOrderHistory());
        QCOMPARE(fromBox.roleNames(), (QStringList{"Cashier", "Waiter"}));
        QCOMPARE(fromBox.roleId(), 2);

        // With the box entry gone, the database table is the one remaining source, which proves
        // that it holds the merged rights and joined names as well.
        AppStorage::box().remove(PermissionService::cacheKey);
        PermissionService fromDatabase;
        QCoro::waitFor(fromDatabase.loadLocalPermissions());
        QVERIFY(fromDatabase.isLoaded());
        QVERIFY(fromDatabase.canAdd(35));
        QCOMPARE(fromDatabase.roleName(), QStringLiteral("Cashier, Waiter"));
    }

    void anUnreadableBoxEntryFallsBackToTheDatabase() {
        loadRights({"36:v"});
        // Overwrites just the box copy. The parse error must not escape or leave the service
        // unloaded, because the table still holds the row for module 36.
        AppStorage::box().setValue(PermissionService::cacheKey, "{not json");
        PermissionService reloaded;
        QCoro::waitFor(reloaded.loadLocalPermissions());
        QVERIFY(reloaded.canViewOrderHistory());
        QVERIFY(!reloaded.canViewPosOrder());
    }

    void theLocalLoadReadsTheSavedFlagUntilOneIsSet() {
        AppStorage::preferences().setValue("admin_panel", "1");
        QCoro::waitFor(m_service->loadLocalPermissions());
        QCOMPARE(m_service->adminAccess(), 1);

        // A flag set on the service wins over the stored one. The preference is changed behind its
        // back after setAdminAccess, and the local load must not bring the 1 back.
        PermissionService later;
        QCoro::waitFor(later.setAdminAccess(0));
        AppStorage::preferences().setValue("admin_panel", "1");
        QCoro::waitFor(later.loadLocalPermissions());
        QCOMPARE(later.adminAccess(), 0);
    }

    void clearingReturnsToTheOpenState() {
        loadRights({"35:v"}, 1);
        // The spy is attached after the rights are loaded, so signals from that load are not
        // counted. At least one is required rather than an exact number.
        QSignalSpy changed(m_service.get(), &PermissionService::permissionsChanged);
        QCoro::waitFor(m_service->clearPermissions());
        QVERIFY(changed.count() >= 1);
        QVERIFY(!m_service->isLoaded());
        QVERIFY(m_service->canViewReport());
        QVERIFY(!m_service->canManageProduct());
        QCOMPARE(m_service->roleId(), 0);
        QVERIFY(m_service->roleNames().isEmpty());
        QVERIFY(!AppStorage::box().contains(PermissionService::cacheKey));
        QVERIFY(QCoro::waitFor(DatabaseHelper::instance().getUserPermissions()).isEmpty());
        // The flag is written back as "0" rather than removed, so a service started later reads a
        // definite no.
        QCOMPARE(AppStorage::preferences().string("admin_panel"),
                 std::optional<QString>(QStringLiteral("0")));
    }

    // The first load leaves module 35 in the local stores, while the back office now grants 36.
    // The fresh answer replaces the cached rows instead of being merged with them.
    void loadAndSyncPrefersTheBackOfficesAnswer() {
        loadRights({"35:v"});
        PermissionService next;
        m_office->script("GET", permissionPath, Reply::json(reply(Json::array({grant(36, "v")}))));
        QCoro::waitFor(next.loadAndSyncPermissions());
        QVERIFY(next.canViewOrderHistory());
        QVERIFY(!next.canViewPosOrder());
    }
};

QTEST_GUILESS_MAIN(TestPermissionService)
#include "test_permission_service.moc"
