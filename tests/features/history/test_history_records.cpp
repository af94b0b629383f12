/*
 * Checks how JSON text becomes order history and order detail records, and how a history row is
 * copied with changes. The reading tests pass text through parsed() to a model's fromJson, then
 * compare fields or expect json_fields::ReadError. A slot ending in _data supplies the rows for
 * the slot it is named after, and Qt Test runs that slot once per row. The placeholder image comes
 * from the environment and the language from the shared Translator, so init and cleanup run around
 * every row.
 */
#include "features/history/models/order_details_response_model.h"
#include "features/history/models/order_history_response_model.h"
#include "kit/translator.h"
#include "support/test_support.h"

#include <QtTest>

using json_fields::Json;

namespace {

// The result is dereferenced unchecked, so the text must be valid JSON as a whole. Rows that test
// broken JSON put it inside a string value.
Json parsed(const QString &text) {
    return *json_fields::parse(text);
}

} // namespace

class TestHistoryRecords : public QObject {
    Q_OBJECT

private slots:
    void init() { testing_support::resetKit(); }
    // Qt Test runs this even after a failed comparison has left the test early, so the variable
    // cannot leak into later tests.
    void cleanup() { qunsetenv("VALDRIN_ORDER_LINE_PLACEHOLDER_IMAGE"); }

