/*
 * Checks, from small tables, how a server's JSON reply is judged a success, how its message is
 * read, and when an order id given as text names a history row. Replies are written as JSON text
 * and parsed just before the call, so the rules see the same value types a real reply would give;
 * no network or window is involved.
 */
#include "features/history/models/order_action_rules.h"

#include <QtTest>

using json_fields::Json;

namespace {

// "" stands for no reply at all.
std::optional<Json> replyOf(const QString &text) {
    return text.isEmpty() ? std::nullopt : json_fields::parse(text);
}

} // namespace

// What a delete's or a refund's reply means, and which rows an action's order names.
class TestOrderActionRules : public QObject {
    Q_OBJECT

private slots:
    // Success needs an object at the top whose status is the number 200, in whole or decimal form,
    // or exactly the text "200". A space in the text, the value true, a list around the object or
    // no reply at all counts as failure.
    void succeeded_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("status 200") << R"({"status":200})" << true;
        QTest::newRow("status 200.0") << R"({"status":200.0})" << true;
        QTest::newRow("status as text") << R"({"status":"200"})" << true;
        QTest::newRow("another status") << R"({"status":400,"message":"no"})" << false;
        QTest::newRow("text with spaces") << R"({"status":" 200"})" << false;
        QTest::newRow("status true") << R"({"status":true})" << false;
        QTest::newRow("no status") << R"({"message":"done"})" << false;
        QTest::newRow("an array") << R"([{"status":200}])" << false;
        QTest::newRow("no reply") << QString() << false;
    }
    void succeeded() {
        QFETCH(QString, reply);
        QFETCH(bool, succeeded);
        QCOMPARE(OrderActionRules::succeeded(replyOf(reply)), succeeded);
    }

    void message_data() {
        QTest::addColumn<QString>("reply");
        // Null for none.
        QTest::addColumn<QVariant>("message");
        QTest::newRow("text") << R"({"message":"Deleted"})" << QVariant(QStringLiteral("Deleted"));
        QTest::newRow("a number in its text form") << R"({"message":42})" << QVariant(QStringLiteral("42"));
        // Empty text is still a message: it is expected as a valid QVariant holding an empty
        // string, whereas null and absent give an invalid one.
        QTest::newRow("empty text") << R"({"message":""})" << QVariant(QString());
        QTest::newRow("null") << R"({"message":null})" << QVariant();
        QTest::newRow("absent") << R"({"status":200})" << QVariant();
    }
    void message() {
        QFETCH(QString, reply);
        QFETCH(QVariant, message);
        // The reply is dereferenced without a check, so each row of this table must hold parsable,
        // non-empty JSON.
        const std::optional<QString> read = OrderActionRules::message(*replyOf(reply));
        QCOMPARE(read ? QVariant(*read) : QVariant(), message);
    }

    // An id matches either the unique id, case included, or the row number in its plain decimal
    // form. "7" names row 7 but "07" does not, so the comparison is between texts, not numbers.
    void names_data() {
        QTest::addColumn<QString>("uniqueId");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<bool>("names");
        QTest::newRow("by its unique id") << "A-7" << qint64(7) << "A-7" << true;
        QTest::newRow("by its number") << "A-7" << qint64(7) << "7" << true;
        QTest::newRow("another order") << "A-7" << qint64(7) << "A-8" << false;
        QTest::newRow("a number with a leading zero") << "A-7" << qint64(7) << "07" << false;
        QTest::newRow("case counts") << "A-7" << qint64(7) << "a-7" << false;
    }
    void names() {
        QFETCH(QString, uniqueId);
        QFETCH(qint64, id);
        QFETCH(QString, orderId);
        QFETCH(bool, names);
        OrderHistoryItem row;
        row.uniqueId = uniqueId;
        row.id = id;
        QCOMPARE(OrderActionRules::names(row, orderId), names);
    }
};

QTEST_GUILESS_MAIN(TestOrderActionRules)
#include "test_order_action_rules.moc"
