/*
 * Pins down how a cart call turns a back office reply, or the lack of one, into a result, an
 * outcome and perhaps a row in the offline queue. A test scripts the reply for a method and path,
 * awaits the repository call, then inspects the recorded request, the returned outcome and the
 * queue. Accepted and refused edits leave the queue empty, while time-outs, dropped connections
 * and try-again statuses add a row unless the call is a replay. A reply must be scripted before
 * the call that needs it. Held replies keep a request open until it times out or the test releases
 * them, which is how the tests look at a call midway.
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

#include <QDateTime>
#include <QtTest>

using namespace std::chrono_literals;
using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

const QString addPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString updatePath = QStringLiteral("/pos/api/mobile/updatecartqty");
const QString removePath = QStringLiteral("/pos/api/mobile/removecart");
const QString loadPath = QStringLiteral("/pos/api/mobile/loadcart");

// Tests that queue more than one edit index these rows directly, so they count on the rows coming
// back in the order the edits were made.
SqlRows queuedActions() {
    return awaitTask(DatabaseHelper::instance().getOfflineCartActions());
}

// Builds the expected value by position, so the arguments must follow the order in which
// CartApiOutcome takes them. The line id comes before the message: a refusal with a message but no
// line id has to pass std::nullopt for the fourth argument.
CartApiOutcome outcome(bool success, bool isNetworkError, std::optional<QString> orderId,
                       std::optional<qint64> cartItemId = std::nullopt,
                       std::optional<QString> message = std::nullopt) {
    return {success, isNetworkError, std::move(orderId), cartItemId, std::move(message)};
}

} // namespace

// QFETCH reads table columns through Qt's metatypes, which is why the optional column types are
// declared. The macro specialises a Qt template and so must stay outside the anonymous namespace
// and ahead of the first use.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

// The four cart calls against the fake back office, with the offline queue in a real SQLite file.
class TestOrderRepositoryCartCalls : public QObject, protected OrderRepositorySession {
    Q_OBJECT

    RepositoryCall<std::optional<QString>> add(qint64 productId, qint64 quantity,
                                               AddToCartOptions options = {},
                                               std::optional<QString> addonIds = std::nullopt,
                                               std::optional<QString> addonQtys = std::nullopt,
                                               std::optional<QString> note = std::nullopt) {
        // The repository takes the add-on texts first, while this helper puts product and quantity
        // first so that a test can leave the rest to the defaults. The wait ends when the call
        // does, so a test that must act while a call is open starts the task itself instead.
        return awaitTask(m_repository->addToCart(addonIds, addonQtys, productId, quantity, note, options));
    }

    // Needs a request to have reached the path already, since the result is dereferenced at once.
    // Returning raw bytes lets the tests pin key order and the difference between null and an
    // empty text, which a comparison of parsed JSON would partly hide.
    QByteArray lastBody(const QString &path) { return m_office->lastRequest(path)->body; }

private slots:
    // Qt Test runs this once, ahead of the first init, so the in-memory vault is in place before a
    // session starts.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Runs before each data row as well as each plain test, so rows of one table do not share a
    // session. The exact row counts in the tests depend on the queue being empty at this point.
    void init() { startSession(); }

    // A failed QCOMPARE or QVERIFY returns from the test function on the spot; Qt Test still calls
    // this, so the session ends either way.
    void cleanup() { endSession(); }

    void anAddWithoutOrderIdOpensACartAndGivesItsId() {
        m_office->script("POST", addPath,
                         Reply::json({{"status", 200}, {"order_id", 5012}, {"cart_id", 88}}));
        // Before the first cart call there is no outcome at all, which is distinct from an outcome
        // that reports failure.
        QVERIFY(!m_repository->lastCartOutcome());
        const auto call = add(12, 2);
        // With nothing but product and quantity given, the ids go out as null but the add-on and
        // request texts as empty strings, and the variation keys are left out altogether.
        QCOMPARE(lastBody(addPath),
                 QByteArray(R"({"product_id":12,"quantity":2,"order_id":null,"list_id":null,)"
                            R"("addonids":"","addonqtys":"","special_request":""})"));
        // The reply holds order_id as the number 5012, yet the caller gets the text "5012"; the
        // line id 88 stays an integer.
        QCOMPARE(call.result, std::optional<QString>(QStringLiteral("5012")));
        QCOMPARE(call.outcome, outcome(true, false, QStringLiteral("5012"), 88));
        QCOMPARE(m_repository->lastCartOutcome(), std::optional<CartApiOutcome>(call.outcome));
        QVERIFY(queuedActions().empty());
    }

    void anAddNamesItsCartLineAndVariationOnlyWhenGiven() {
        m_office->script("POST", addPath, Reply::json({{"status", "success"}, {"order_id", "5012"}}));
        add(12, 1,
            {.orderId = QStringLiteral("5012"),
             .listId = QStringLiteral("301"),
             .variationId = 7,
             .sku = QStringLiteral("TS-RED-M"),
             .barcode = QStringLiteral("6291")},
            QStringLiteral("3,4"), QStringLiteral("1,2"), QStringLiteral("no ice"));
        // The order and line ids are sent as texts, the variation id as a number. The three
        // variation keys come last, after the fields that are present in every add shown here.
        QCOMPARE(
            lastBody(addPath),
            QByteArray(R"({"product_id":12,"quantity":1,"order_id":"5012","list_id":"301","addonids":"3,4",)"
                       R"("addonqtys":"1,2","special_request":"no ice","variation_id":7,"sku":"TS-RED-M",)"
                       R"("barcode":"6291"})"));

        // Null texts and a variation id of 0 count as not given. The body must match an add
        // without options: null ids and no variation_id, sku or barcode, rather than empty values
        // for them.
        add(12, 1,
            {.orderId = QString(),
             .listId = QString(),
             .variationId = 0,
             .sku = QString(),
             .barcode = QString()});
        QCOMPARE(lastBody(addPath),
                 QByteArray(R"({"product_id":12,"quantity":1,"order_id":null,"list_id":null,)"
                            R"("addonids":"","addonqtys":"","special_request":""})"));
    }

    // Keys are tried in the order cart_id, list_id, cart_item_id, and presence alone decides. In
    // the "unparsable" row cart_id is "x" and list_id is 5, but the result is no line id, not 5: a
    // bad value does not fall through to the next key. A numeric text such as "88" is converted.
    void theLineIdComesFromTheFirstKeyPresent_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<std::optional<qint64>>("lineId");
        QTest::newRow("cart_id") << Json{{"order_id", 1}, {"cart_id", "88"}, {"list_id", 5}}
                                 << std::optional<qint64>(88);
        QTest::newRow("list_id") << Json{{"order_id", 1}, {"list_id", 5}, {"cart_item_id", 6}}
                                 << std::optional<qint64>(5);
        QTest::newRow("cart_item_id")
            << Json{{"order_id", 1}, {"cart_item_id", 6}} << std::optional<qint64>(6);
        QTest::newRow("unparsable") << Json{{"order_id", 1}, {"cart_id", "x"}, {"list_id", 5}}
                                    << std::optional<qint64>();
        QTest::newRow("none") << Json{{"order_id", 1}} << std::optional<qint64>();
    }

    void theLineIdComesFromTheFirstKeyPresent() {
        QFETCH(Json, reply);
        QFETCH(std::optional<qint64>, lineId);
        m_office->script("POST", addPath, Reply::json(reply));
        QCOMPARE(add(12, 1).outcome.cartItemId, lineId);
    }

    void aSuccessWithoutOrderIdLeavesTheIdAsTheCallerKnewIt() {
        m_office->script("POST", addPath, Reply::json({{"status", 200}, {"cart_id", 9}}));
        // An accepted add can still return an empty result when neither the reply nor the caller
        // has an order id. Success must therefore be read from the outcome, not from whether the
        // result holds a value.
        const auto fresh = add(12, 1);
        QCOMPARE(fresh.result, std::optional<QString>());
        QCOMPARE(fresh.outcome, outcome(true, false, std::nullopt, 9));

        // The same reply, now with an id passed in: 5012 is handed back in both the result and the
        // outcome.
        const auto known = add(12, 1, {.orderId = QStringLiteral("5012")});
        QCOMPARE(known.result, std::optional<QString>(QStringLiteral("5012")));
        QCOMPARE(known.outcome, outcome(true, false, QStringLiteral("5012"), 9));
    }

    // The type of the status matters as well as its value. Integer 201, text "200", true and
    // "Success " with its trailing space are accepted, while 422, "error" and false are refused.
    void anErrorStatusInsideA2xxReplyIsARefusal_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<std::optional<QString>>("message");
        const std::optional<QString> none;
        QTest::newRow("text error") << Json{{"status", "error"}, {"message", "Out of stock"}} << false
                                    << std::optional<QString>(QStringLiteral("Out of stock"));
        // The message is trimmed before it is handed on, so "  Closed  " arrives as "Closed".
        QTest::newRow("integer 422") << Json{{"status", 422}, {"message", "  Closed  "}} << false
                                     << std::optional<QString>(QStringLiteral("Closed"));
        // A status written as a decimal is refused even though the integer and the text 200 pass.
        QTest::newRow("decimal 200") << Json{{"status", 200.0}} << false << none;
        // An empty message is reported as no message, so callers need not tell the two apart.
        QTest::newRow("false") << Json{{"status", false}, {"message", ""}} << false << none;
        QTest::newRow("integer 201") << Json{{"status", 201}} << true << none;
        QTest::newRow("text Success ") << Json{{"status", "Success "}} << true << none;
        QTest::newRow("text 200") << Json{{"status", "200"}} << true << none;
        QTest::newRow("true") << Json{{"status", true}} << true << none;
        // A null status, a missing one and a body that is not an object all give no sign of
        // refusal, so the 2xx reply stands as a success.
        QTest::newRow("null status") << Json{{"status", nullptr}} << true << none;
        QTest::newRow("no status") << Json{{"cart_id", 1}} << true << none;
        QTest::newRow("a list") << Json::array({1, 2}) << true << none;
    }

    void anErrorStatusInsideA2xxReplyIsARefusal() {
        QFETCH(Json, reply);
        QFETCH(bool, accepted);
        QFETCH(std::optional<QString>, message);
        // One reply is scripted for all three edits, so add, update and removal are held to the
        // same reading of the status.
        m_office->script("POST", addPath, Reply::json(reply));
        m_office->script("POST", updatePath, Reply::json(reply));
        m_office->script("DELETE", removePath, Reply::json(reply));

        const auto added = add(12, 1, {.orderId = QStringLiteral("77")});
        QCOMPARE(added.outcome.success, accepted);
        QVERIFY(!added.outcome.isNetworkError);
        // The order id the caller passed stays in the outcome even on refusal, while the result
        // itself is empty.
        QCOMPARE(added.outcome.orderId, std::optional<QString>(QStringLiteral("77")));
        QCOMPARE(added.result.has_value(), accepted);
        if (!accepted)
            QCOMPARE(added.outcome.message, message);

        const auto updated = awaitTask(
            m_repository->updateCartQty(QStringLiteral("5"), QStringLiteral("77"), QStringLiteral("3")));
        QCOMPARE(updated.result, accepted);
        // An update reports no line id even if the reply has one: the "no status" row answers with
        // cart_id 1, and the expected outcome still holds none.
        QCOMPARE(updated.outcome, accepted
                                      ? outcome(true, false, QStringLiteral("77"))
                                      : outcome(false, false, QStringLiteral("77"), std::nullopt, message));
        const auto removed =
            awaitTask(m_repository->removeCartItem(QStringLiteral("5"), QStringLiteral("77")));
        QCOMPARE(removed.result, accepted);
        QCOMPARE(m_repository->lastCartOutcome(), std::optional<CartApiOutcome>(removed.outcome));
        QVERIFY(queuedActions().empty());
    }

    // The message comes from a JSON body if there is one, otherwise from the plain text itself,
    // and an empty body gives none. The JSON row is served as text/plain too, so the content type
    // does not decide this.
    void aRefusalCarriesTheBackOfficeMessageAndQueuesNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::newRow("422 with message") << 422 << QByteArray(R"({"message":"Quantity too high"})")
                                          << std::optional<QString>(QStringLiteral("Quantity too high"));
        QTest::newRow("400 text") << 400 << QByteArray("Bad request")
                                  << std::optional<QString>(QStringLiteral("Bad request"));
        QTest::newRow("404 empty") << 404 << QByteArray() << std::optional<QString>();
    }

    void aRefusalCarriesTheBackOfficeMessageAndQueuesNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, message);
        m_office->script("POST", addPath, Reply::text(body, "text/plain", status));
        m_office->script("POST", updatePath, Reply::text(body, "text/plain", status));
        const auto added = add(12, 1, {.orderId = QStringLiteral("77")});
        // A refused add gives no result although the caller knew order 77. That sets it apart from
        // a queued add, which returns the known id.
        QCOMPARE(added.result, std::optional<QString>());
        QCOMPARE(added.outcome, outcome(false, false, QStringLiteral("77"), std::nullopt, message));
        const auto updated = awaitTask(
            m_repository->updateCartQty(QStringLiteral("5"), QStringLiteral("77"), QStringLiteral("3")));
        QCOMPARE(updated.outcome, outcome(false, false, QStringLiteral("77"), std::nullopt, message));
        QVERIFY(queuedActions().empty());
    }

    // An answer to try again later says no more of the edit than no answer: it is queued.
    void aTryAgainAnswerQueuesTheEdit_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("408") << 408;
        QTest::newRow("429") << 429;
        QTest::newRow("500") << 500;
        QTest::newRow("502") << 502;
        QTest::newRow("503") << 503;
    }

    void aTryAgainAnswerQueuesTheEdit() {
        QFETCH(int, status);
        m_office->script("POST", addPath, Reply::text("busy", "text/plain", status));
        m_office->script("POST", updatePath, Reply::text("busy", "text/plain", status));
        const auto added = add(12, 1, {.orderId = QStringLiteral("77")});
        // The edit is kept for later, so the add returns 77 and the caller can carry on with the
        // same order. The outcome still marks it as a network error.
        QCOMPARE(added.result, std::optional<QString>(QStringLiteral("77")));
        QVERIFY(added.outcome.isNetworkError);
        const auto updated = awaitTask(
            m_repository->updateCartQty(QStringLiteral("5"), QStringLiteral("77"), QStringLiteral("3")));
        QVERIFY(updated.outcome.isNetworkError);
        // Both edits must be queued, add before update, since replaying them in another order
        // could change what the cart ends up holding.
        const SqlRows rows = queuedActions();
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0]["action_type"], Json("add"));
        QCOMPARE(rows[1]["action_type"], Json("update"));
    }

    void anAddThatTimesOutIsQueuedWithEveryColumn() {
        // The held reply is not sent until released, so the call can end only by timing out; 150
        // ms keeps that wait short.
        ApiClient::setDefaultTimeout(150ms);
        m_office->script("POST", addPath, Reply::json({{"status", 200}}).held());
        // One millisecond of slack keeps the lower bound valid if the stored stamp is rounded
        // down.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const auto call = add(12, 2,
                              {.orderId = QStringLiteral("5012"),
                               .listId = QStringLiteral("301"),
                               .variationId = 7,
                               .sku = QStringLiteral("TS-RED-M"),
                               .barcode = QStringLiteral("6291")},
                              QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("hot"));
        QCOMPARE(call.result, std::optional<QString>(QStringLiteral("5012")));
        // The result holds an order id while success is false: the id says where the edit belongs,
        // not that the back office took it.
        QCOMPARE(call.outcome, outcome(false, true, QStringLiteral("5012"), std::nullopt,
                                       QStringLiteral("Request timed out")));
        QCOMPARE(m_repository->lastCartOutcome(), std::optional<CartApiOutcome>(call.outcome));

        const SqlRows rows = queuedActions();
        QCOMPARE(rows.size(), std::size_t(1));
        SqlRow row = rows.front();
        const QString createdAt = QString::fromStdString(row["created_at"].get<std::string>());
        // The stamp must carry both the UTC mark and a fraction of a second. Without the Z,
        // parsing would give local time and the range check below would compare shifted times.
        QVERIFY2(createdAt.endsWith(QLatin1Char('Z')), qPrintable(createdAt));
        QVERIFY(createdAt.contains(QLatin1Char('.')));
        const QDateTime stamped = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
        QCOMPARE(stamped.timeSpec(), Qt::UTC);
        QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTimeUtc());
        // The row id and the stamp differ between runs, so they are taken out of this copy before
        // the comparison.
        row.erase("id");
        row.erase("created_at");
        // The whole row is compared, so a column added to the queue fails here until it is listed.
        // The listId option 301 lands in cart_item_id as text, and the sku in variation_sku. The
        // barcode has no column of its own in this row.
        QCOMPARE(row, (Json{{"action_type", "add"},
                            {"product_id", 12},
                            {"quantity", 2},
                            {"cart_item_id", "301"},
                            {"order_id", "5012"},
                            {"addon_ids", "3"},
                            {"addon_qtys", "1"},
                            {"special_request", "hot"},
                            {"payload", nullptr},
                            {"variation_id", 7},
                            {"variation_attributes", nullptr},
                            {"variation_sku", "TS-RED-M"},
                            {"variation_image", nullptr}}));
        m_office->releaseAll();
    }

    void aReplayedAddThatFailsForNetworkQueuesNothing() {
        ApiClient::setDefaultTimeout(150ms);
        m_office->script("POST", addPath, Reply::json({{"status", 200}}).held());
        // isSync marks the add as a replay. On a time-out it gives no result and adds no row,
        // where the same add without isSync would return 5012 and be queued; otherwise each failed
        // replay would grow the queue.
        const auto call = add(12, 2, {.orderId = QStringLiteral("5012"), .isSync = true});
        QCOMPARE(call.result, std::optional<QString>());
        QVERIFY(call.outcome.isNetworkError);
        QVERIFY(queuedActions().empty());
        m_office->releaseAll();
    }

    void aDroppedConnectionQueuesTheAddWithoutAnOrderId() {
        m_office->script("POST", addPath, Reply::dropped());
        const auto call = add(12, 2);
        QCOMPARE(call.result, std::optional<QString>());
        QVERIFY(call.outcome.isNetworkError);
        QVERIFY(!call.outcome.success);
        const SqlRows rows = queuedActions();
        QCOMPARE(rows.size(), std::size_t(1));
        // An unknown order id is stored as null, not as an empty text. The add is queued even so,
        // though its result is empty.
        QCOMPARE(rows.front()["order_id"], Json());
        QCOMPARE(rows.front()["product_id"], Json(12));
    }

    // The quantity is a text on the wire but a number in the queue, so "two" is sent unchanged and
    // stored as 0.
    void aQuantityChangeSendsTextsAndQueuesItsQuantityOnTimeOut_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<qint64>("queued");
        QTest::newRow("number") << QStringLiteral("2") << qint64(2);
        QTest::newRow("not a number") << QStringLiteral("two") << qint64(0);
    }

    void aQuantityChangeSendsTextsAndQueuesItsQuantityOnTimeOut() {
        QFETCH(QString, quantity);
        QFETCH(qint64, queued);
        // The enqueued reply serves the first update; the held reply scripted later is then met by
        // the second.
        m_office->enqueue("POST", updatePath, Reply::json({{"status", 200}}));
        QVERIFY(awaitTask(m_repository->updateCartQty(QStringLiteral("41"), QStringLiteral("5012"), quantity))
                    .result);
        QCOMPARE(
            m_office->lastRequest(updatePath)->json(),
            std::optional<Json>(Json{{"id", "41"}, {"qty", quantity.toStdString()}, {"order_id", "5012"}}));

        ApiClient::setDefaultTimeout(150ms);
        m_office->script("POST", updatePath, Reply::json({{"status", 200}}).held());
        const auto call =
            awaitTask(m_repository->updateCartQty(QStringLiteral("41"), QStringLiteral("5012"), quantity));
        QVERIFY(!call.result);
        QVERIFY(call.outcome.isNetworkError);
        const SqlRows rows = queuedActions();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front()["action_type"], Json("update"));
        // An update is not told its product, so the column holds 0 and the line is identified by
        // cart_item_id. The add-on columns stay null.
        QCOMPARE(rows.front()["product_id"], Json(0));
        QCOMPARE(rows.front()["quantity"], Json(queued));
        QCOMPARE(rows.front()["cart_item_id"], Json("41"));
        QCOMPARE(rows.front()["order_id"], Json("5012"));
        QCOMPARE(rows.front()["addon_ids"], Json());
        m_office->releaseAll();
    }

    void aRemovalIsADeleteWithABodyAndIsQueuedOnNetworkFailure() {
        m_office->enqueue("DELETE", removePath, Reply::json({{"status", 200}}));
        QVERIFY(awaitTask(m_repository->removeCartItem(QStringLiteral("41"), QStringLiteral("5012"))).result);
        // The removal sends its ids in a JSON body, which is unusual for DELETE, so the method and
        // the body are both checked.
        QCOMPARE(m_office->lastRequest(removePath)->method, QByteArray("DELETE"));
        QCOMPARE(m_office->lastRequest(removePath)->json(),
                 std::optional<Json>(Json{{"id", "41"}, {"order_id", "5012"}}));

        m_office->script("DELETE", removePath, Reply::dropped());
        const auto call =
            awaitTask(m_repository->removeCartItem(QStringLiteral("41"), QStringLiteral("5012")));
        QVERIFY(call.outcome.isNetworkError);
        const SqlRows rows = queuedActions();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front()["action_type"], Json("remove"));
        // A removal has no quantity, and the queue stores 0 for it; action_type is what tells it
        // from an update to 0.
        QCOMPARE(rows.front()["quantity"], Json(0));
        QCOMPARE(rows.front()["cart_item_id"], Json("41"));
    }

    // An HTML page in place of JSON makes the call fail while reading the reply. A replay passes
    // the exception on to its caller and queues nothing; an ordinary removal catches it, logs it
    // and queues the edit.
    void anErrorThrownInAReplayedRemovalReachesTheCaller() {
        m_office->script("DELETE", removePath, Reply::text("<html>portal</html>", "text/html"));
        bool thrown = false;
        try {
            awaitTask(m_repository->removeCartItem(QStringLiteral("41"), QStringLiteral("5012"), true));
        } catch (const std::exception &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // No call value comes back when an exception is thrown, so the outcome must be recorded
        // before it leaves the repository.
        const auto last = m_repository->lastCartOutcome();
        QVERIFY(last);
        QVERIFY(!last->success);
        QVERIFY(last->isNetworkError);
        QCOMPARE(last->orderId, std::optional<QString>(QStringLiteral("5012")));
        QVERIFY(last->message && !last->message->isEmpty());
        QVERIFY(queuedActions().empty());

        // The capture has to exist before the call whose log line it is meant to see.
        testing_support::LogCapture log;
        const auto call =
            awaitTask(m_repository->removeCartItem(QStringLiteral("41"), QStringLiteral("5012")));
        QVERIFY(call.outcome.isNetworkError);
        QVERIFY(log.contains(QStringLiteral("Error removing cart item: ")));
        QCOMPARE(queuedActions().size(), std::size_t(1));
    }

    void eachCallHandsItsOwnOutcomeToItsOwnCaller() {
        // Two adds side by side whose answers come back in the opposite order.
        m_office->enqueue("POST", addPath,
                          Reply::json({{"status", 200}, {"order_id", 1}, {"cart_id", 11}}).held());
        m_office->enqueue("POST", addPath, Reply::json({{"status", "error"}, {"message", "Out of stock"}}));
        std::optional<RepositoryCall<std::optional<QString>>> first;
        std::optional<RepositoryCall<std::optional<QString>>> second;
        // The lambda captures nothing and takes what it needs as parameters, because parameters
        // live in the coroutine's frame while captures would live in the lambda object. The target
        // is a reference, so it must outlive the coroutine.
        auto run = [](std::optional<RepositoryCall<std::optional<QString>>> &into,
                      QCoro::Task<RepositoryCall<std::optional<QString>>> task) -> QCoro::Task<void> {
            into = co_await std::move(task);
        };
        auto a = run(first, m_repository->addToCart({}, {}, 1, 1, {}, {}));
        // The second add may start only once the first request has taken the held reply; otherwise
        // the two could swap answers.
        QTRY_COMPARE(m_office->heldCount(), 1);
        auto b = run(second, m_repository->addToCart({}, {}, 2, 1, {}, {.orderId = QStringLiteral("9")}));
        // The refusal arrives while the first add is still open, so a shared last outcome would
        // already have been overwritten by the time the first one ends.
        QTRY_VERIFY(second.has_value());
        m_office->releaseAll();
        QTRY_VERIFY(first.has_value());
        QCOMPARE(first->outcome, outcome(true, false, QStringLiteral("1"), 11));
        QCOMPARE(second->outcome,
                 outcome(false, false, QStringLiteral("9"), std::nullopt, QStringLiteral("Out of stock")));
    }

    void aCallUnderWayLeavesNoEarlierOutcomeToRead() {
        m_office->script("POST", addPath, Reply::json({{"status", 200}, {"order_id", 1}}));
        add(12, 1);
        QVERIFY(m_repository->lastCartOutcome());
        m_office->script("POST", updatePath, Reply::json({{"status", 200}}).held());
        bool done = false;
        auto run = [](QCoro::Task<RepositoryCall<bool>> task, bool &finished) -> QCoro::Task<void> {
            co_await std::move(task);
            finished = true;
        };
        auto running = run(
            m_repository->updateCartQty(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("2")), done);
        // A held request shows that the update has been sent and is still waiting, which is the
        // moment to check that the earlier add's outcome has been cleared.
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(!m_repository->lastCartOutcome());
        m_office->releaseAll();
        QTRY_VERIFY(done);
        QCOMPARE(m_repository->lastCartOutcome(),
                 std::optional<CartApiOutcome>(outcome(true, false, QStringLiteral("1"))));
    }

    // After its first suspension the call must not depend on the repository object. The test drops
    // the repository with the request still open, and the time-out must then both finish the task
    // and queue the add.
    void aCallWhoseRepositoryGoesAwayStillQueuesItself() {
        ApiClient::setDefaultTimeout(150ms);
        m_office->script("POST", addPath, Reply::json({{"status", 200}}).held());
        bool done = false;
        auto run = [](QCoro::Task<RepositoryCall<std::optional<QString>>> task,
                      bool &finished) -> QCoro::Task<void> {
            co_await std::move(task);
            finished = true;
        };
        auto running =
            run(m_repository->addToCart({}, {}, 12, 1, {}, {.orderId = QStringLiteral("5012")}), done);
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_repository.reset();
        QTRY_VERIFY(done);
        QCOMPARE(queuedActions().size(), std::size_t(1));
        // Released after the check, so that the row can only have come from the time-out and not
        // from a late answer.
        m_office->releaseAll();
    }

    void theCartIsLoadedForItsOrderId() {
        m_office->script("GET", loadPath,
                         Reply::json({{"status", 200}, {"order_id", 5012}, {"cart", Json::array()}}));
        const auto cart = awaitTask(m_repository->loadCart(QStringLiteral("5012")));
        QVERIFY(cart);
        QCOMPARE(m_office->lastRequest(loadPath)->query.queryItemValue(QStringLiteral("order_id")),
                 QStringLiteral("5012"));
        // Loading is not an edit, so it leaves no cart outcome behind.
        QVERIFY(!m_repository->lastCartOutcome());
    }

    // A refusal by status gives no cart and no log line. A 200 whose body is not a JSON object
    // also gives no cart but is logged, since the reply itself was unreadable.
    void aCartThatCannotBeReadIsNone_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("logged");
        QTest::newRow("refused") << 500 << QByteArray(R"({"message":"x"})") << false;
        QTest::newRow("not JSON") << 200 << QByteArray("oops") << true;
        QTest::newRow("a list") << 200 << QByteArray("[1]") << true;
    }

    void aCartThatCannotBeReadIsNone() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, logged);
        m_office->script("GET", loadPath, Reply::text(body, "application/json", status));
        testing_support::LogCapture log;
        QVERIFY(!awaitTask(m_repository->loadCart(QStringLiteral("5012"))));
        QCOMPARE(log.contains(QStringLiteral("Error loading cart: ")), logged);
    }

    // The id must be percent-encoded when the query is built. Left raw, "5&page=2" would split
    // into order_id 5 and a separate page parameter.
    void anOrderIdCannotChangeTheShapeOfTheCartAddress() {
        m_office->script("GET", loadPath, Reply::json({{"order_id", 1}}));
        awaitTask(m_repository->loadCart(QStringLiteral("5&page=2")));
        const auto request = m_office->lastRequest(loadPath);
        // Full decoding is asked for because the default form keeps an encoded ampersand as %26,
        // and the comparison would then fail.
        QCOMPARE(request->query.queryItemValue(QStringLiteral("order_id"), QUrl::FullyDecoded),
                 QStringLiteral("5&page=2"));
        QVERIFY(!request->query.hasQueryItem(QStringLiteral("page")));
    }
};

// Runs the tests under a QCoreApplication, which gives the event loop the awaited calls need
// without a display. The .moc include has to follow the class, because a Q_OBJECT class defined in
// a .cpp file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestOrderRepositoryCartCalls)
#include "test_order_repository_cart_calls.moc"
