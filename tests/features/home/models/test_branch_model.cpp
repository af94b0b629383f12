/*
 * Pins how a branch passes between JSON and BranchModel: which values are converted, defaulted or
 * refused on reading, and what is written back. The slots share no state, since they build their
 * branches from literal JSON or plain fields, so they can run in any order. No application object
 * is created for them.
 */
#include "core/json_fields/json_fields.h"
#include "features/home/models/branch_model.h"

#include <QtTest>

using Json = BranchModel::Json;

class TestBranchModel : public QObject {
    Q_OBJECT

private slots:
    // A fractional id loses its fraction, so 7.9 reads as 7, while a missing or null id gives 0
    // and not an error.
    void readsIdsAndDefaults() {
        const auto branch = BranchModel::fromJson(Json::parse(R"({"id": 7.9})"));
        QCOMPARE(branch.id, 7);
        QCOMPARE(branch.storeName, QString());
        QCOMPARE(branch.isActive, QStringLiteral("yes"));
        QCOMPARE(branch.isDelete, QStringLiteral("no"));
        QVERIFY(!branch.deletedAt);
        QCOMPARE(BranchModel::fromJson(Json::object()).id, 0);
        QCOMPARE(BranchModel::fromJson(Json::parse(R"({"id": null})")).id, 0);
    }

    // Text is not parsed even when it spells a number, so a wrong type is told apart from a
    // missing id.
    void refusesAnIdThatIsNotANumber() {
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError,
                                 BranchModel::fromJson(Json::parse(R"({"id": "7"})")));
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError,
                                 BranchModel::fromJson(Json::parse(R"({"id": true})")));
    }

    void takesTheTextFormOfOtherValues() {
        const auto branch = BranchModel::fromJson(
            Json::parse(R"({"id": 3, "arabic_name": 5, "lat": 29.37, "is_active": "no", "deleted_at": 0})"));
        QCOMPARE(branch.arabicName, QStringLiteral("5"));
        QCOMPARE(branch.lat, QStringLiteral("29.37"));
        QCOMPARE(branch.isActive, QStringLiteral("no"));
        // Zero still counts as a value, so the optional holds "0"; an absent key leaves it empty.
        QCOMPARE(branch.deletedAt, std::optional<QString>(QStringLiteral("0")));
    }

    void writesTheFourteenKeysInOrder() {
        // modified_date comes first here, so the expected order can't be copied from the input.
        // Sorted keys would fail too, as address would lead.
        const auto branch = BranchModel::fromJson(Json::parse(
            R"({"modified_date": "m", "id": 4, "store_name": "Salmiya", "created_at": "2024-01-01"})"));
        const Json written = branch.toJson();
        std::vector<std::string> keys;
        for (const auto &item : written.items())
            keys.push_back(item.key());
        const std::vector<std::string> expected{"id",         "store_name",   "arabic_name", "address",
                                                "lat",        "lng",          "seo",         "is_active",
                                                "is_delete",  "created_date", "deleted_at",  "created_at",
                                                "updated_at", "modified_date"};
        QCOMPARE(keys, expected);
        QVERIFY(written["id"].is_number_integer());
        QVERIFY(written["deleted_at"].is_null());
        QCOMPARE(written["created_at"], Json("2024-01-01"));
        // The null deleted_at must read back as an empty optional for this round trip to hold.
        QCOMPARE(BranchModel::fromJson(written).toJson(), written);
    }

    // Equality ignores the names, so it can't show that a branch's data changed; compare fields or
    // the written JSON for that.
    void branchesAreEqualByIdAlone() {
        BranchModel a;
        a.id = 2;
        a.storeName = "A";
        BranchModel b;
        b.id = 2;
        b.storeName = "B";
        QVERIFY(a == b);
        b.id = 3;
        QVERIFY(!(a == b));
    }
};

QTEST_APPLESS_MAIN(TestBranchModel)
#include "test_branch_model.moc"