    void paginationReadsWholeNumbers_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<qint64>("total");
        QTest::newRow("text") << R"({"last_page":"3","total":"12"})" << qint64(3) << qint64(12);
        // Reals are cut toward zero, not rounded down: -2.5 gives -2, where a floor would give -3.
        QTest::newRow("real cut") << R"({"last_page":3.9,"total":-2.5})" << qint64(3) << qint64(-2);
        // Text counts only when it is a whole number. "3.5" and even "7.0" fall back to the
        // defaults, 1 for the last page and 0 for the total.
        QTest::newRow("decimal text") << R"({"last_page":"3.5","total":"7.0"})" << qint64(1) << qint64(0);
        QTest::newRow("absent") << R"({"per_page":20})" << qint64(1) << qint64(0);
        QTest::newRow("other kinds") << R"({"last_page":true,"total":[1]})" << qint64(1) << qint64(0);
    }
    void paginationReadsWholeNumbers() {
        QFETCH(QString, json);
        QFETCH(qint64, lastPage);
        QFETCH(qint64, total);
        // Pagination takes the total first and the last page second, the reverse of the column
        // order. The outer parentheses keep the macro from splitting the braces at the comma.
        QCOMPARE(Pagination::fromJson(parsed(json)), (Pagination{total, lastPage}));
    }

    void aListPageReadsItsRows() {
        const auto page = OrderHistoryResponseModel::fromJson(parsed(
            R"({"status":200,"pagination":{"total":41,"last_page":3,"per_page":20},
                "data":[{"id":1,"unique_id":"A-1"},{"id":2,"unique_id":"A-2","table_no":"T4"}]})"));
        QCOMPARE(page.pagination, (Pagination{41, 3}));
        QCOMPARE(page.data.size(), 2);
        QCOMPARE(page.data[1].tableNo, QStringLiteral("T4"));

        // A pagination value of the wrong kind is dropped without an error, and a missing data key
        // gives an empty list.
        const auto bare = OrderHistoryResponseModel::fromJson(parsed(R"({"pagination":[1,2]})"));
        QVERIFY(!bare.pagination);
        QVERIFY(bare.data.isEmpty());
    }

    void aBadListPageFails_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("status as text") << R"({"status":"200","data":[]})";
        // Status must be a JSON integer, so 200.0 is refused although its value is whole.
        // Pagination is more lenient and would cut 3.9 to 3.
        QTest::newRow("status as real") << R"({"status":200.0})";
        QTest::newRow("data not a list") << R"({"data":{"id":1}})";
        QTest::newRow("row not an object") << R"({"data":[7]})";
        // The first row is good, which shows that one bad row fails the whole page instead of
        // being skipped.
        QTest::newRow("a row with a numeric table") << R"({"data":[{"id":1},{"id":2,"table_no":4}]})";
    }
    void aBadListPageFails() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, OrderHistoryResponseModel::fromJson(parsed(json)));
    }

    void copyWithReplacesOnlyWhatItNames() {
        OrderHistoryItem item;
        item.id = 9;
        item.uniqueId = QStringLiteral("A-9");
        item.total = 4.5;
        item.splitPayments = {{QStringLiteral("Cash"), 4.5}};
        const OrderHistoryItem archived = item.copyWith({.isArchived = true});
        QVERIFY(archived.isArchived);
        QVERIFY(!item.isArchived);
        // Comparing with a full copy that differs in one field also catches a change to some other
        // compared field.
        OrderHistoryItem expected = item;
        expected.isArchived = true;
        QCOMPARE(archived, expected);

        // Zero and an empty list are real new values, not signs of "leave alone". The total must
        // go from 4.5 to 0.0 and the single payment must disappear.
        const OrderHistoryItem moved = item.copyWith(
            {.total = 0.0, .tableNo = QStringLiteral("T2"), .splitPayments = QList<PaymentDetail>{}});
        QCOMPARE(moved.total, 0.0);
        QCOMPARE(moved.tableNo, QStringLiteral("T2"));
        QVERIFY(moved.splitPayments.isEmpty());
        QCOMPARE(moved.uniqueId, item.uniqueId);
        QCOMPARE(item.copyWith({}), item);
    }

    void anOrderLineTakesItsDefaults() {
        // Must be set before fromJson, which fills in the image while reading a line that has
        // none.
        qputenv("VALDRIN_ORDER_LINE_PLACEHOLDER_IMAGE", "https://img.example/none.png");
        // Price accepts numeric text and the note accepts a number, which becomes "42". The
        // missing quantity defaults to 1 and the refund flag to 0.
        const auto line = OrderDetailsItemModel::fromJson(parsed(R"({"id":31,"price":"1.250","note":42})"));
        QCOMPARE(line.id, 31);
        QCOMPARE(line.quantity, 1);
        QCOMPARE(line.isRefunded, 0);
        QCOMPARE(line.price, 1.25);
        QCOMPARE(line.image, QStringLiteral("https://img.example/none.png"));
        QCOMPARE(line.specialRequest, QStringLiteral("42"));
        QCOMPARE(line.variationName, std::nullopt);
        // The variable is still set here, so this shows that an image in the JSON wins over the
        // placeholder.
        QCOMPARE(OrderDetailsItemModel::fromJson(parsed(R"({"image":"p.png"})")).image,
                 QStringLiteral("p.png"));
    }

    void anOrderLineWithTheWrongKindsFails_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("quantity as text") << R"({"quantity":"2"})";
        // Quantity takes neither text nor a real, unlike price, which is read from "1.250" above.
        QTest::newRow("quantity as real") << R"({"quantity":2.0})";
        QTest::newRow("name as number") << R"({"product_name":5})";
        QTest::newRow("refunded as bool") << R"({"is_refunded":true})";
    }
    void anOrderLineWithTheWrongKindsFails() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, OrderDetailsItemModel::fromJson(parsed(json)));
    }

    void variationNamesFollowTheLanguage_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("present");
        const QString both = QStringLiteral(R"({"variation_name":{"en":"Large","ar":"كبير"}})");
        const QString noEnglish = QStringLiteral(R"({"variation_name":{"en":"  ","ar":"كبير"}})");
        QTest::newRow("plain, trimmed") << R"({"variation_name":"  Large "})"
                                        << "en_US"
                                        << "Large" << true;
        QTest::newRow("blank") << R"({"variation_name":"   "})"
                               << "en_US"
                               << "" << false;
        QTest::newRow("map, English") << both << "en_US"
                                      << "Large" << true;
        QTest::newRow("map, Arabic") << both << "ar_SA"
                                     << "كبير" << true;
        // A name of spaces counts as missing, so the other language is used even under an English
        // UI.
        QTest::newRow("blank English, English UI") << noEnglish << "en_US"
                                                   << "كبير" << true;
        QTest::newRow("blank English, Arabic UI") << noEnglish << "ar_SA"
                                                  << "كبير" << true;
        // Ordinary literals: raw ones holding escapes or a lone brace throw the meta-object compiler off.
        QTest::newRow("map as text")
            << "{\"variation_name\":\" {\\\"en\\\":\\\"Small\\\",\\\"ar\\\":\\\"صغير\\\"}\"}"
            << "ar_SA"
            << "صغير" << true;
        // The outer document is valid; only the string inside is broken. Text that opens like a
        // map but does not parse gives no name, not the raw text.
        QTest::newRow("broken JSON text") << "{\"variation_name\":\"{bad\"}"
                                          << "en_US"
                                          << "" << false;
        QTest::newRow("map without names") << R"({"variation_name":{"fr":"Grand"}})"
                                           << "en_US"
                                           << "" << false;
        // A number gives no name and no error, whereas a numeric product_name throws.
        QTest::newRow("number") << R"({"variation_name":5})"
                                << "en_US"
                                << "" << false;
    }
    void variationNamesFollowTheLanguage() {
        QFETCH(QString, json);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(bool, present);
        // The language must be installed before fromJson, because the name is chosen during
        // reading and stored as one plain string.
        kit::Translator::instance().install({{QStringLiteral("en_US"), {}}, {QStringLiteral("ar_SA"), {}}},
                                            language);
        const std::optional<QString> name = OrderDetailsItemModel::fromJson(parsed(json)).variationName;
        QCOMPARE(name.has_value(), present);
        // The comparison above leaves the test on a mismatch, so name holds a value whenever this
        // branch is taken.
        if (present)
            QCOMPARE(*name, expected);
    }

    void orderDetailsReadTheirLinesAndAlternativeKeys() {
        const auto details = OrderDetailsResponseModel::fromJson(parsed(
            R"({"status":200,"orderid":"A-77","created_at":"2026-03-01 10:00:00","created_at_formatted":"01 Mar",
                "subtotal":"5.5","discount":0.5,"total_amount":5,"discount_type":"fixed","notes":7,
                "split_payments":[{"payment_method":"Knet","paidamount":3}],
                "items":[{"id":1,"product_name":"Tea","quantity":2,"total":"1.000"},{"id":2}]})"));
        QCOMPARE(details.orderId, QStringLiteral("A-77"));
        // Both date keys are present, and the formatted one wins.
        QCOMPARE(details.createdAt, QStringLiteral("01 Mar"));
        QCOMPARE(details.subtotal, 5.5);
        QCOMPARE(details.totalAmount, 5.0);
        QCOMPARE(details.orderNotes, QStringLiteral("7"));
        QCOMPARE(details.splitPayments, (QList<PaymentDetail>{{QStringLiteral("Knet"), 3.0}}));
        QCOMPARE(details.items.size(), 2);
        QCOMPARE(details.items[0].quantity, 2);
        QCOMPARE(details.items[1].quantity, 1);
        // An empty object is accepted, and the order id then becomes the text "0".
        QCOMPARE(OrderDetailsResponseModel::fromJson(Json::object()).orderId, QStringLiteral("0"));
    }

    void badOrderDetailsFail_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("status as text") << R"({"status":"200"})";
        QTest::newRow("discount type as number") << R"({"discount_type":1})";
        // An empty object does not pass for an empty list.
        QTest::newRow("items not a list") << R"({"items":{}})";
        // An error in a nested line reaches the caller, so the whole order fails.
        QTest::newRow("a line with text quantity") << R"({"items":[{"quantity":"1"}]})";
        QTest::newRow("table as number") << R"({"table_no":3})";
    }
    void badOrderDetailsFail() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, OrderDetailsResponseModel::fromJson(parsed(json)));
    }
};

// These tests need no GUI application object. The .moc include that follows is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHistoryRecords)
#include "test_history_records.moc"
