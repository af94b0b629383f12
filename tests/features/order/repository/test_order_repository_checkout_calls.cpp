/*
 * Drives the order repository's checkout calls by scripting a reply on the fake back office,
 * running the coroutine to its end with awaitTask, then reading back the request that arrived, the
 * value returned and, where it matters, the offline queue in the database. The order is fixed: a
 * reply is scripted before its call, and lastRequest is read before another call to the same path.
 * Failures follow three conventions: order source, staff and delivery calls are queued and report
 * success, discount and delete calls return an empty optional, and payment calls return an object
 * describing the failure. The session base supplies the office and repository that the tests
 * share.
 */
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_client.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/repository/order_repository_impl.h"
#include "order_repository_session.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QtTest>

using namespace std::chrono_literals;
using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

// A path constant both scripts the reply and looks up the request that arrived, so the two cannot
// drift apart.
const QString orderSourcePath = QStringLiteral("/pos/api/mobile/order_by");
const QString staffPath = QStringLiteral("/pos/api/mobile/applystaffdetails");
const QString deliveryPath = QStringLiteral("/pos/api/mobile/applydelivery");
const QString splitPath = QStringLiteral("/pos/api/mobile/applypaymethod");
const QString removeSplitPath = QStringLiteral("/pos/api/mobile/removemethod");
const QString placePath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString applyDiscountPath = QStringLiteral("/pos/api/mobile/apply-discount");
const QString removeDiscountPath = QStringLiteral("/pos/api/mobile/remove-discount");
const QString getDiscountPath = QStringLiteral("/pos/api/mobile/get-discount");
const QString deletePath = QStringLiteral("/pos/api/mobile/deleteorder");

// What a caller gets once its call has been queued. The status is 200, so the caller sees a
// success and only the message tells it from a real answer.
const Json savedOffline{{"status", 200}, {"message", "Saved Offline"}};

// Reads the stored rows through the same DatabaseHelper singleton, waiting for the query to
// finish. Tests use it both to show that nothing was queued and to inspect what was.
SqlRows queuedActions() {
    return awaitTask(DatabaseHelper::instance().getOfflineCartActions());
}

} // namespace

// The checkout calls against the fake back office: their bodies, and how each family answers a
// refusal and a network failure.

class TestOrderRepositoryCheckoutCalls : public QObject, protected OrderRepositorySession {
    Q_OBJECT

    std::optional<Json> sentJson(const QString &path) { return m_office->lastRequest(path)->json(); }

    // The three calls that go to the queue when the network fails, each with its stored type.
    struct DetailsCall {
        QString path;
        // Expected in the action_type column of the queued row.
        QString actionType;
        // Hides three different parameter lists behind one signature, so a single loop can run
        // them all. The bool is isSync: false for a caller's own request, true when a queued
        // action is being replayed.
        std::function<QCoro::Task<std::optional<Json>>(OrderRepositoryImpl &, bool)> send;
        // Expected twice: as the request body and as the payload of the queued row. Both are
        // compared as dumped text, so the order of the keys here matters.
        Json body;
    };

    // The order of the entries matters too, because the queue test pairs row i with entry i. The
    // lambdas capture nothing and take the repository as a parameter, so the list can be static.
    static std::vector<DetailsCall> detailsCalls() {
        return {
            {orderSourcePath, QStringLiteral("order_source"),
             [](OrderRepositoryImpl &repository, bool isSync) {
                 // The order id stays text while the source stays a number: 6 and "5012" become
                 // "order_by":6 and "order_id":"5012".
                 return repository.setOrderSource(6, QStringLiteral("5012"), isSync);
             },
             Json{{"order_id", "5012"}, {"order_by", 6}}},
            {staffPath, QStringLiteral("apply_staff"),
             [](OrderRepositoryImpl &repository, bool isSync) {
                 return repository.applyStaffDetails(7, QStringLiteral("5012"), QStringLiteral("Sara"),
                                                     QStringLiteral("12"), isSync);
             },
             Json{{"order_id", "5012"}, {"order_by", 7}, {"staff_name", "Sara"}, {"table_number", "12"}}},
            {deliveryPath, QStringLiteral("apply_delivery"),
             [](OrderRepositoryImpl &repository, bool isSync) {
                 // The amount travels as text, so "1.500" keeps its trailing zeros; as a number it
                 // would become 1.5.
                 return repository.applyDeliveryDetails(QStringLiteral("Block 4, Salmiya"),
                                                        QStringLiteral("1.500"), 8, QStringLiteral("5012"),
                                                        isSync);
             },
             Json{{"order_id", "5012"},
                  {"order_by", 8},
                  {"delivery_address", "Block 4, Salmiya"},
                  {"delivery_amount", "1.500"}}},
        };
    }

private slots:
    // Qt Test runs this once before the first init(), so the vault is in place before a session
    // starts.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Runs before every test function and every data row. The tests that count queued rows rely on
    // finding the queue empty at this point.
    void init() { startSession(); }

