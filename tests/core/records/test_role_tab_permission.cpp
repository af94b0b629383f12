/*
 * Checks one module's rights for one role: reading loosely typed flags, falling back to the role
 * of the enclosing entry, the round trip through toJson and fromMap, and merging the rights of two
 * roles. The merge is what lets a user with several roles hold one permission per module.
 */
#include "core/records/role_tab_permission.h"

#include <QtTest>

using json_fields::Json;

class TestRoleTabPermission : public QObject {
    Q_OBJECT

private slots:
    void rightsReadTrueOnlyForOneOrTrue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("text 1") << R"("1")" << true;
        QTest::newRow("boolean") << "true" << true;
        // Blanks are trimmed and case is ignored before the text is compared.
        QTest::newRow("TRUE with a space") << R"(" TRUE")" << true;
        // The number 2 grants the right just as 1 does, yet the text "yes" does not.
        QTest::newRow("number 2") << "2" << true;
        QTest::newRow("number 0") << "0" << false;
        QTest::newRow("text 0") << R"("0")" << false;
        QTest::newRow("no") << R"("no")" << false;
        QTest::newRow("yes") << R"("yes")" << false;
        QTest::newRow("null") << "null" << false;
    }

    void rightsReadTrueOnlyForOneOrTrue() {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        QCOMPARE(RoleTabPermission::parseBool(*json_fields::parse(value)), expected);
    }

    void theRoleOfTheEntryStandsInForAMissingOrBadOne() {
        // The last two arguments are only the fallback; the entry's own role_id and role_name come
        // first.
        const auto own = RoleTabPermission::fromJson(
            Json{{"role_id", "5"}, {"role_name", "Chef"}, {"module_id", 35}}, 2, "Cashier");
        QCOMPARE(own.roleId, 5);
        QCOMPARE(own.roleName, QStringLiteral("Chef"));
        const auto bad =
            RoleTabPermission::fromJson(Json{{"role_id", "x"}, {"module_id", "35"}}, 2, "Cashier");
        // The id falls back because "x" is no number, the name because its key is missing.
        QCOMPARE(bad.roleId, 2);
        QCOMPARE(bad.roleName, QStringLiteral("Cashier"));
        QCOMPARE(bad.moduleId, 35);
        QCOMPARE(RoleTabPermission::fromJson(Json{{"module_id", "abc"}}).moduleId, 0);
    }

    void theMapFormRoundTrips() {
        RoleTabPermission permission{7, 2, "Cashier", 35, "Orders", true, false, true, false};
        // The rights go out as 1 and 0, and fromMap has to turn them back into the same booleans.
        const Json map = permission.toJson();
        QCOMPARE(QString::fromStdString(map.dump()),
                 QStringLiteral(
                     R"({"permission_id":7,"role_id":2,"role_name":"Cashier","module_id":35,)"
                     R"("module_name":"Orders","can_view":1,"can_add":0,"can_edit":1,"can_delete":0})"));
        QCOMPARE(RoleTabPermission::fromMap(map), permission);
    }

    void mergingOrsTheRightsAndJoinsTheRoles() {
        const RoleTabPermission cashier{0, 2, "Cashier", 35, "  ", true, false, false, false};
        const RoleTabPermission waiter{9, 3, "Waiter", 35, "Orders", false, true, false, false};
        const RoleTabPermission merged = cashier.merge(waiter);
        // The left side wins where it has a value: role id 2 stays, but permission id 0 and the
        // blank module name are filled from waiter. The outer parentheses keep the macro from
        // splitting at the commas inside the braces.
        QCOMPARE(merged,
                 (RoleTabPermission{9, 2, "Cashier, Waiter", 35, "Orders", true, true, false, false}));
        // A name already present is not added again, and an empty one leaves no stray comma in
        // front of the other.
        QCOMPARE(cashier.merge(cashier).roleName, QStringLiteral("Cashier"));
        QCOMPARE((RoleTabPermission{}).merge(waiter).roleName, QStringLiteral("Waiter"));
    }
};

QTEST_GUILESS_MAIN(TestRoleTabPermission)
#include "test_role_tab_permission.moc"
