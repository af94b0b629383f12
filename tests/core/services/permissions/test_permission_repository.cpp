/*
 * Runs PermissionRepository against a fake back office and checks the request it sends and the
 * permissions it builds from the reply. Each test scripts a reply through fetch(), which waits for
 * the coroutine and hands back its optional result. The replies cover roles that share a module,
 * loosely typed flags, malformed entries and failed calls. A reply that is a JSON object gives a
 * response even if it holds no rights; a failed or unreadable one gives none and one log line.
 */
#include "core/platform/secure/token_vault.h"
#include "core/services/permissions/permission_repository.h"
#include "core/utils/preferences/shared_pref.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

const QString permissionPath = QStringLiteral("/pos/api/mobile/mypermission");

// Bridges a coroutine to a plain variable: the result is written through the reference once the
// task ends, so that variable must outlive the wait.
QCoro::Task<void> store(std::optional<UserPermissionResponse> &into,
                        QCoro::Task<std::optional<UserPermissionResponse>> task) {
    into = co_await std::move(task);
}

// Builds one permission entry as the server sends it. view and add are Json so that a test can
// pass a number, text or boolean; grant(35, 0, "true") has can_view 0, can_add "true" and
// permission_id 350.
Json grant(int module, Json view, Json add = 0) {
    return Json{{"permission_id", module * 10},
                {"module_id", module},
                {"module_name", "M"},
                {"can_view", std::move(view)},
                {"can_add", std::move(add)},
                {"can_edit", 0},
                {"can_delete", 0}};
}

} // namespace

class TestPermissionRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;

    // The reply must be scripted before the call starts. waitFor blocks until store() has
    // finished, so its reference to the local response stays valid throughout.
    std::optional<UserPermissionResponse> fetch(const Reply &reply) {
        m_office->script("GET", permissionPath, reply);
        std::optional<UserPermissionResponse> response;
        QCoro::waitFor(store(response, PermissionRepository().fetchUserPermissions()));
        return response;
    }

    // Shorthand for a reply with a JSON body; failures that need another status or raw text use
    // the overload above.
    std::optional<UserPermissionResponse> fetch(const Json &body) { return fetch(Reply::json(body)); }

