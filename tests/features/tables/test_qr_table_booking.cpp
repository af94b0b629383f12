/*
 * Checks the pure rules of QR booking with tables of rows, without a network, a window or an event
 * loop. Each slot ending in _data feeds the slot of the same name, which parses the row's JSON
 * text and compares the results of the qr_booking functions. The rows are mostly pairs that differ
 * in one field, so a failing row names the rule that moved. The functions also build on each other
 * as on the page: the state from decide() is what the title and text are asked for.
 */
#include "features/tables/controller/qr_table_booking.h"

#include <QtTest>

using json_fields::Json;
using qr_booking::TableState;

// QTest can hold a TableState in a column only once the type is known to the meta-type system. The
// macro has to stand at global scope and before its first use in addColumn().
Q_DECLARE_METATYPE(qr_booking::TableState)

namespace {

// The parse result is dereferenced unchecked, so the text must be valid JSON. Rows that stand for
// "no object" use empty bytes, and their slot skips this call for them.
Json jsonOf(const char *text) {
    return *json_fields::parse(QByteArray(text));
}

} // namespace

// The rules of QR booking that need no back office: tokens, what a check reply names, which state a
// table is in and what the page says of it, and when an action counts as done.
class TestQrTableBooking : public QObject {
    Q_OBJECT

private slots:
    // The expected token is a QVariant so that "no token" can be told from a token that is merely
    // empty; an invalid QVariant stands for none.
    void aScanGivesItsLastMeaningfulPart_data() {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QVariant>("token");
        QTest::newRow("blanks around a plain code") << " T-07 " << QVariant("T-07");
        QTest::newRow("plain code") << "TBL4" << QVariant("TBL4");
        // The query is cut off first and the trailing slash leaves no part behind it, so the last
        // part with text is T12.
        QTest::newRow("address with a trailing slash and a query")
            << "https://h/qr/T12/?s=1" << QVariant("T12");
        // Parts of an address are percent-decoded: %20 comes back as a blank inside the token.
        QTest::newRow("address with an encoded blank") << "http://h/t/a%20b" << QVariant("a b");
        // The path of this address has no part with text, and the result is the last piece of the
        // raw text between slashes, which is "?q".
        QTest::newRow("address of a bare query") << "https://h/?q" << QVariant("?q");
        QTest::newRow("address with a fragment") << "https://h/x/T9#top" << QVariant("T9");
        QTest::newRow("upper-case scheme is no address") << "HTTPS://h/T3" << QVariant("T3");
        // Text without a scheme is split at its slashes too; the doubled slash and the one at the
        // end give empty pieces, which are skipped.
        QTest::newRow("a path without a scheme") << "tables//T5/" << QVariant("T5");
        // With no piece left after splitting, the trimmed text itself becomes the token, so "//"
        // is kept rather than reported as blank.
        QTest::newRow("slashes only") << " // " << QVariant("//");
        QTest::newRow("blank") << "   " << QVariant();
        QTest::newRow("empty") << "" << QVariant();
    }

    void aScanGivesItsLastMeaningfulPart() {
        QFETCH(QString, scanned);
        QFETCH(QVariant, token);
        const auto parsed = qr_booking::parseQrToken(scanned);
        // Presence is compared before the value, because reading the value of an empty optional is
        // undefined behaviour.
        QCOMPARE(parsed.has_value(), token.isValid());
        if (parsed)
            QCOMPARE(*parsed, token.toString());
    }

