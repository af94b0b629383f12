/*
 * Checks that add-ons in two JSON shapes, the catalogue entry and the cart line, read into one
 * AddonModel and are written back. The table sends small objects through parse and fromJson and
 * compares the fields that have alternative keys or defaults. The other tests cover a price that
 * fails the read, the round trip and the choice of title by language.
 */
#include "core/records/addon_model.h"
#include "support/test_support.h"

#include <QtTest>

using json_fields::Json;

class TestAddonModel : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { testing_support::resetKit(); }

    void readsBothShapes_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("price");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<qint64>("max");
        QTest::newRow("catalogue")
            << R"({"addons_id":4,"addons_name":"Cheese","addons_amount":"0.250","min":0,"max":2})"
            << qint64(4) << 0.25 << qint64(1) << qint64(2);
        QTest::newRow("cart line")
            << R"({"product_id":"9","title":"Extra shot","price":0.5,"quantity":2,"total":1.0})" << qint64(9)
            << 0.5 << qint64(2) << qint64(0);
        QTest::newRow("min makes catalogue")
            << R"({"id":3,"quantity":"2","min":1})" << qint64(3) << 0.0 << qint64(2) << qint64(0);
        // A null product_id does not count as an id of 0; the reader moves on to addon_id and
        // finds 7.
        QTest::newRow("null id skipped")
            << R"({"product_id":null,"addon_id":7,"total":1})" << qint64(7) << 0.0 << qint64(1) << qint64(0);
        QTest::newRow("no id") << R"({"title":"x"})" << qint64(0) << 0.0 << qint64(1) << qint64(0);
        // 5.0 is a decimal in JSON, not an integer, so the id stays 0 instead of becoming 5.
        QTest::newRow("decimal id") << R"({"addons_id":5.0})" << qint64(0) << 0.0 << qint64(1) << qint64(0);
        // Unreadable text gives a price of 0, while a boolean price throws in
        // aPriceOfAnotherKindFailsTheRead.
        QTest::newRow("unparsable amount")
            << R"({"addons_amount":"abc","addons_max":"4"})" << qint64(0) << 0.0 << qint64(1) << qint64(4);
        // A readable 0 is kept; the default of 1 is for a missing or unreadable quantity.
        QTest::newRow("quantity zero")
            << R"({"quantity":"0","min":0})" << qint64(0) << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("quantity unparsable")
            << R"({"quantity":"x","min":0})" << qint64(0) << 0.0 << qint64(1) << qint64(0);
        QTest::newRow("the writer's qty")
            << R"({"addons_id":4,"qty":3,"min":0})" << qint64(4) << 0.0 << qint64(3) << qint64(0);
        // With both keys present quantity wins, so the result is 2 and not 3.
        QTest::newRow("quantity before qty")
            << R"({"quantity":2,"qty":3,"min":0})" << qint64(0) << 0.0 << qint64(2) << qint64(0);
    }

    void readsBothShapes() {
        QFETCH(QString, json);
        QFETCH(qint64, id);
        QFETCH(double, price);
        QFETCH(qint64, qty);
        QFETCH(qint64, max);
        const AddonModel addon = AddonModel::fromJson(*json_fields::parse(json));
        QCOMPARE(addon.id, id);
        QCOMPARE(addon.price, price);
        QCOMPARE(addon.qty, qty);
        QCOMPARE(addon.max, max);
        // The rows carry neither a group nor a status, so these two are defaults.
        QCOMPARE(addon.addon_group_id, 1);
        QCOMPARE(addon.status, 1);
    }

    void aPriceOfAnotherKindFailsTheRead() {
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, AddonModel::fromJson(Json{{"price", true}}));
    }

    void writesBothKeySetsAndReadsBackAsCatalogue() {
        const AddonModel addon{9, "Honey", "عسل", "Sweet", "حلو", 1, 3, 0.2504, 2, 0, 4};
        const Json json = addon.toJson();
        QCOMPARE(json.size(), size_t(19));
        // price keeps the full 0.2504, while addons_amount is text rounded to three decimals.
        QCOMPARE(json.at("price"), Json(0.2504));
        QCOMPARE(json.at("addons_amount"), Json("0.250"));
        QCOMPARE(json.at("addons_name"), json.at("title"));
        // Sorted keys would put addons_amount before id, so this shows that the order of writing
        // is kept.
        QCOMPARE(QString::fromStdString(json.begin().key()), QStringLiteral("id"));
        AddonModel expected = addon;
        // Reading back takes the rounded addons_amount, so 0.2504 returns as 0.25 while the other
        // fields are unchanged.
        expected.price = 0.25;
        QCOMPARE(AddonModel::fromJson(json), expected);
    }

    void showsTheArabicTitleOnlyWhenThereIsOne() {
        const AddonModel plain{1, "Cheese", "", "", "", 0, 0, 0, 1, 1, 1};
        const AddonModel both{1, "Cheese", "جبن", "", "", 0, 0, 0, 1, 1, 1};
        // An empty Arabic title falls back to the main one instead of showing a blank.
        QCOMPARE(plain.localizedTitle(u"ar"), QStringLiteral("Cheese"));
        QCOMPARE(both.localizedTitle(u"ar"), QStringLiteral("جبن"));
        QCOMPARE(both.localizedTitle(u"en"), QStringLiteral("Cheese"));
        QCOMPARE(both.localizedTitle(u""), QStringLiteral("Cheese"));
    }
};

QTEST_GUILESS_MAIN(TestAddonModel)
#include "test_addon_model.moc"
