/*
 * Checks the two replies that checkout and the dine-in forms read: payment modes with order
 * sources, and staff with tables. Absent lists are read as empty, but a list or element of the
 * wrong JSON type raises ReadError. Ids are treated differently in the two replies: a payment mode
 * turns an unreadable id into 0, while staff and table ids given as text raise. Further tests
 * cover names by language, picture addresses, the on/off options and the forms in which records
 * are written and read back.
 */
#include "features/order/models/checkout_sources_response.h"
#include "features/order/models/staff_tables_response.h"
#include "kit/translator.h"

#include <QTest>

using json_fields::Json;

namespace {

Json json(const QString &text) {
    // toStdString gives UTF-8, which the parser expects, so the Arabic names in the fixtures come
    // through intact.
    return Json::parse(text.toStdString());
}

} // namespace

// Payment methods, order sources, staff and tables as checkout and the dine-in forms read them.
class TestCheckoutRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row. The translator is shared by the
    // whole process, so the Arabic set in localizedNames would otherwise carry over into later
    // tests.
    void cleanup() { kit::Translator::instance().reset(); }

    void payModeIds_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<qint64>("id");
        QTest::newRow("text 12") << R"({"id": "12"})" << qint64(12);
        QTest::newRow("text x") << R"({"id": "x"})" << qint64(0);
        // A decimal is not cut down to 12; like unreadable text or an absent id, it gives 0.
        QTest::newRow("12.5") << R"({"id": 12.5})" << qint64(0);
        QTest::newRow("absent") << R"({})" << qint64(0);
    }
    void payModeIds() {
        QFETCH(QString, object);
        QTEST(PayModeModel::fromJson(json(object)).id, "id");
    }

    void localizedNames() {
        const PayModeModel cash = PayModeModel::fromJson(json(QStringLiteral(R"({"name": "Cash"})")));
        const OrderSourceModel dineIn =
            OrderSourceModel::fromJson(json(QStringLiteral(R"({"name": "Dine in", "name_ar": "محلي"})")));
        QCOMPARE(cash.localizedName(), QStringLiteral("Cash"));
        kit::Translator::instance().setLanguage(QStringLiteral("ar_SA"));
        // There is no fallback to the plain name: a payment mode without an Arabic name shows
        // empty text in Arabic. CategoryModel differs, since it fills the Arabic name while
        // reading.
        QCOMPARE(cash.localizedName(), QString());
        QCOMPARE(dineIn.localizedName(), QStringLiteral("محلي"));
    }

    void sourceTypeIsLowerCase() {
        QCOMPARE(
            OrderSourceModel::fromJson(json(QStringLiteral(R"({"sources_type": "Online"})"))).sources_type,
            std::optional<QString>(QStringLiteral("online")));
        // An absent type stays unset and does not become empty text, so callers can tell the two
        // apart.
        QVERIFY(!OrderSourceModel::fromJson(json(QStringLiteral("{}"))).sources_type);
    }

    void pictureAddresses_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("thumb");
        // An empty image is treated as no image, so no address is built from it.
        QTest::newRow("empty image") << R"({"image": "", "thumb": "t.png"})"
                                     << "none"
                                     << "B/t.png";
        QTest::newRow("relative") << R"({"image": "up/k.png"})"
                                  << "B/up/k.png"
                                  << "none";
        QTest::newRow("absolute") << R"({"image": "https://cdn/k.png"})"
                                  << "https://cdn/k.png"
                                  << "none";
    }
    void pictureAddresses() {
        QFETCH(QString, object);
        const PayModeModel payMode = PayModeModel::fromJson(json(object));
        QTEST(payMode.getFullImageUrl(QStringLiteral("B")).value_or(QStringLiteral("none")), "image");
        QTEST(payMode.getFullThumbUrl(QStringLiteral("B")).value_or(QStringLiteral("none")), "thumb");
        const OrderSourceModel source = OrderSourceModel::fromJson(json(object));
        // For an order source the full image address comes from the thumb, so it is compared with
        // the thumb column. In the rows that have an image and no thumb the result is therefore
        // none.
        QTEST(source.getFullImageUrl(QStringLiteral("B")).value_or(QStringLiteral("none")), "thumb");
    }

    void cacheFormsReadBack() {
        const CheckoutSourcesResponse response = CheckoutSourcesResponse::fromJson(json(QStringLiteral(
            R"({"orderspaymode": [{"id": 1, "name": "Cash", "image": "c.png", "is_active": "yes"}, {"id": "2"}],
                "ordersource": [{"id": 3, "name": "Talabat", "sources_type": "ONLINE", "thumb": 5}]})")));
        QCOMPARE(response.orderspaymode.size(), 2);
        QCOMPARE(response.ordersource.size(), 1);
        // The number 5 in the reply is kept as text.
        QCOMPARE(response.ordersource[0].thumb, std::optional<QString>(QStringLiteral("5")));
        // Going through dump and parse compares what a reader of the stored text would get, for
        // the full record and for the one with nothing but an id.
        for (const PayModeModel &payMode : response.orderspaymode)
            QCOMPARE(PayModeModel::fromJson(json(QString::fromStdString(payMode.toJson().dump()))), payMode);
        QCOMPARE(
            OrderSourceModel::fromJson(json(QString::fromStdString(response.ordersource[0].toJson().dump()))),
            response.ordersource[0]);
        // A record with just an id still writes its whole set of keys: names become empty text,
        // while the pictures and is_active are null. The text id 2 is written as a number.
        QCOMPARE(
            QString::fromStdString(response.orderspaymode[1].toJson().dump()),
            QStringLiteral(R"({"id":2,"name":"","name_ar":"","image":null,"thumb":null,"is_active":null})"));
    }

    void checkoutListsMayBeMissing() {
        // One list is empty and the other absent, and both must read as empty without raising.
        const auto response =
            CheckoutSourcesResponse::fromJson(json(QStringLiteral(R"({"ordersource": []})")));
        QVERIFY(response.orderspaymode.isEmpty());
        QVERIFY(response.ordersource.isEmpty());
    }

    void malformedCheckoutDataRaises_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("data is a list") << R"([])";
        QTest::newRow("pay modes not a list") << R"({"orderspaymode": {"id": 1}})";
        QTest::newRow("source not an object") << R"({"ordersource": [1]})";
    }
    void malformedCheckoutDataRaises() {
        QFETCH(QString, data);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, CheckoutSourcesResponse::fromJson(json(data)));
    }

    // An option is on for the whole number 1 or the text 1. The values true, yes and 1.0 leave it
    // off, so this is not a general truth test.
    void options_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("text 1") << R"("1")" << true;
        QTest::newRow("text 0") << R"("0")" << false;
        QTest::newRow("yes") << R"("yes")" << false;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("1.0") << "1.0" << false;
        QTest::newRow("null") << "null" << false;
    }
    void options() {
        QFETCH(QString, value);
        // arg replaces both %1 markers with the same value, so one row checks the two options
        // together.
        const Json reply =
            json(QStringLiteral(R"({"pos_staff_option": %1, "pos_table_option": %1})").arg(value));
        const StaffTablesResponse response = StaffTablesResponse::fromJson(reply);
        QTEST(response.pos_staff_option, "on");
        QTEST(response.pos_table_option, "on");
    }

    void staffAndTables() {
        // Numeric ids may be decimals here and lose their fraction: 5.9 becomes 5 and 7.0 becomes
        // 7. The absent username reads as empty text, the table number 12 as text, and the absent
        // is_active as yes.
        const StaffTablesResponse response = StaffTablesResponse::fromJson(json(QStringLiteral(
            R"({"staff": [{"id": 4, "username": "sara"}, {"id": 5.9}],
                "tables": [{"restaurant_tables_id": 7.0, "table_number": 12, "table_type": "indoor"}]})")));
        QCOMPARE(response.staff, (QList<StaffModel>{{4, "sara"}, {5, ""}}));
        QCOMPARE(response.tables.size(), 1);
        const TableModel table = response.tables[0];
        QCOMPARE(table, (TableModel{7, "12", "indoor", "yes"}));
        // The written row uses the key id where the reply has restaurant_tables_id. That is why
        // fromMap and not fromJson reads it back.
        const Json row = table.toMap();
        QCOMPARE(QString::fromStdString(row.dump()),
                 QStringLiteral(R"({"id":7,"table_number":"12","table_type":"indoor","is_active":"yes"})"));
        QCOMPARE(TableModel::fromMap(row), table);
        QCOMPARE(StaffModel::fromMap(response.staff[0].toMap()), response.staff[0]);
    }

    void missingTablesStillReadsTheStaff() {
        // A null list counts as absent, so the staff beside it is still read. Text in the same
        // place, such as none in the table below, raises instead.
        const auto response =
            StaffTablesResponse::fromJson(json(QStringLiteral(R"({"staff": [{"id": 1}], "tables": null})")));
        QCOMPARE(response.staff.size(), 1);
        QVERIFY(response.tables.isEmpty());
    }

    void malformedStaffRepliesRaise_data() {
        QTest::addColumn<QString>("reply");
        // Staff and table ids must be JSON numbers. The text 4 is refused here, although a payment
        // mode would accept it.
        QTest::newRow("staff id as text") << R"({"staff": [{"id": "4"}]})";
        QTest::newRow("table id as text") << R"({"tables": [{"restaurant_tables_id": "7"}]})";
        QTest::newRow("tables not a list") << R"({"tables": "none"})";
        QTest::newRow("staff element not an object") << R"({"staff": ["sara"]})";
    }
    void malformedStaffRepliesRaise() {
        QFETCH(QString, reply);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, StaffTablesResponse::fromJson(json(reply)));
    }
};

QTEST_GUILESS_MAIN(TestCheckoutRecords)
#include "test_checkout_records.moc"