    // Lists the order in which the fields decide. is_free comes before the flag, a missing flag
    // acts as 0, and flag 0 means available unless is_booked is true. In these rows release is
    // offered for flag 1 without an order and for nothing else.
    void theStateFollowsFreeFirstThenPending_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<TableState>("state");
        QTest::addColumn<bool>("release");
        QTest::newRow("free wins over flag 2")
            << QByteArray(R"({"is_free":true,"table_flage":2})") << TableState::available << false;
        QTest::newRow("flag 0") << QByteArray(R"({"table_flage":0})") << TableState::available << false;
        QTest::newRow("no flag") << QByteArray("{}") << TableState::available << false;
        QTest::newRow("flag 0 booked")
            << QByteArray(R"({"table_flage":0,"is_booked":true})") << TableState::active << false;
        // An active order alone does not occupy a table with flag 0; compare the row above, where
        // is_booked does.
        QTest::newRow("flag 0 with an order, not booked")
            << QByteArray(R"({"table_flage":0,"has_active_order":true})") << TableState::available << false;
        QTest::newRow("flag 2") << QByteArray(R"({"table_flage":2})") << TableState::pending << false;
        // The back office may send the flag as text, and "2" has to count like the number 2.
        QTest::newRow("flag 2 as text")
            << QByteArray(R"({"table_flage":"2"})") << TableState::pending << false;
        QTest::newRow("flag 3 with an order takes over")
            << QByteArray(R"({"table_flage":3,"has_active_order":true})") << TableState::active << false;
        // The same order field acts differently by flag: with 1 the table turns pending, with 3 it
        // stays active. Swapping the two would offer the wrong action to the staff.
        QTest::newRow("flag 1 with an order is pending")
            << QByteArray(R"({"table_flage":1,"has_active_order":true})") << TableState::pending << false;
        QTest::newRow("flag 1 offers release")
            << QByteArray(R"({"table_flage":1})") << TableState::active << true;
        // Here is_free is the number 1 and has_active_order is a text. If the number counted as
        // true, the table would come out as available instead of active.
        QTest::newRow("only JSON true counts")
            << QByteArray(R"({"table_flage":4,"is_free":1,"has_active_order":"true"})") << TableState::active
            << false;
    }

    void theStateFollowsFreeFirstThenPending() {
        QFETCH(QByteArray, table);
        QFETCH(TableState, state);
        QFETCH(bool, release);
        const Json object = jsonOf(table.constData());
        // Both answers are taken from the same object, so a row fixes the state and the release
        // button together.
        QCOMPARE(qr_booking::decide(object), state);
        QCOMPARE(qr_booking::canRelease(object), release);
    }

    // The text depends on more than the state: pending names the order if there is one, and active
    // names the flag. Row by row, 1 is Booked, 3 is Active Bill (Seated), 4 is Billing, and other
    // numbers appear as "Status" with the number.
    void eachStateHasItsWords_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("available") << QByteArray(R"({"is_free":true,"table_flage":2})")
                                   << "Table is Available"
                                   << "This table is vacant. You can book & assign it now.";
        QTest::newRow("pending with an order")
            << QByteArray(R"({"table_flage":2,"orderId":"88"})") << "Pending QR Order from Customer"
            << "Customer placed order: 88. Accept to start serving.";
        // A numeric order id must read the same as the text "88", without quotes or decimals.
        QTest::newRow("pending with a numeric order")
            << QByteArray(R"({"table_flage":2,"orderId":88})") << "Pending QR Order from Customer"
            << "Customer placed order: 88. Accept to start serving.";
        // Only orderId is looked at for this text; an order_id of "5" leaves the wording without a
        // number.
        QTest::newRow("pending without an order")
            << QByteArray(R"({"table_flage":2,"order_id":"5"})") << "Pending QR Order from Customer"
            << "Customer placed an order via QR menu. Accept to assign yourself.";
        QTest::newRow("booked") << QByteArray(R"({"table_flage":1})") << "Table is Already Booked / Active"
                                << "Current table state: Booked.";
        QTest::newRow("seated") << QByteArray(R"({"table_flage":3})") << "Table is Already Booked / Active"
                                << "Current table state: Active Bill (Seated).";
        QTest::newRow("billing") << QByteArray(R"({"table_flage":4})") << "Table is Already Booked / Active"
                                 << "Current table state: Billing.";
        QTest::newRow("unknown flag")
            << QByteArray(R"({"table_flage":9})") << "Table is Already Booked / Active"
            << "Current table state: Status 9.";
        // There is no flag in this object, so it reads as 0. Since is_booked makes the table
        // active all the same, the text has to name a 0 that has no word of its own.
        QTest::newRow("booked with flag 0")
            << QByteArray(R"({"is_booked":true})") << "Table is Already Booked / Active"
            << "Current table state: Status 0.";
    }

    void eachStateHasItsWords() {
        QFETCH(QByteArray, table);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const Json object = jsonOf(table.constData());
        // The state is decided from the row's own object rather than listed in a column, so the
        // words are tested for the state the page would really reach.
        const TableState state = qr_booking::decide(object);
        QCOMPARE(qr_booking::stateTitle(state), title);
        QCOMPARE(qr_booking::stateText(state, object), text);
    }

    // Three things count as success: the number 200, the word "success" and a valid that is JSON
    // true. Anything else, an empty object included, means the action is not done.
    void anActionIsDoneOnlyByItsSuccessWords_data() {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("done");
        QTest::newRow("status 200") << QByteArray(R"({"status":200})") << true;
        QTest::newRow("status success") << QByteArray(R"({"status":"success"})") << true;
        // valid outweighs the status, so this reply is a success although its status says error.
        QTest::newRow("valid true") << QByteArray(R"({"status":"error","valid":true})") << true;
        // Types are strict here, unlike for the table's flag: 200 as text is no success, and
        // neither is the number 1 for valid further down.
        QTest::newRow("status 200 as text") << QByteArray(R"({"status":"200"})") << false;
        QTest::newRow("status ok") << QByteArray(R"({"status":"ok"})") << false;
        QTest::newRow("valid 1") << QByteArray(R"({"valid":1})") << false;
        QTest::newRow("empty") << QByteArray("{}") << false;
    }

    void anActionIsDoneOnlyByItsSuccessWords() {
        QFETCH(QByteArray, result);
        QFETCH(bool, done);
        QCOMPARE(qr_booking::succeeded(jsonOf(result.constData())), done);
    }

    // A row gives either a table or an error, not both: the rows with a table expect no error
    // text, and the rows without one expect a message to show.
    void aCheckNamesATableOnlyFromASuccessThatHoldsOne_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("error");
        // The built-in message quotes the scanned token, so its T12 must match the one passed to
        // readCheck() below.
        const QString notFound = QStringLiteral("Table \"T12\" not found. Please check the QR code.");
        QTest::newRow("nested table") << QByteArray(R"({"status":200,"table":{"table_flage":1}})") << true
                                      << QByteArray(R"({"table_flage":1})") << "";
        // With no nested table, the reply itself is taken as the table, and the outcome holds the
        // whole object.
        QTest::newRow("flat table") << QByteArray(R"({"table_number":"12","is_free":true})") << true
                                    << QByteArray(R"({"table_number":"12","is_free":true})") << "";
        // The request succeeded but the body refuses, so the back office's own words are passed on
        // in place of the built-in message.
        QTest::newRow("a refusal with words") << QByteArray(R"({"status":"error","message":"Table busy"})")
                                              << true << QByteArray() << "Table busy";
        QTest::newRow("an object without a table")
            << QByteArray(R"({"status":200})") << true << QByteArray() << notFound;
        // A failed request yields no table even though table_number is there; without this rule an
        // error body could be shown as a table.
        QTest::newRow("an error body with a table's keys")
            << QByteArray(R"({"message":"Unknown code","table_number":"12"})") << false << QByteArray()
            << "Unknown code";
        QTest::newRow("no object") << QByteArray() << false << QByteArray() << notFound;
    }

    void aCheckNamesATableOnlyFromASuccessThatHoldsOne() {
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QByteArray, table);
        QFETCH(QString, error);
        QrCheckReply reply;
        reply.success = success;
        // An empty body leaves the reply's object unset, which is how a reply that was no JSON
        // object is represented.
        if (!body.isEmpty())
            reply.object = jsonOf(body.constData());
        const auto outcome = qr_booking::readCheck(reply, QStringLiteral("T12"));
        // Empty expected bytes mean that no table may be returned, and the contents are compared
        // only when there is one.
        QCOMPARE(outcome.table.has_value(), !table.isEmpty());
        if (outcome.table)
            QCOMPARE(*outcome.table, jsonOf(table.constData()));
        QCOMPARE(outcome.error, error);
    }

    // Fixes whose id the accept request is sent to. Before a booking it is the table's order, then
    // the table's id, then the token; after one, the ids in the booking's reply come in between
    // the table's order and the table's own id.
    void theAcceptTargetPrefersTheOrderThenTheTable_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("booked");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("afterBooking");
        // The order already on the table wins over the 7710 from the booking, so both columns give
        // 88.
        QTest::newRow("order on the table") << QByteArray(R"({"orderId":"88","id":4})")
                                            << QByteArray(R"({"order_id":"7710","table_id":5})") << "88"
                                            << "88";
        // The numeric 7710 becomes text and is preferred to the table's id 4, which was the target
        // before the booking.
        QTest::newRow("order from the booking")
            << QByteArray(R"({"id":4})") << QByteArray(R"({"order_id":7710,"table_id":5})") << "4"
            << "7710";
        // The table's id can also come as restaurant_tables_id. The booking's table_id 5 then
        // takes its place once the booking is made.
        QTest::newRow("table from the booking")
            << QByteArray(R"({"restaurant_tables_id":"4"})") << QByteArray(R"({"table_id":5})") << "4"
            << "5";
        // An order id without text counts as absent and must not end up as an empty last part of
        // the request path.
        QTest::newRow("empty order id") << QByteArray(R"({"orderId":"","id":4})") << QByteArray("{}") << "4"
                                        << "4";
        QTest::newRow("nothing but the token") << QByteArray("{}") << QByteArray("{}") << "T12"
                                               << "T12";
    }

    void theAcceptTargetPrefersTheOrderThenTheTable() {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, booked);
        QFETCH(QString, accept);
        QFETCH(QString, afterBooking);
        const Json object = jsonOf(table.constData());
        // The two targets are asked from the same table and token; only the second call sees the
        // booking's reply.
        QCOMPARE(qr_booking::acceptTarget(object, QStringLiteral("T12")), accept);
        QCOMPARE(qr_booking::bookedTarget(object, jsonOf(booked.constData()), QStringLiteral("T12")),
                 afterBooking);
    }

    // The name goes from table_number to the token and, with neither, to a dash, so the heading is
    // not blank. The capacity prefers capacity to tables_size, turns the number 6 into text and is
    // nullopt when both are absent.
    void theNameFallsBackToTheToken() {
        QCOMPARE(qr_booking::tableName(jsonOf(R"({"table_number":12})"), "T12"), QString("12"));
        QCOMPARE(qr_booking::tableName(jsonOf("{}"), "T12"), QString("T12"));
        QCOMPARE(qr_booking::tableName(jsonOf("{}"), QString()), QString("—"));
        QCOMPARE(qr_booking::capacityOf(jsonOf(R"({"tables_size":6})")), std::optional<QString>("6"));
        QCOMPARE(qr_booking::capacityOf(jsonOf(R"({"capacity":"4","tables_size":6})")),
                 std::optional<QString>("4"));
        QCOMPARE(qr_booking::capacityOf(jsonOf("{}")), std::nullopt);
    }
};

// These rules need no display, so the guiless application object is enough and the test can run on
// a machine without one.
QTEST_GUILESS_MAIN(TestQrTableBooking)
#include "test_qr_table_booking.moc"