    // Qt Test also runs this after a failed comparison, which returns early from the test
    // function.
    void cleanup() { endSession(); }

    void theOrderSourceAndItsDetailsSendTheirBodiesInOrder() {
        for (const DetailsCall &call : detailsCalls()) {
            m_office->script("POST", call.path, Reply::json({{"status", 200}, {"total", 12.5}}));
            const auto reply = awaitTask(call.send(*m_repository, false));
            QCOMPARE(reply, std::optional<Json>(Json{{"status", 200}, {"total", 12.5}}));
            // Compares raw bytes instead of parsed JSON, so key order and the way numbers are
            // written count as well.
            QCOMPARE(m_office->lastRequest(call.path)->body, QByteArray::fromStdString(call.body.dump()));
        }
        QVERIFY(queuedActions().empty());
    }

    // An empty QString and std::nullopt both have to leave the key out altogether, not send it as
    // "" or null.
    void anEmptyTableNumberIsNotSent() {
        m_office->script("POST", staffPath, Reply::json({{"status", 200}}));
        awaitTask(
            m_repository->applyStaffDetails(6, QStringLiteral("5012"), QStringLiteral("Sara"), QString()));
        // Comparing the whole object also proves that no other key slipped in.
        QCOMPARE(sentJson(staffPath),
                 std::optional<Json>(Json{{"order_id", "5012"}, {"order_by", 6}, {"staff_name", "Sara"}}));
        // The reply to this second call is ignored; only the body that reached the office is
        // examined.
        awaitTask(
            m_repository->applyStaffDetails(6, QStringLiteral("5012"), QStringLiteral("Sara"), std::nullopt));
        QVERIFY(!sentJson(staffPath)->contains("table_number"));
    }

