/*
 * Checks how an order of the history is read from JSON and written back. Some fields are lenient
 * and take text for a number or a second key; others make fromJson throw ReadError when the kind
 * is wrong. The write test fixes the key order and shows that toJson and fromJson agree.
 */
#include "core/records/order_history_item.h"

#include <QtTest>

using json_fields::Json;

class TestOrderHistoryItem : public QObject {
    Q_OBJECT

private slots:
    void readsDefaultsAndAlternativeKeys() {
        const auto item = OrderHistoryItem::fromJson(*json_fields::parse(QStringLiteral(
            R"({"id":26031,"total":"3.25","isDraft":1,"is_archived":1,"created_at":"raw",
                "created_at_formatted":"01 Mar 2026","splitpayments":null,
                "split_payments":[{"name":"Cash","value":"12.5"},{"amount":"x","paidamount":4}]})")));
        QCOMPARE(item.id, 26031);
        // total is accepted as text, whereas id as text fails the whole read in the table below.
        QCOMPARE(item.total, 3.25);
        QCOMPARE(item.isDraft, QStringLiteral("1"));
        QVERIFY(item.isArchived);
        // created_at_formatted wins over the raw created_at when both are present.
        QCOMPARE(item.createdAt, QStringLiteral("01 Mar 2026"));
        QCOMPARE(item.isVoid, QStringLiteral("no"));
        // The null splitpayments gives way to split_payments. In the second payment the unreadable
        // amount ends as 0; the 4 in paidamount is not tried after it.
        QCOMPARE(item.splitPayments, (QList<PaymentDetail>{{"Cash", 12.5}, {"", 0.0}}));
        // The number 1 marks an order as archived, but the text "1" does not.
        QVERIFY(!OrderHistoryItem::fromJson(Json{{"is_archived", "1"}}).isArchived);
        QCOMPARE(OrderHistoryItem::fromJson(Json::object()).isDraft, QStringLiteral("0"));
    }

    void strictFieldsFailTheRead_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("id as text") << R"({"id":"12"})";
        QTest::newRow("table as number") << R"({"table_no":4})";
        // An empty object is refused although it holds no payments; null is accepted in the test
        // above.
        QTest::newRow("payments not a list") << R"({"splitpayments":{}})";
        QTest::newRow("payment not an object") << R"({"splitpayments":[1]})";
    }

    void strictFieldsFailTheRead() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError,
                                 OrderHistoryItem::fromJson(*json_fields::parse(json)));
    }

    void writesItsKeysInOrderAndReadsBackEqual() {
        OrderHistoryItem item;
        item.id = 5;
        item.uniqueId = "A-5";
        item.orderTotal = 2.5;
        item.createdAt = "01 Mar 2026";
        item.isArchived = true;
        item.splitPayments = {{"Knet", 2.5}};
        const Json json = item.toJson();
        QStringList keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys.join(','),
                 QStringLiteral("id,unique_id,order_total,discount,total,order_status,payment_gateway,"
                                "payment_type,payment_status,is_void,refund_status,refunded_total,"
                                "isDraft,username,name,created_at,order_from,order_type,staff_name,"
                                "table_no,delivery_address,delivery_amount,is_archived,splitpayments"));
        // toJson writes no created_at_formatted, so the date has to come back through created_at.
        QCOMPARE(OrderHistoryItem::fromJson(json), item);
    }
};

QTEST_GUILESS_MAIN(TestOrderHistoryItem)
#include "test_order_history_item.moc"