private slots:
    // Done once, before the first init(), so the vault is in place when a test stores its session.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        // Clears what the previous test left before a new office starts, so neither session data
        // nor scripted replies carry over.
        testing_support::resetKit();
        m_office = testing_support::startFakeBackOffice();
    }

    void cleanup() { m_office.reset(); }

    void theCallCarriesTheSession() {
        // Token and tenant have to be stored before the fetch, which turns them into request
        // headers.
        QCoro::waitFor(SharedPref::setSharedPreference(QStringLiteral("AuthToken"), QStringLiteral("tok")));
        QCoro::waitFor(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        fetch(Json{{"role_tabs_permissions", Json::array()}});
        const auto request = m_office->lastRequest(permissionPath);
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("GET"));
        QCOMPARE(request->header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request->header("x-tenant"), QByteArray("shop1"));
        // No language has been set since the reset, so this is the default.
        QCOMPARE(request->header("lang"), QByteArray("en"));
    }

    void twoRolesMergePerModule() {
        // Both roles grant module 35, one to view and the other to add, so it must come out once
        // with both rights; module 36 comes from the second role alone.
        const Json reply = {
            {"message", "ignored"},
            {"user", {{"admin_panel", "1"}}},
            {"role_tabs_permissions",
             Json::array({Json{{"role_id", 2},
                               {"role_name", "Cashier"},
                               {"permissions", Json::array({grant(35, 1)})}},
                          Json{{"role_id", "3"},
                               {"role_name", "Waiter"},
                               {"permissions", Json::array({grant(35, 0, "true"), grant(36, true)})}}})}};
        const auto response = fetch(reply);
        QVERIFY(response);
        QCOMPARE(response->permissions.size(), 2);
        const RoleTabPermission &orders = response->permissions[0];
        QCOMPARE(orders.moduleId, 35);
        QVERIFY(orders.canView);
        QVERIFY(orders.canAdd);
        QVERIFY(!orders.canEdit);
        // The merged entry keeps the id of the first role and lists both names.
        QCOMPARE(orders.roleId, 2);
        QCOMPARE(orders.roleName, QStringLiteral("Cashier, Waiter"));
        QCOMPARE(response->permissions[1].moduleId, 36);
        // The server sent this role id as the text "3".
        QCOMPARE(response->permissions[1].roleId, 3);
        QCOMPARE(response->roleIds, (QList<int>{2, 3}));
        QCOMPARE(response->roleNames, (QStringList{"Cashier", "Waiter"}));
        QCOMPARE(response->user->at("admin_panel"), Json("1"));
    }

    void rightsAreReadLeniently_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("granted");
        // The same values as in the test of parseBool, but sent through a whole reply, to show
        // that the repository reads flags by the same rules.
        QTest::newRow("number 1") << QByteArray("1") << true;
        QTest::newRow("text 1") << QByteArray("\"1\"") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("text TRUE with a blank") << QByteArray("\" TRUE\"") << true;
        QTest::newRow("number 2") << QByteArray("2") << true;
        QTest::newRow("number 0") << QByteArray("0") << false;
        QTest::newRow("text 0") << QByteArray("\"0\"") << false;
        QTest::newRow("no") << QByteArray("\"no\"") << false;
        QTest::newRow("yes") << QByteArray("\"yes\"") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }

    void rightsAreReadLeniently() {
        QFETCH(QByteArray, value);
        QFETCH(bool, granted);
        // The value is parsed as JSON first, so "\"1\"" arrives as text and "1" as a number.
        const auto response = fetch(
            Json{{"role_tabs_permissions",
                  Json::array(
                      {Json{{"role_id", 2},
                            {"permissions", Json::array({grant(35, Json::parse(value.toStdString()))})}}})}});
        // A module without the right is still listed; it merely has canView false.
        QCOMPARE(response->permissions.size(), 1);
        QCOMPARE(response->permissions[0].canView, granted);
    }

    void malformedPartsAreSkipped() {
        // Without module_id an entry cannot be assigned to a module, so it is dropped and not kept
        // as module 0.
        Json noModule = grant(0, 1);
        noModule.erase("module_id");
        // An unreadable role_id does not cost the entry its place: it takes id 4 from the role
        // that contains it.
        Json oddRole = grant(47, 1);
        oddRole["role_id"] = "x";
        // Of the four list elements 7 and "text" are skipped, the third yields module 47 alone and
        // the fourth yields module 67.
        const auto response = fetch(
            Json{{"user", "not an object"},
                 {"role_tabs_permissions",
                  Json::array(
                      {7, "text",
                       Json{{"role_id", 4},
                            {"role_name", "Chef"},
                            {"permissions", Json::array({noModule, 5, oddRole})}},
                       Json{{"role_id", 9}, {"role_name", "Owner"}, {"module_id", 67}, {"can_view", 1}}})}});
        QVERIFY(response);
        // A user that is not an object is left out without failing the rest of the reply.
        QVERIFY(!response->user);
        QCOMPARE(response->permissions.size(), 2);
        QCOMPARE(response->permissions[0].moduleId, 47);
        QCOMPARE(response->permissions[0].roleId, 4);
        QCOMPARE(response->permissions[0].roleName, QStringLiteral("Chef"));
        // An entry without "permissions" is itself one permission.
        QCOMPARE(response->permissions[1].moduleId, 67);
        QCOMPARE(response->permissions[1].roleId, 9);
        // Roles are collected from both forms of entry, in the order of the list.
        QCOMPARE(response->roleIds, (QList<int>{4, 9}));
    }

    void aReplyWithoutRolesHasNoRights() {
        // A role list of the wrong kind counts as empty, which differs from a failed call: the
        // response itself exists.
        const auto response = fetch(Json{{"message", "none"}, {"role_tabs_permissions", "none"}});
        QVERIFY(response);
        QVERIFY(response->permissions.isEmpty());
        QVERIFY(!response->user);
    }

    void failuresGiveNoneWithOneLogLine_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logged");
        // A bad status logs the body as received.
        QTest::newRow("server error")
            << 500 << QByteArray("{\"message\":\"boom\"}")
            << QStringLiteral("❌ Failed to fetch permissions: {\"message\":\"boom\"}");
        // Valid JSON, but not an object, so it fails like text that is no JSON at all. Only the
        // start of the line is compared here.
        QTest::newRow("a list") << 200 << QByteArray("[1,2]")
                                << QStringLiteral("❌ Error in PermissionRepository.fetchUserPermissions: ");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>")
                                  << QStringLiteral("❌ Error in PermissionRepository.fetchUserPermissions: ");
    }

    void failuresGiveNoneWithOneLogLine() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, logged);
        // Must exist before the fetch, or the line would be written before anything captures it.
        testing_support::LogCapture log;
        QVERIFY(!fetch(Reply::text(body, "application/json", status)));
        // Counting the marked lines ensures that a failure is not reported a second time by
        // another layer.
        QCOMPARE(log.lines().filter(QStringLiteral("❌")).size(), 1);
        QVERIFY(log.contains(logged));
    }
};

QTEST_GUILESS_MAIN(TestPermissionRepository)
#include "test_permission_repository.moc"