    // Three shapes of refusal, each with the object the caller should see. In the 422 row the body
    // has no status of its own, so the HTTP code is added beside its message.
    void aRefusalOfTheDetailsGoesBackToTheCallerAndIsNotQueued_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Json>("expected");
        QTest::newRow("422") << 422 << QByteArray(R"({"message":"Table is taken"})")
                             << Json{{"status", 422}, {"message", "Table is taken"}};
        // The body is not JSON in spite of its content type, so the whole text becomes the
        // message.
        QTest::newRow("400 text") << 400 << QByteArray("Bad request")
                                  << Json{{"status", 400}, {"message", "Bad request"}};
        // A status inside the body wins over the HTTP code: the caller gets "error", not 200.
        QTest::newRow("error in 2xx") << 200 << QByteArray(R"({"status":"error","message":"Closed"})")
                                      << Json{{"status", "error"}, {"message", "Closed"}};
    }

    void aRefusalOfTheDetailsGoesBackToTheCallerAndIsNotQueued() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Json, expected);
        for (const DetailsCall &call : detailsCalls()) {
            m_office->script("POST", call.path, Reply::text(body, "application/json", status));
            QCOMPARE(awaitTask(call.send(*m_repository, false)), std::optional<Json>(expected));
        }
        // A refusal is an answer, so it must not be stored for replay, whichever of the three
        // calls received it.
        QVERIFY(queuedActions().empty());
    }

    // No answer, or one to try again later: the call waits in the queue.
    void aNetworkFailureOfTheDetailsIsQueuedAndAnsweredSavedOffline_data() {
        QTest::addColumn<Reply>("reply");
        // The reply would be a success, but it is held back until releaseAll(), so the client's
        // own time-out ends the call.
        QTest::newRow("time-out") << Reply::json({{"status", 200}}).held();
        QTest::newRow("dropped") << Reply::dropped();
        QTest::newRow("503") << Reply::text("Server down", "text/plain", 503);
        QTest::newRow("429") << Reply::status(429);
    }

    void aNetworkFailureOfTheDetailsIsQueuedAndAnsweredSavedOffline() {
        QFETCH(Reply, reply);
        // Keeps the time-out row short: its three calls wait about 150 ms each, under half a
        // second in total.
        ApiClient::setDefaultTimeout(150ms);
        // Kept in a variable because the same entries are compared with the stored rows
        // afterwards.
        const auto calls = detailsCalls();
        for (const DetailsCall &call : calls) {
            m_office->script("POST", call.path, reply);
            QCOMPARE(awaitTask(call.send(*m_repository, false)), std::optional<Json>(savedOffline));
        }
        // Rows are expected in the order the calls were made: order_source, apply_staff,
        // apply_delivery.
        const SqlRows rows = queuedActions();
        QCOMPARE(rows.size(), calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            QCOMPARE(rows[i]["action_type"], Json(calls[i].actionType.toStdString()));
            QCOMPARE(rows[i]["order_id"], Json("5012"));
            // These actions concern the whole order and not a cart line, so product and quantity
            // are 0 and the cart item is null.
            QCOMPARE(rows[i]["product_id"], Json(0));
            QCOMPARE(rows[i]["quantity"], Json(0));
            QCOMPARE(rows[i]["cart_item_id"], Json());
            // The payload column holds the body as a string, hence a Json string built from the
            // dump and not the object itself.
            QCOMPARE(rows[i]["payload"], Json(calls[i].body.dump()));
        }
        // Lets go of the replies still held in the time-out row, once the client has given up on
        // them.
        m_office->releaseAll();
    }

    // With isSync true the action is already in the queue, so storing it again would duplicate it.
    // The caller has to learn of the failure instead: an empty optional for a refusal or a dropped
    // connection, an exception for an unreadable answer.
    void aReplayedDetailsCallQueuesNothing() {
        for (const DetailsCall &call : detailsCalls()) {
            m_office->script("POST", call.path, Reply::status(422));
            QCOMPARE(awaitTask(call.send(*m_repository, true)), std::optional<Json>());
            m_office->script("POST", call.path, Reply::dropped());
            QCOMPARE(awaitTask(call.send(*m_repository, true)), std::optional<Json>());
            m_office->script("POST", call.path, Reply::text("<html/>", "text/html"));
            // The same answer with isSync false is caught and queued, as the next test shows.
            QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(call.send(*m_repository, true)));
        }
        // Nine failures, three for each call, have left no row behind.
        QVERIFY(queuedActions().empty());
    }

    // Leaves isSync at its default, which behaves as false: the parse error is logged, the call is
    // queued and the caller gets the offline answer.
    void anUnreadableAnswerToTheDetailsIsQueued() {
        testing_support::LogCapture log;
        m_office->script("POST", orderSourcePath, Reply::text("<html/>", "text/html"));
        QCOMPARE(awaitTask(m_repository->setOrderSource(6, QStringLiteral("5012"))),
                 std::optional<Json>(savedOffline));
        QVERIFY(log.contains(QStringLiteral("Error setting order source: ")));
        QCOMPARE(queuedActions().size(), std::size_t(1));
    }

    // These calls have no offline fallback, so a failure yields an empty optional and the caller
    // cannot tell a refusal from an unreadable answer by the value alone.
    void theDiscountCallsAnswerTheirReplyOrNone() {
        m_office->script("POST", applyDiscountPath, Reply::json({{"status", 200}, {"total", 9.5}}));
        QCOMPARE(awaitTask(m_repository->applyDiscount(QStringLiteral("percentage"), QStringLiteral("5.000"),
                                                       QStringLiteral("5012"))),
                 std::optional<Json>(Json{{"status", 200}, {"total", 9.5}}));
        QCOMPARE(m_office->lastRequest(applyDiscountPath)->body,
                 QByteArray(R"({"order_id":"5012","discount_type":"percentage","discount":"5.000"})"));

        m_office->script("POST", removeDiscountPath, Reply::json({{"status", 200}}));
        // QVERIFY on the optional tests only that a reply is present, not what it contains.
        QVERIFY(awaitTask(m_repository->removeDiscount(QStringLiteral("5012"))));
        QCOMPARE(m_office->lastRequest(removeDiscountPath)->body, QByteArray(R"({"order_id":"5012"})"));

        m_office->script("GET", getDiscountPath, Reply::json({{"status", 200}, {"discount", "1.000"}}));
        // The space in the id shows that the query value is encoded on the way out: decoded at the
        // office, it is "50 12" again.
        QVERIFY(awaitTask(m_repository->getDiscount(QStringLiteral("50 12"))));
        QCOMPARE(m_office->lastRequest(getDiscountPath)
                     ->query.queryItemValue(QStringLiteral("order_id"), QUrl::FullyDecoded),
                 QStringLiteral("50 12"));

        // Unlike the staff and delivery calls, a 422 here does not come back as an object with a
        // status.
        m_office->script("POST", applyDiscountPath, Reply::status(422));
        QVERIFY(!awaitTask(m_repository->applyDiscount(QStringLiteral("amount"), QStringLiteral("1.000"),
                                                       QStringLiteral("5012"))));
        // Created after the refusal above, so the line it finds can only come from getDiscount.
        testing_support::LogCapture log;
        m_office->script("GET", getDiscountPath, Reply::text("nope", "text/plain"));
        QVERIFY(!awaitTask(m_repository->getDiscount(QStringLiteral("5012"))));
        QVERIFY(log.contains(QStringLiteral("Error getting discount: ")));
        QVERIFY(queuedActions().empty());
    }

    void deletingAnOrderAnswersItsReplyOrNone() {
        m_office->script("POST", deletePath, Reply::json({{"status", 200}, {"message", "Deleted"}}));
        QVERIFY(awaitTask(m_repository->deleteOrder(QStringLiteral("5012"))));
        QCOMPARE(m_office->lastRequest(deletePath)->header("Accept"), QByteArray("application/json"));
        // An order the office does not find gives the same empty result as other refusals of this
        // kind.
        m_office->script("POST", deletePath, Reply::status(404));
        QVERIFY(!awaitTask(m_repository->deleteOrder(QStringLiteral("5012"))));
    }

    // The total is formatted with three decimals, so 10 becomes "10.000", while the method names
    // are lowercased into keys with numeric values: Cash 4.0 becomes "cash":4.
    void aSplitPaymentSendsTheTotalAsTextAndEachMethodAsANumber() {
        m_office->script("POST", splitPath, Reply::json({{"status", 200}, {"message", "ok"}}));
        const auto reply = awaitTask(m_repository->applySplitPayment(
            QStringLiteral("5012"), {{QStringLiteral("Cash"), 4.0}, {QStringLiteral("Card"), 6.0}}, 10));
        QCOMPARE(reply, std::optional<Json>(Json{{"status", 200}, {"message", "ok"}}));
        const auto sent = m_office->lastRequest(splitPath);
        const Json body = *sent->json();
        QCOMPARE(body, (Json{{"order_id", "5012"}, {"amount", "10.000"}, {"cash", 4}, {"card", 6}}));
        // Guards the kind separately from the value, since the total beside them is deliberately
        // text.
        QVERIFY(body["cash"].is_number() && body["card"].is_number());
        QCOMPARE(sent->header("Accept"), QByteArray("application/json"));

        // Cash and CASH lower to the same key, and the later entry replaces the earlier: cash is
        // 2.5, not 6.5. The amount comes from the argument, not from adding up the methods.
        awaitTask(m_repository->applySplitPayment(
            QStringLiteral("5012"),
            {{QStringLiteral("Cash"), 4.0}, {QStringLiteral("Card"), 6.0}, {QStringLiteral("CASH"), 2.5}},
            12.5));
        QCOMPARE(*m_office->lastRequest(splitPath)->json(),
                 (Json{{"order_id", "5012"}, {"amount", "12.500"}, {"cash", 2.5}, {"card", 6}}));
    }

    // For a refusal the message is the raw body text, so the JSON stays an unparsed string inside
    // the message, where the staff and delivery calls would extract its inner text.
    void thePaymentCallsAlwaysAnswerAnObjectWithAStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Json>("expected");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("refused") << 422 << QByteArray(R"({"message":"Too much"})")
                                 << Json{{"status", 422}, {"message", R"({"message":"Too much"})"}}
                                 << QStringLiteral("Apply split payment failed: 422 ");
        QTest::newRow("500 text") << 500 << QByteArray("down") << Json{{"status", 500}, {"message", "down"}}
                                  << QStringLiteral("Apply split payment failed: 500 down");
        // Valid JSON, but a list and not an object, so it takes the error path. The null
        // expectation is a marker telling the test to check only the status and the start of the
        // message.
        QTest::newRow("2xx list") << 200 << QByteArray("[1]") << Json()
                                  << QStringLiteral("Error applying split payment: ");
    }

    void thePaymentCallsAlwaysAnswerAnObjectWithAStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Json, expected);
        QFETCH(QString, logLine);
        testing_support::LogCapture log;
        m_office->script("POST", splitPath, Reply::text(body, "application/json", status));
        const auto reply = awaitTask(
            m_repository->applySplitPayment(QStringLiteral("5012"), {{QStringLiteral("Cash"), 1.0}}, 1));
        QVERIFY(reply);
        // The rest of the message is exception text, which is not pinned down here; only the
        // prefix and the 500 are.
        if (expected.is_null()) {
            QCOMPARE((*reply)["status"], Json(500));
            QVERIFY((*reply)["message"].get<std::string>().starts_with("Internal Error: "));
        } else {
            QCOMPARE(*reply, expected);
        }
        QVERIFY(log.contains(logLine));
    }

    // A literal JSON null is treated as no reply and gives an empty optional, in contrast to the
    // list above, which becomes a 500 object.
    void aNullReplyToAPaymentCallIsNone() {
        m_office->script("POST", removeSplitPath, Reply::text("null", "application/json"));
        QCOMPARE(awaitTask(m_repository->removeSplitPayment(QStringLiteral("5012"))), std::optional<Json>());
        QCOMPARE(m_office->lastRequest(removeSplitPath)->body, QByteArray(R"({"order_id":"5012"})"));
    }

    // Pins the kind of each field: order_by and branch_id are text, the draft flag is a number,
    // and both amounts are floating point, so the 20 passed in is sent as 20.0.
    void placingAnOrderSendsItsFieldsWithTheirKinds() {
        m_office->script("POST", placePath, Reply::json({{"status", 200}, {"order_id", 5012}}));
        QVERIFY(awaitTask(m_repository->placeOrder(0, QStringLiteral("4"), QStringLiteral("5012"),
                                                   QStringLiteral("cash"), 12.5, 20, QStringLiteral("3"))));
        // Compared as bytes because 20 and 20.0 would count as equal once parsed. The two adjacent
        // literals join into one string.
        QCOMPARE(
            m_office->lastRequest(placePath)->body,
            QByteArray(R"({"order_id":"5012","PaymentMethod":"cash","order_by":"4","amount_tobe_pay_x":12.5,)"
                       R"("paidamount":20.0,"isDraft":0,"branch_id":"3"})"));
        QCOMPARE(m_office->lastRequest(placePath)->header("Accept"), QByteArray("application/json"));
    }

    void placingAnOrderTakesTheActiveBranchWhenNoneIsGiven() {
        m_office->script("POST", placePath, Reply::json({{"status", 200}}));
        awaitTask(m_repository->placeOrder(1, QStringLiteral("6"), QStringLiteral("5012"),
                                           QStringLiteral("card"), 0, 0));
        // With no active branch stored, the key is still sent, holding an empty string.
        QCOMPARE((*sentJson(placePath))["branch_id"], Json(""));
        QCOMPARE((*sentJson(placePath))["isDraft"], Json(1));
        // Awaited so that the preference is written before the next call. That call then picks up
        // "9", which shows the branch is looked up per call and not remembered from the first one.
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("9")));
        awaitTask(m_repository->placeOrder(1, QStringLiteral("6"), QStringLiteral("5012"),
                                           QStringLiteral("card"), 0, 0));
        QCOMPARE((*sentJson(placePath))["branch_id"], Json("9"));
    }

    // Takes placement through an HTTP error, a time-out and an unreadable answer. All three must
    // come back as an object with a status, so the caller never mistakes a failed placement for a
    // saved one.
    void aFailedPlacementIsAnObjectCarryingTheFailure() {
        m_office->script("POST", placePath, Reply::text("Gateway down", "text/plain", 500));
        QCOMPARE(awaitTask(m_repository->placeOrder(0, QStringLiteral("4"), QStringLiteral("5012"),
                                                    QStringLiteral("cash"), 1, 1, QStringLiteral("3"))),
                 std::optional<Json>(Json{{"status", 500}, {"message", "Gateway down"}}));
        ApiClient::setDefaultTimeout(150ms);
        m_office->script("POST", placePath, Reply::json({{"status", 200}}).held());
        // No HTTP status exists for a request that timed out, so the object carries 700 with the
        // client's own message. The answer is a failure, not the offline success the staff and
        // delivery calls give.
        QCOMPARE(awaitTask(m_repository->placeOrder(0, QStringLiteral("4"), QStringLiteral("5012"),
                                                    QStringLiteral("cash"), 1, 1, QStringLiteral("3"))),
                 std::optional<Json>(Json{{"status", 700}, {"message", "Request timed out"}}));
        m_office->releaseAll();
        // Restored before the third case, which needs the answer to arrive and fail on its
        // content, not on the 150 ms limit.
        ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
        m_office->script("POST", placePath, Reply::text("<html/>", "text/html"));
        const auto thrown =
            awaitTask(m_repository->placeOrder(0, QStringLiteral("4"), QStringLiteral("5012"),
                                               QStringLiteral("cash"), 1, 1, QStringLiteral("3")));
        QCOMPARE((*thrown)["status"], Json(500));
        // The prefix differs from the "Internal Error: " of the split payment calls, so code
        // matching on these texts has to know both.
        QVERIFY((*thrown)["message"].get<std::string>().starts_with("Internal Server Error: "));
    }

    void theReceiptIsDownloadedForItsOrder() {
        // Only resembles a PDF: the bytes are handed back untouched, without being parsed.
        const QByteArray pdf("%PDF-1.4\n%fake receipt\n");
        m_office->script("GET", QStringLiteral("/pos/api/mobile/order-receipt-pdf/77"),
                         Reply::text(pdf, "application/pdf"));
        QCOMPARE(awaitTask(m_repository->getOrderReceiptPdf(QStringLiteral("77"))),
                 std::optional<QByteArray>(pdf));
        const auto request = m_office->lastRequest(QStringLiteral("/pos/api/mobile/order-receipt-pdf/77"));
        QCOMPARE(request->method, QByteArray("GET"));
        QCOMPARE(request->query.toString(), QStringLiteral("neworder=1"));
        QVERIFY(request->header("User-Agent").startsWith("Mozilla/5.0 (iPhone"));
        // The download sends no Accept header at all, unlike the delete and payment calls, which
        // ask for JSON.
        QVERIFY(!request->hasHeader("Accept"));

        // No reply was scripted for order 78, and the failed download gives an empty optional, not
        // an empty byte array.
        QCOMPARE(awaitTask(m_repository->getOrderReceiptPdf(QStringLiteral("78"))),
                 std::optional<QByteArray>());
    }

    // The id contains ? and &, which must be percent-encoded. Left as they are, the path would end
    // at /77 and the rest would join the query, adding neworder=0 and copy=2.
    void anOrderIdStaysOneSegmentOfTheReceiptAddress() {
        awaitTask(m_repository->getOrderReceiptPdf(QStringLiteral("77?neworder=0&copy=2")));
        // Takes the latest request whatever its path, so a wrongly split address shows up in the
        // comparison below.
        const auto request = m_office->lastRequest();
        QCOMPARE(request->path, QStringLiteral("/pos/api/mobile/order-receipt-pdf/77?neworder=0&copy=2"));
        QCOMPARE(request->query.toString(), QStringLiteral("neworder=1"));
    }
};

QTEST_GUILESS_MAIN(TestOrderRepositoryCheckoutCalls)
#include "test_order_repository_checkout_calls.moc"
