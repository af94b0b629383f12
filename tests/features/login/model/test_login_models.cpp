/*
 * Checks how the login models read loosely typed JSON and what they write back. Replies may carry
 * numbers as text, stray list entries or nulls, and the tests fix which of these are converted,
 * skipped or read as unset. The checks run from raw JSON through fromJson to the model's fields,
 * and for stores and users on through toJson. No state is shared between the tests.
 */
#include "features/login/model/master_login_result.h"
#include "features/login/model/master_user_model.h"
#include "features/login/model/store_model.h"

#include <QtTest>

using Json = StoreModel::Json;

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestLoginModels : public QObject {
    Q_OBJECT

private slots:
    // Dashes and underscores split the slug into words, and only the first letter of each word is
    // raised. A doubled separator still gives one blank, and "bURGER-hQ" becomes "BURGER HQ"
    // because the other letters are left as they are.
    void displayNameFromTheSlug_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("name");
        QTest::newRow("dashes and underscores") << "my-cafe_shop"
                                                << "My Cafe Shop";
        QTest::newRow("one word") << "abc"
                                  << "Abc";
        QTest::newRow("doubled separator") << "main--kitchen"
                                           << "Main Kitchen";
        QTest::newRow("rest unchanged") << "bURGER-hQ"
                                        << "BURGER HQ";
        QTest::newRow("empty") << ""
                               << "Store";
    }

    void displayNameFromTheSlug() {
        QFETCH(QString, slug);
        QFETCH(QString, name);
        QCOMPARE(StoreModel::_formatDisplayName(slug), name);
    }

    void storeWithoutNameOrSlug() {
        // The blanks around the slug must go before the name is made from it, or they would end up
        // in the name as well.
        auto store = StoreModel::fromJson(Json::parse(R"({"slug": "  main-branch  "})"));
        QCOMPARE(store.slug, QStringLiteral("main-branch"));
        QCOMPARE(store.name, QStringLiteral("Main Branch"));
        store = StoreModel::fromJson(Json::object());
        QCOMPARE(store.slug, QString());
        QCOMPARE(store.name, QStringLiteral("Store"));
        QVERIFY(store.plans.isEmpty());
        // A number given as the name is kept as its text, and it wins over a name made from the
        // slug.
        QCOMPARE(StoreModel::fromJson(Json::parse(R"({"name": 12, "slug": 7})")).name, QStringLiteral("12"));
    }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected"); // -1 stands for none
        QTest::newRow("text 1") << R"({"status": "1"})" << qint64(1);
        QTest::newRow("decimal 1.0") << R"({"status": 1.0})" << qint64(1);
        QTest::newRow("decimal truncated") << R"({"status": 2.9})" << qint64(2);
        QTest::newRow("letters") << R"({"status": "active"})" << qint64(-1);
        // Text must be a whole number to count, so "1.5" gives none although the JSON number 2.9
        // is cut to 2.
        QTest::newRow("decimal text") << R"({"status": "1.5"})" << qint64(-1);
        QTest::newRow("boolean") << R"({"status": true})" << qint64(-1);
        // 1e300 lies far outside the range of qint64 and has no meaningful conversion, so it must
        // read as none.
        QTest::newRow("huge") << R"({"status": 1e300})" << qint64(-1);
        QTest::newRow("null") << R"({"status": null})" << qint64(-1);
        QTest::newRow("missing") << R"({})" << qint64(-1);
    }

    void wholeNumbers() {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        const auto store = StoreModel::fromJson(Json::parse(json.toStdString()));
        // A real status of -1 would look the same as none here, so no row may use it as a valid
        // value.
        QCOMPARE(store.status.value_or(-1), expected);
    }

    void flags_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("number 1.0") << "1.0" << true;
        QTest::newRow("text 1") << R"("1")" << true;
        // Only the text "1" counts as set; the word "true" in quotes does not, unlike the bare
        // boolean.
        QTest::newRow("text true") << R"("true")" << false;
        QTest::newRow("number 0") << "0" << false;
        QTest::newRow("number 2") << "2" << false;
        QTest::newRow("null") << "null" << false;
    }

    void flags() {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        // The value is put in as raw JSON, so a row that means text brings its own quotes. One arg
        // call fills all three places marked %1, which holds the three flags to the same rule.
        const auto store = StoreModel::fromJson(
            Json::parse(QStringLiteral(R"({"is_free": %1, "can_manage": %1, "is_setup_done": %1})")
                            .arg(value)
                            .toStdString()));
        QCOMPARE(store.is_free, expected);
        QCOMPARE(store.can_manage, expected);
        QCOMPARE(store.is_setup_done, expected);
    }

    void plansAndTheirCategory() {
        auto store = StoreModel::fromJson(Json::parse(R"({
            "pos_plan_category": "restaurant",
            "activePlan": {"plans": [{"name": "Basic"}, "junk", {"name": "Pro", "pos_plan_category": "garment"},
                                     {"name": null, "pos_plan_category": "retail"}]}
        })"));
        // The text entry and the plan with a null name are left out of the list. The category
        // "garment" comes from a plan and beats "restaurant" at the top level, which counts only
        // when the plans give none.
        QCOMPARE(store.plans, QStringList({"Basic", "Pro"}));
        QCOMPARE(store.pos_plan_category, std::optional<QString>("garment"));

        store = StoreModel::fromJson(Json::parse(R"({"pos_plan_category": "restaurant"})"));
        QCOMPARE(store.pos_plan_category, std::optional<QString>("restaurant"));
        // A map where the list of plans should be is treated as no plans at all, not as one plan.
        store = StoreModel::fromJson(Json::parse(R"({"activePlan": {"plans": {"name": "x"}}})"));
        QVERIFY(!store.pos_plan_category);
        QVERIFY(store.plans.isEmpty());
    }

    void storeJsonKeepsKindsAndOrder() {
        const auto store = StoreModel::fromJson(Json::parse(R"({"subdomain_id": "9", "slug": "a", "status": 1,
            "can_manage": "1", "role": "owner", "activePlan": {"plans": [{"name": "Pro"}]}})"));
        const Json written = store.toJson();
        std::vector<std::string> keys;
        for (const auto &item : written.items())
            keys.push_back(item.key());
        // The order is part of the check and is not alphabetical, so a JSON type that sorts its
        // keys would fail here.
        const std::vector<std::string> expected{
            "subdomain_id", "slug",          "name",    "type",       "home",
            "status",       "is_setup_done", "is_free", "database",   "pos_url",
            "website_url",  "created_at",    "role",    "can_manage", "pos_plan_category",
            "plans"};
        QCOMPARE(keys, expected);
        // Values are written in the kind the model holds, not the kind that came in: the text "9"
        // goes out as a number and the text "1" as true.
        QCOMPARE(written["subdomain_id"], Json(9));
        QCOMPARE(written["can_manage"], Json(true));
        // An unset field is written as null rather than dropped, so the list of keys stays the
        // same for a sparse store.
        QVERIFY(written["type"].is_null());
        QCOMPARE(written["plans"], Json::parse(R"(["Pro"])"));
    }

    void masterUserRoundTrip() {
        const auto user =
            MasterUserModel::fromJson(Json::parse(R"({"id": "42", "name": "Sara", "phone": 965})"));
        QCOMPARE(user.id, std::optional<qint64>(42));
        QCOMPARE(user.phone, std::optional<QString>("965"));
        QVERIFY(!user.email);
        const Json written = user.toJson();
        QCOMPARE(written.begin().key(), std::string("id"));
        QVERIFY(written["email"].is_null());
        // The email goes out as null and must come back as unset, otherwise the two users would
        // differ.
        QCOMPARE(MasterUserModel::fromJson(written), user);
    }

    void loginStatusIsOnlyTheBooleanTrue_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << true;
        // This is stricter than the store flags, where the number 1 also counts as true.
        QTest::newRow("number 1") << "1" << false;
        QTest::newRow("text true") << R"("true")" << false;
    }

    void loginStatusIsOnlyTheBooleanTrue() {
        QFETCH(QString, status);
        QFETCH(bool, expected);
        const auto result = MasterLoginResult::fromJson(
            Json::parse(QStringLiteral(R"({"status": %1})").arg(status).toStdString()));
        QCOMPARE(result.status, expected);
        QCOMPARE(result.message, QString());
    }

    void loginToken_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("token");
        QTest::newRow("plain") << R"({"master_token": " abc "})"
                               << "Bearer abc";
        QTest::newRow("already bearer") << R"({"master_token": "bEaReR xyz"})"
                                        << "bEaReR xyz";
        // An empty master_token counts as missing, so the token inside data is used.
        QTest::newRow("from data") << R"({"master_token": "", "data": {"token": "d1"}})"
                                   << "Bearer d1";
        QTest::newRow("number") << R"({"master_token": 123})"
                                << "Bearer 123";
        // Without a token the result stays empty; a lone "Bearer" prefix would look like a token
        // to the caller.
        QTest::newRow("none") << R"({"data": {"token": null}})"
                              << "";
        // The prefix counts only when a blank follows it, so "Bearerabc" is taken as a bare token
        // and gets a prefix of its own.
        QTest::newRow("bearer without blank") << R"({"master_token": "Bearerabc"})"
                                              << "Bearer Bearerabc";
    }

    void loginToken() {
        QFETCH(QString, reply);
        QFETCH(QString, token);
        QCOMPARE(MasterLoginResult::fromJson(Json::parse(reply.toStdString())).masterToken, token);
    }

    void loginStoresFallBackToTheTopLevel() {
        auto result = MasterLoginResult::fromJson(Json::parse(R"({
            "status": true, "message": "ok",
            "data": {"user": {"id": 5, "username": "sara"}, "tenants": []},
            "tenants": [{"slug": "one"}, 3, {"slug": "two"}]
        })"));
        // The empty list inside data makes the outer list count. The entry 3 is no map and is
        // skipped, which leaves "one" and "two".
        QCOMPARE(result.stores.size(), 2);
        QCOMPARE(result.stores.at(1).slug, QStringLiteral("two"));
        QCOMPARE(result.user->username, std::optional<QString>("sara"));
        QCOMPARE(result.message, QStringLiteral("ok"));

        result = MasterLoginResult::fromJson(Json::parse(R"({
            "data": {"user": "nobody", "tenants": [{"slug": "inner"}]}, "tenants": [{"slug": "outer"}]
        })"));
        // A filled list inside data wins, and the outer one is neither used nor added to it. A
        // user that is plain text reads as no user.
        QCOMPARE(result.stores.size(), 1);
        QCOMPARE(result.stores.first().slug, QStringLiteral("inner"));
        QVERIFY(!result.user);
    }
};

// This main creates no application object, so a test here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestLoginModels)
#include "test_login_models.moc"
