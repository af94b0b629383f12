/*
 * Tests the two offline replays: syncOfflineCart(), which sends queued cart actions, and
 * syncOfflineOrders(), which rebuilds saved orders as new carts and places them. A test queues
 * rows in the real database, sets how the fake back office answers, runs a replay, and compares
 * the requests received, the rows left and the carts held. Faults are changed between runs to show
 * that a sale is neither lost nor placed twice. Some tests run the replay in a child process that
 * they kill, which is why main() can also act as that child.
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
#include "support/fake_order_back_office.h"
#include "support/memory_token_vault.h"
#include "support/offline_replay_child.h"
#include "support/test_support.h"

#include <QtTest>

#include <random>
#include <set>

using namespace std::chrono_literals;
using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using Fault = FakeOrderBackOffice::Fault;

namespace {

// These paths select the requests that fault plans and scripts act on and the ones that tests
// count, so they have to match what the client sends character for character.
const QString addPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString updatePath = QStringLiteral("/pos/api/mobile/updatecartqty");
const QString removePath = QStringLiteral("/pos/api/mobile/removecart");
const QString orderSourcePath = QStringLiteral("/pos/api/mobile/order_by");
const QString deliveryPath = QStringLiteral("/pos/api/mobile/applydelivery");
const QString staffPath = QStringLiteral("/pos/api/mobile/applystaffdetails");
const QString discountPath = QStringLiteral("/pos/api/mobile/apply-discount");
const QString placePath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");
const QString deleteOrderPath = QStringLiteral("/pos/api/mobile/deleteorder");
const QString splitPath = QStringLiteral("/pos/api/mobile/applypaymethod");

// The same singleton is handed to the repositories, so rows queued here are the ones the replays
// read.
DatabaseHelper &db() {
    return DatabaseHelper::instance();
}

SqlRows cartRows() {
    return awaitTask(db().getOfflineCartActions());
}

// Every row of the offline orders, whatever its status.
SqlRows orderRows() {
    // Queries the table directly, so that failed and syncing orders show up too. Sorting by id
    // puts the order saved first at index 0, which the tests rely on.
    SqlDatabase *database = awaitTask(db().database());
    return awaitTask(database->query("offline_orders", SqlQuery{.orderBy = "id ASC"}));
}

// Writes to the queue without going through the repository, so a test can create rows that
// addToCart() and its like would not. A created_at given by the test is kept. The returned row id
// lets a test name the row later.
qint64 queueAction(Json row) {
    if (!row.contains("created_at"))
        row["created_at"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    return awaitTask(db().insertOfflineCartAction(row));
}

// The defaults come first and the given columns overwrite them, so a test spells out just what
// matters to it. No order_id is set by default: such a row goes to the current order.
Json action(const char *type, Json columns = Json::object()) {
    Json row = {{"action_type", type}, {"product_id", 0}, {"quantity", 0}};
    for (const auto &[key, value] : columns.items())
        row[key] = value;
    return row;
}

// One entry of an order's cart snapshot. The price of 1.5 differs from the catalogue prices the
// tests set, which shows whether a total came from the snapshot or from the rebuilt cart.
Json line(qint64 productId, qint64 quantity, Json extra = Json::object()) {
    Json object = {{"product_id", productId},   {"quantity", quantity}, {"price", 1.5},
                   {"title", "Item"},           {"addon_ids", nullptr}, {"addon_qtys", nullptr},
                   {"special_request", nullptr}};
    for (const auto &[key, value] : extra.items())
        object[key] = value;
    return object;
}

// The lines are stored as JSON text inside one column, hence the dump(). Passing nullptr for a
// column tests the replay's default, while leaving the column out keeps the value given here.
Json offlineOrder(const Json &lines, Json columns = Json::object()) {
    Json row = {{"action_type", "place_order"},
                {"cart_snapshot", lines.dump()},
                {"payment_method", "cash"},
                {"order_by", "4"},
                {"discount_type", ""},
                {"discount_value", 0},
                {"order_source_payload", nullptr},
                {"branch_id", "3"}};
    for (const auto &[key, value] : columns.items())
        row[key] = value;
    return row;
}

QList<FakeBackOffice::Request> requestsTo(const FakeBackOffice &office, const QString &path) {
    return office.requests(path);
}

// A multiset keeps repeats, so a line added twice shows as {11, 12, 12}, where a set would hide
// it.
std::multiset<qint64> productsOf(const FakeOrderBackOffice::Cart &cart) {
    std::multiset<qint64> products;
    for (const auto &cartLine : cart.lines)
        products.insert(cartLine.productId);
    return products;
}

using Expected = std::map<qint64, std::multiset<qint64>>;

// Order n sells products n*100+1 ... n*100+k, so every cart tells whose lines it holds; sources,
// discounts and deliveries vary with n.
Json mixedOrder(int n, Expected &expected) {
    // For n = 7 the count is 1 + 7 % 3 = 2, giving products 701 and 702 with quantities 1 and 2,
    // variation 7 on the second, source "8" and a delivery to "Street 7". For n = 5 there are
    // three lines and a 10 percent discount; n = 35 has both extras. verifyEachOrderPlacedOnce()
    // recomputes all this from the product ids, so the two must change together.
    Json lines = Json::array();
    const int count = 1 + n % 3;
    for (int k = 1; k <= count; ++k) {
        lines.push_back(line(n * 100 + k, k, k == 2 ? Json{{"variation_id", n}} : Json::object()));
        expected[n].insert(n * 100 + k);
    }
    Json columns = {{"order_by", n % 2 ? "8" : "6"}};
    if (n % 5 == 0) {
        columns["discount_type"] = "percentage";
        columns["discount_value"] = 10;
    }
    // The payload's source is 8 even for an even n such as 14, whose own column says "6". The
    // verification compares the source sent with the payment, which follows the column.
    if (n % 7 == 0)
        columns["order_source_payload"] = Json{
            {"type", "delivery"},
            {"order_by", 8},
            {"delivery_address", "Street " + std::to_string(n)},
            {"delivery_amount", "1.000"}}.dump();
    return offlineOrder(lines, columns);
}

// Every order placed exactly once, with its own lines, variations, source, discount and delivery,
// and paid once.
void verifyEachOrderPlacedOnce(const FakeOrderBackOffice &shop, const Expected &expected) {
    // Equal counts, no order seen twice and a lookup that throws for an unknown order together
    // prove that each expected order was placed exactly once.
    QCOMPARE(shop.placedOrders().size(), expected.size());
    std::set<qint64> ordersSeen;
    for (qint64 id : shop.placedOrders()) {
        const auto &cart = shop.carts().at(id);
        const qint64 order = cart.lines.front().productId / 100;
        QVERIFY2(ordersSeen.insert(order).second,
                 qPrintable(QStringLiteral("order %1 placed twice").arg(order)));
        // Comparing whole multisets catches a line that is missing, repeated or put in another
        // order's cart.
        QCOMPARE(productsOf(cart), expected.at(order));
        for (const auto &cartLine : cart.lines) {
            QCOMPARE(cartLine.quantity, cartLine.productId % 100);
            if (cartLine.productId % 100 == 2)
                QCOMPARE(cartLine.variationId, std::optional<qint64>(order));
        }
        QCOMPARE(cart.placedOrderBy, QString(order % 2 ? "8" : "6"));
        QCOMPARE(cart.discount.has_value(), order % 5 == 0);
        QCOMPARE(cart.deliveryAddress.has_value(), order % 7 == 0);
        QVERIFY2(cart.payments == 1,
                 qPrintable(QStringLiteral("order %1 paid %2 times").arg(id).arg(cart.payments)));
    }
    // A failed check in this function returns to the calling test, which then goes on with its
    // remaining lines.
    QCOMPARE(shop.repeatPayments(), 0);
}

} // namespace

// Needed for the column of expected kinds in payingAgainAsksTheCartFirst_data(), and must stand
// outside any namespace or class.
Q_DECLARE_METATYPE(RetriedPayment::Kind)

// The two replays against the fake back office, with both queues in a real SQLite file.
class TestOfflineReplay : public QObject, protected OrderRepositorySession {
    Q_OBJECT

    // The failed attempts counted by each pause between two tries.
    QList<int> m_pauses;

    void sync() { awaitTask(m_repository->syncOfflineCart()); }
    void syncOrders() { awaitTask(m_repository->syncOfflineOrders()); }
    void save(const Json &row) { awaitTask(m_repository->saveOfflineOrder(row, std::nullopt)); }
    QString currentOrderId() { return awaitTask(SharedPref::getCurrentOrderId()); }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        // startSession() empties the cart queue but not the saved orders, so those are cleared
        // separately. Without it, an order left by one test would be sent in the next.
        startSession();
        awaitTask(db().clearOfflineOrders());
        m_pauses.clear();
        // Replaces the wait between tries: it records the count of failed attempts and returns at
        // once, so retries take no time and a test can check how many there were. It is set on the
        // repository made by startSession(), so it has to be set anew for each test.
        m_repository->setReplayPause([this](int failedAttempts) -> QCoro::Task<void> {
            m_pauses.append(failedAttempts);
            co_return;
        });
    }

    void cleanup() { endSession(); }

    // Both queues outlive a clearing of the session; signed in to another store, neither replay sends
    // them, and their own store's next sign-in does.
    void queuesKeptForAnotherStoreWaitForItsSignIn() {
        // Declared inside the test, the shop is destroyed before cleanup() releases m_office,
        // which its destructor still uses to clear the script.
        FakeOrderBackOffice shop(*m_office);
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        queueAction(action("add", {{"product_id", 12}, {"quantity", 2}}));
        save(offlineOrder(Json::array({line(11, 1)})));
        awaitTask(SharedPref::clearStoreSession());
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop2")));

        sync();
        syncOrders();
        // Asking for requests without a path covers all calls, so even a harmless read sent for
        // the wrong store would fail here. The rows are still listed because the queries behind
        // cartRows() and orderRows() do not filter by the store signed in to.
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(cartRows().size(), std::size_t(1));
        QCOMPARE(orderRows().size(), std::size_t(1));
        QCOMPARE(orderRows()[0]["status"], Json("pending"));

        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        sync();
        syncOrders();
        QVERIFY(cartRows().empty());
        QVERIFY(orderRows().empty());
        QCOMPARE(shop.placedOrders().size(), std::size_t(1));
    }

    // --- cart_offline ---

    void queuedCallsWithoutAnOrderFollowTheCartTheFirstAddOpens() {
        // None of the three rows has an order id and no order is current. The add is sent with a
        // null order_id, the shop opens cart 5000, and the two later rows take that number in the
        // same run.
        FakeOrderBackOffice shop(*m_office);
        queueAction(action(
            "add", {{"product_id", 12}, {"quantity", 2}, {"variation_id", 7}, {"variation_sku", "TS-M"}}));
        queueAction(action("update", {{"quantity", 3}, {"cart_item_id", "1"}}));
        queueAction(action("remove", {{"cart_item_id", "1"}}));
        testing_support::LogCapture log;
        sync();

        QCOMPARE(currentOrderId(), QStringLiteral("5000"));
        const auto added = m_office->lastRequest(addPath)->json();
        QCOMPARE((*added)["order_id"], Json());
        QCOMPARE((*added)["variation_id"], Json(7));
        QCOMPARE((*added)["sku"], Json("TS-M"));
        // The update names the line in id and sends its quantity as text: the stored 3 goes out as
        // "3".
        QCOMPARE(m_office->lastRequest(updatePath)->json(),
                 std::optional<Json>(Json{{"id", "1"}, {"qty", "3"}, {"order_id", "5000"}}));
        QCOMPARE(m_office->lastRequest(removePath)->json(),
                 std::optional<Json>(Json{{"id", "1"}, {"order_id", "5000"}}));
        QVERIFY(cartRows().empty());
        QVERIFY(log.contains(QStringLiteral("✅ Synced 3 actions")));
    }

    void aRowWithItsOwnOrderIdKeepsIt() {
        FakeOrderBackOffice shop(*m_office);
        // Two sources for the order id compete: the row's own "77" and the current "42". The row's
        // own wins, the row without one falls back on 42, and the replay leaves the current id as
        // it was.
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("42")));
        queueAction(action("update", {{"quantity", 1}, {"cart_item_id", "9"}, {"order_id", "77"}}));
        queueAction(action("remove", {{"cart_item_id", "9"}}));
        sync();
        QCOMPARE((*m_office->lastRequest(updatePath)->json())["order_id"], Json("77"));
        QCOMPARE((*m_office->lastRequest(removePath)->json())["order_id"], Json("42"));
        QCOMPARE(currentOrderId(), QStringLiteral("42"));
    }

    void aNetworkFailureKeepsTheRowAndEndsTheRun() {
        // The add gets through and its row is deleted; the update is lost each time. The removal
        // behind it must not overtake it, since queued actions only make sense in the order they
        // were made.
        FakeOrderBackOffice shop(*m_office);
        shop.setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == updatePath ? Fault::lostRequest : Fault::none;
        });
        queueAction(action("add", {{"product_id", 12}, {"quantity", 2}}));
        const qint64 update = queueAction(action("update", {{"quantity", 3}, {"cart_item_id", "1"}}));
        const qint64 remove = queueAction(action("remove", {{"cart_item_id", "1"}}));
        sync();

        // Three tries have two pauses between them, after the first and second failures. There is
        // none after the third, because the run ends there.
        QCOMPARE(m_pauses, (QList<int>{1, 2}));
        QVERIFY(requestsTo(*m_office, removePath).isEmpty());
        SqlRows rows = cartRows();
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0]["id"], Json(update));
        QCOMPARE(rows[1]["id"], Json(remove));
        // The opened order is remembered beyond the run. The two waiting rows carry no id of their
        // own, so the next run needs this to send them to cart 5000 and not to a new one.
        QCOMPARE(currentOrderId(), QStringLiteral("5000"));

        // The network is back: the run picks up where the last one stopped, for the same cart.
        shop.setFaultPlan({});
        sync();
        QVERIFY(cartRows().empty());
        QCOMPARE(requestsTo(*m_office, addPath).size(), 1);
        QCOMPARE((*m_office->lastRequest(removePath)->json())["order_id"], Json("5000"));
    }

    void aRetriedRowIsNotSentBeforeThePause() {
        // Notes how many updates had gone out when the pause began. A count of 1 means the second
        // try waits for the pause to finish; the starting value of -1 would remain if no pause
        // took place.
        int sentWhenPaused = -1;
        m_repository->setReplayPause([&](int) -> QCoro::Task<void> {
            sentWhenPaused = int(m_office->requests(updatePath).size());
            co_return;
        });
        // The queued reply is held and used up by the first try, which gives up after 150 ms. The
        // scripted reply then answers the second try.
        ApiClient::setDefaultTimeout(150ms);
        m_office->enqueue("POST", updatePath, Reply::json({{"status", 200}}).held());
        m_office->script("POST", updatePath, Reply::json({{"status", 200}}));
        queueAction(action("update", {{"quantity", 3}, {"cart_item_id", "1"}, {"order_id", "7"}}));
        sync();
        QCOMPARE(sentWhenPaused, 1);
        QCOMPARE(requestsTo(*m_office, updatePath).size(), 2);
        QVERIFY(cartRows().empty());
        // The first answer is still held when the checks are done, so it is let go before the test
        // ends.
        m_office->releaseAll();
    }

    void aRefusedRowIsDroppedAfterItsAttempts_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<Json>("columns");
        QTest::addColumn<Json>("reply");
        // The staff and delivery calls are stored whole, as JSON text in the payload column, while
        // an add is put together from its separate columns.
        const Json staff{{"order_id", "7"}, {"order_by", 6}, {"staff_name", "Sara"}};
        const Json delivery{
            {"order_id", "7"}, {"order_by", 8}, {"delivery_address", "A"}, {"delivery_amount", "1"}};
        // The rows give the refusal in the body's own status field, as text or as a number. Each
        // names order 7, so no cart has to be opened before the refusal can happen.
        QTest::newRow("add refused") << QStringLiteral("add") << addPath << QByteArray("POST")
                                     << Json{{"product_id", 12}, {"quantity", 1}, {"order_id", "7"}}
                                     << Json{{"status", "error"}, {"message", "Out of stock"}};
        QTest::newRow("order source 422")
            << QStringLiteral("order_source") << orderSourcePath << QByteArray("POST")
            << Json{{"order_id", "7"}, {"payload", Json{{"order_id", "7"}, {"order_by", 6}}.dump()}}
            << Json{{"status", 422}};
        QTest::newRow("staff answered status 404")
            << QStringLiteral("apply_staff") << staffPath << QByteArray("POST")
            << Json{{"order_id", "7"}, {"payload", staff.dump()}} << Json{{"status", 404}};
        QTest::newRow("delivery answered text failed")
            << QStringLiteral("apply_delivery") << deliveryPath << QByteArray("POST")
            << Json{{"order_id", "7"}, {"payload", delivery.dump()}} << Json{{"status", "failed"}};
    }

    void aRefusedRowIsDroppedAfterItsAttempts() {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QFETCH(QByteArray, method);
        QFETCH(Json, columns);
        QFETCH(Json, reply);
        // script() keeps giving the same answer, so all three tries are refused. After the third
        // the row is deleted, unlike a row that met a network failure, which stays queued. A
        // refused row is not counted as synced.
        m_office->script(method, path, Reply::json(reply));
        queueAction(action(type.toStdString().c_str(), columns));
        testing_support::LogCapture log;
        sync();
        QCOMPARE(requestsTo(*m_office, path).size(), 3);
        QCOMPARE(m_pauses, (QList<int>{1, 2}));
        QVERIFY(cartRows().empty());
        QVERIFY(log.contains(QStringLiteral("✅ Synced 0 actions")));
        QVERIFY(log.contains(QStringLiteral("(attempt 3/3)")));
    }

    // A back office that turns the session away (an expired token) has said nothing of the queued
    // sales: they wait for a session it takes, rather than being dropped or marked failed.
    void aRefusedSessionLeavesTheQueuesWaiting_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }

    void aRefusedSessionLeavesTheQueuesWaiting() {
        QFETCH(int, status);
        m_office->script("POST", addPath, Reply::json({{"message", "Unauthenticated."}}, status));
        queueAction(action("add", {{"product_id", 12}, {"quantity", 1}, {"order_id", "7"}}));
        save(offlineOrder(Json::array({line(11, 1)})));
        sync();
        syncOrders();
        QCOMPARE(cartRows().size(), std::size_t(1));
        // The status matters as much as the row's presence: a failed order is not picked up by
        // later runs, so pending is what keeps the sale able to go out.
        const SqlRows rows = orderRows();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0]["status"], Json("pending"));
    }

    // Any 2xx whose body says no error takes the call.
    void aStoredCheckoutCallIsSentAgainFromItsPayload_data() {
        // The body's status may be a number other than 200 or a text, and each form must count as
        // accepted at the first try. Otherwise the row would be sent again.
        QTest::addColumn<Json>("reply");
        QTest::newRow("status 200") << Json{{"status", 200}};
        QTest::newRow("status 201") << Json{{"status", 201}};
        QTest::newRow("status text 200") << Json{{"status", "200"}};
    }

    void aStoredCheckoutCallIsSentAgainFromItsPayload() {
        QFETCH(Json, reply);
        m_office->script("POST", staffPath, Reply::json(reply));
        // The body is compared byte for byte with the stored text, so fields are neither dropped
        // nor rebuilt on the way. table_number is there to show that a field beyond the basic ones
        // gets through.
        const Json stored{{"order_id", "7"}, {"order_by", 6}, {"staff_name", "Sara"}, {"table_number", "12"}};
        queueAction(action("apply_staff", {{"order_id", "7"}, {"payload", stored.dump()}}));
        sync();
        QCOMPARE(m_office->lastRequest(staffPath)->body, QByteArray::fromStdString(stored.dump()));
        QCOMPARE(requestsTo(*m_office, staffPath).size(), 1);
        QVERIFY(cartRows().empty());
    }

    void rowsWithNothingToSendAreCompletedUnsent() {
        // The update has no line id, the removal has a blank one, and the order source has no
        // payload. None of them can form a request, yet they count among the synced actions:
        // leaving them queued would bring them back at each run.
        queueAction(action("update", {{"quantity", 2}, {"order_id", "7"}}));
        queueAction(action("remove", {{"cart_item_id", ""}, {"order_id", "7"}}));
        queueAction(action("order_source", {{"order_id", "7"}}));
        testing_support::LogCapture log;
        sync();
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(cartRows().empty());
        QVERIFY(log.contains(QStringLiteral("✅ Synced 3 actions")));
    }

    void aRowThatCannotBeReadIsDroppedUnsent() {
        // One row's payload is not JSON and the other's product id is not a number. They are
        // removed without a request, so a damaged row cannot block the ones queued behind it.
        queueAction(action("apply_delivery", {{"order_id", "7"}, {"payload", "{not json"}}));
        queueAction(action("add", {{"product_id", "twelve"}, {"order_id", "7"}}));
        sync();
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(cartRows().empty());
    }

    void aRowOfAnotherKindStaysUntouched() {
        // An action type the replay does not know is neither sent nor deleted, and is not counted.
        // The row stays as it is for whatever code handles it.
        const qint64 id = queueAction(action("garment_note", {{"order_id", "7"}}));
        testing_support::LogCapture log;
        sync();
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(cartRows().size(), std::size_t(1));
        QCOMPARE(cartRows().front()["id"], Json(id));
        QVERIFY(log.contains(QStringLiteral("✅ Synced 0 actions")));
    }

    // An add whose answer was lost reached the cart all the same; replayed, it would be a second row.
    void anAddWhoseAnswerWasLostIsNotAddedTwice() {
        FakeOrderBackOffice shop(*m_office);
        // The answer takes 1000 ms against a limit of 250 ms, so the client gives up on an add the
        // shop has already carried out.
        ApiClient::setDefaultTimeout(250ms);
        shop.setLateAnswerDelay(1000);
        shop.setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == addPath && request.json()->at("product_id") == 12 ? Fault::lateAnswer
                                                                                     : Fault::none;
        });
        // Product 11 opens cart 5000 without a fault, because the plan hits product 12. The second
        // add is then made to that cart by its id, which gives the replay a cart in which to look
        // for the line.
        const auto opened =
            awaitTask(m_repository->addToCart(std::nullopt, std::nullopt, 11, 1, std::nullopt, {}));
        QVERIFY(opened.outcome.success);
        AddToCartOptions options;
        options.orderId = QStringLiteral("5000");
        const auto lost = awaitTask(
            m_repository->addToCart(QStringLiteral("3"), QStringLiteral("2"), 12, 2, std::nullopt, options));
        QVERIFY(lost.outcome.isNetworkError);
        // The row was queued by addToCart() itself when its call failed, not by the test.
        QCOMPARE(cartRows().size(), std::size_t(1));
        shop.setFaultPlan({});

        sync();
        QVERIFY(cartRows().empty());
        QCOMPARE(productsOf(shop.carts().at(5000)), (std::multiset<qint64>{11, 12}));
        // The two requests are the opening add and the one answered late. The replay sent none: it
        // found product 12 in the cart and completed the row.
        QCOMPARE(requestsTo(*m_office, addPath).size(), 2);
    }

    // The same line queued twice while offline is one row, at the quantity it was given last.
    void aLineQueuedTwiceIsOneRowAtItsLastQuantity() {
        FakeOrderBackOffice shop(*m_office);
        // The last quantity replaces the earlier one: 1 and then 3 gives a line of 3, not of 4.
        // The add with a special request is a different line, so product 12 appears twice in the
        // cart, and the loop checks the one without the request.
        awaitTask(m_repository->addToCart(std::nullopt, std::nullopt, 11, 1, std::nullopt, {}));
        queueAction(action("add", {{"product_id", 12}, {"quantity", 1}, {"order_id", "5000"}}));
        queueAction(action("add", {{"product_id", 12}, {"quantity", 3}, {"order_id", "5000"}}));
        queueAction(action(
            "add",
            {{"product_id", 12}, {"quantity", 1}, {"order_id", "5000"}, {"special_request", "no ice"}}));
        sync();
        QVERIFY(cartRows().empty());
        const auto &cart = shop.carts().at(5000);
        QCOMPARE(productsOf(cart), (std::multiset<qint64>{11, 12, 12}));
        for (const auto &line : cart.lines) {
            if (line.productId == 12 && line.specialRequest.isEmpty())
                QCOMPARE(line.quantity, 3);
        }
    }

    void aReplayQueuesNothingOfItsOwn_data() {
        // addToCart() queues a row when its call fails, as the lost-answer test shows. A replay
        // that did the same would leave two rows for one action, so each case checks that the
        // original row, known by its id, is the only one left.
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("drop");
        QTest::newRow("order source dropped")
            << action("order_source", {{"order_id", "7"}, {"payload", R"({"order_id":"7","order_by":6})"}})
            << orderSourcePath << QByteArray("POST") << true;
        QTest::newRow("add answered unreadably")
            << action("add", {{"product_id", 12}, {"quantity", 1}}) << addPath << QByteArray("POST") << false;
        QTest::newRow("removal dropped") << action("remove", {{"cart_item_id", "4"}, {"order_id", "7"}})
                                         << removePath << QByteArray("DELETE") << true;
    }

    void aReplayQueuesNothingOfItsOwn() {
        // These cases end as network failures, where the row is kept. A refusal read from a proper
        // answer would delete it after three tries.
        QFETCH(Json, row);
        QFETCH(QString, path);
        QFETCH(QByteArray, method);
        QFETCH(bool, drop);
        // An answer that cannot be read counts as no answer: the row waits, like one that was dropped.
        m_office->script(method, path, drop ? Reply::dropped() : Reply::text("<html/>", "text/html"));
        const qint64 id = queueAction(row);
        sync();
        const SqlRows rows = cartRows();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0]["id"], Json(id));
        QVERIFY(!requestsTo(*m_office, path).isEmpty());
    }

    void twoCartReplaysStartedTogetherSendEachRowOnce() {
        // Each row names order 7 and a different line, so five requests mean that no row was sent
        // twice and none was skipped.
        FakeOrderBackOffice shop(*m_office);
        for (int i = 0; i < 5; ++i)
            queueAction(action(
                "update", {{"quantity", i + 1}, {"cart_item_id", std::to_string(i)}, {"order_id", "7"}}));
        bool firstDone = false;
        bool secondDone = false;
        // The repository and the flag are passed as parameters, which the coroutine keeps across
        // its suspensions. QCoro tasks start at once, so the first replay is already under way
        // when the second begins.
        auto run = [](OrderRepositoryImpl &repository, bool &done) -> QCoro::Task<void> {
            co_await repository.syncOfflineCart();
            done = true;
        };
        // A second repository on the same database: a guard kept inside one repository object
        // would not stop the two from sending the same rows.
        OrderRepositoryImpl other(db());
        auto first = run(*m_repository, firstDone);
        auto second = run(other, secondDone);
        QTRY_VERIFY(firstDone && secondDone);
        QCOMPARE(requestsTo(*m_office, updatePath).size(), 5);
        QVERIFY(cartRows().empty());
    }

    // --- offline_orders ---

    void anOfflineOrderIsSavedPendingWithItsUtcTime() {
        testing_support::LogCapture log;
        // The status given by the caller is overridden: a newly saved order starts as pending, or
        // the replay would pass it over. The time ends in Z, marking it as UTC, and the other
        // columns are kept as given.
        save(offlineOrder(Json::array({line(1, 1)}), {{"status", "failed"}}));
        const SqlRows rows = orderRows();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0]["status"], Json("pending"));
        QVERIFY(QString::fromStdString(rows[0]["created_at"].get<std::string>()).endsWith(QLatin1Char('Z')));
        QCOMPARE(rows[0]["branch_id"], Json("3"));
        QVERIFY(log.contains(QStringLiteral("💾 Saved offline order: place_order")));
    }

    void anOfflineOrderIsRebuiltAsANewCartAndPlaced() {
        FakeOrderBackOffice shop(*m_office);
        // The shop charges its own prices: 2 x 1.000 + 1 x 2.000 + 4 x 0.500 = 6.000. The
        // snapshot's 1.5 for each of the 7 pieces would give 10.500, so the 3.5 paid after the
        // discount shows that the cart's total was used.
        shop.setCatalogue(Json::array({{{"id", 11}, {"price", "1.000"}},
                                       {{"id", 12}, {"price", "2.000"}},
                                       {{"id", 13}, {"price", "0.500"}}}));
        // An order is current when the replay starts. The rebuild must open a cart of its own and
        // not add these lines to 42.
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("42")));
        const Json staff{
            {"type", "staff"}, {"order_by", 8}, {"staff_name", "Sara"}, {"table_number", nullptr}};
        save(offlineOrder(Json::array({line(11, 2, {{"addon_ids", "3,4"}, {"addon_qtys", "1,1"}}),
                                       line(12, 1, {{"variation_id", 7}, {"variation_sku", "TS-M"}}),
                                       line(13, 4, {{"special_request", "no ice"}})}),
                          {{"order_by", "8"},
                           {"discount_type", nullptr},
                           {"discount_value", 2.5},
                           {"payment_method", "card"},
                           {"order_source_payload", staff.dump()}}));
        // Started after the order is saved, so it captures the replay's messages and not those of
        // saving.
        testing_support::LogCapture log;
        syncOrders();

        QStringList paths;
        for (const auto &request : m_office->requests())
            paths << request.path;
        // The cart is read for its total before it is paid.
        QCOMPARE(paths, (QStringList{addPath, addPath, addPath, orderSourcePath, discountPath, staffPath,
                                     loadCartPath, placePath}));
        const auto adds = requestsTo(*m_office, addPath);
        // The first add carries a null order_id and so opens the cart; the later ones name the id
        // that came back with its answer.
        QCOMPARE((*adds[0].json())["order_id"], Json());
        QCOMPARE((*adds[0].json())["addonids"], Json("3,4"));
        QCOMPARE((*adds[1].json())["order_id"], Json("5000"));
        QCOMPARE((*adds[1].json())["variation_id"], Json(7));
        QCOMPARE((*adds[1].json())["sku"], Json("TS-M"));
        QCOMPARE((*adds[2].json())["special_request"], Json("no ice"));
        QCOMPARE(*m_office->lastRequest(orderSourcePath)->json(),
                 (Json{{"order_id", "5000"}, {"order_by", 8}}));
        // The saved discount type is null, which is sent as "amount", and the value of 2.5 goes
        // out as text with three decimals.
        QCOMPARE(*m_office->lastRequest(discountPath)->json(),
                 (Json{{"order_id", "5000"}, {"discount_type", "amount"}, {"discount", "2.500"}}));
        // The payload's type is for the replay's own use and is not sent, and the null table
        // number is left out rather than sent as null.
        QCOMPARE(*m_office->lastRequest(staffPath)->json(),
                 (Json{{"order_id", "5000"}, {"order_by", 8}, {"staff_name", "Sara"}}));
        QCOMPARE(*m_office->lastRequest(placePath)->json(), (Json{{"order_id", "5000"},
                                                                  {"PaymentMethod", "card"},
                                                                  {"order_by", "8"},
                                                                  // The rebuilt cart's own total: 6.000
                                                                  // less the 2.500 discount it keeps.
                                                                  {"amount_tobe_pay_x", 3.5},
                                                                  {"paidamount", 3.5},
                                                                  {"isDraft", 0},
                                                                  {"branch_id", "3"}}));
        QCOMPARE(shop.placedOrders(), (std::vector<qint64>{5000}));
        // Once placed, the order's row is deleted, and the adds of the rebuild leave nothing in
        // the cart queue. No order is current afterwards.
        QVERIFY(orderRows().empty());
        QVERIFY(cartRows().empty());
        QCOMPARE(currentOrderId(), QString());
        QVERIFY(log.contains(QStringLiteral("✅ Synced offline order #")));
    }

    void aDraftIsPlacedAsADraftWithTheDefaults() {
        FakeOrderBackOffice shop(*m_office);
        // The nulls test the fallbacks: source "4", payment in cash, and the active branch. With
        // no source saved, the source call is skipped as well, and the blank discount type with
        // value 0 sends no discount.
        save(offlineOrder(Json::array({line(11, 1)}), {{"action_type", "draft"},
                                                       {"order_by", nullptr},
                                                       {"payment_method", nullptr},
                                                       {"branch_id", nullptr}}));
        // Set after the order was saved, so the "5" in the payment shows that the branch is looked
        // up when the replay runs.
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("5")));
        syncOrders();
        QVERIFY(requestsTo(*m_office, orderSourcePath).isEmpty());
        QVERIFY(requestsTo(*m_office, discountPath).isEmpty());
        const Json placed = *m_office->lastRequest(placePath)->json();
        QCOMPARE(placed["isDraft"], Json(1));
        QCOMPARE(placed["order_by"], Json("4"));
        QCOMPARE(placed["PaymentMethod"], Json("cash"));
        QCOMPARE(placed["branch_id"], Json("5"));
        QVERIFY(orderRows().empty());
    }

    void cancelledAndEmptyOrdersAreDeletedUnsent() {
        // One order was cancelled and the other has no lines. There is nothing to sell in either,
        // so both rows go without opening a cart.
        save(offlineOrder(Json::array({line(11, 1)}), {{"action_type", "cancel"}}));
        save(offlineOrder(Json::array()));
        syncOrders();
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(orderRows().empty());
    }

    void anOrderWhoseFirstLineIsRefusedIsMarkedFailedAndStaysListed() {
        FakeOrderBackOffice shop(*m_office);
        // Four adds are expected: three tries for product 11, which cannot open a cart, and one
        // for product 21. Product 12 is not tried, since it would have no cart to go to. Unlike a
        // network failure, a refusal does not end the run, so the second order is still placed.
        shop.refuseProduct(11, {{"status", "error"}, {"message", "Discontinued"}});
        save(offlineOrder(Json::array({line(11, 1), line(12, 1)})));
        save(offlineOrder(Json::array({line(21, 1)})));
        testing_support::LogCapture log;
        syncOrders();
        QCOMPARE(requestsTo(*m_office, addPath).size(), 4);
        QCOMPARE(m_pauses, (QList<int>{1, 2}));
        const SqlRows rows = orderRows();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0]["status"], Json("failed"));
        // A failed order stays in the list of unsent orders, so the sale can still be seen
        // although no replay will send it.
        const SqlRows unsent = awaitTask(db().getUnsentOfflineOrders());
        QCOMPARE(unsent.size(), std::size_t(1));
        QCOMPARE(unsent[0]["id"], rows[0]["id"]);
        QVERIFY(log.contains(QStringLiteral("❌ Could not create cart for offline order #")));
        QVERIFY(log.contains(QStringLiteral("Discontinued")));
        QCOMPARE(shop.placedOrders().size(), std::size_t(1));

        // A failed order is not tried again.
        m_office->clearRequests();
        syncOrders();
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(orderRows().size(), std::size_t(1));
    }

    void anOrderWithARefusedLineIsNotPlaced() {
        FakeOrderBackOffice shop(*m_office);
        // Product 11 opens the cart and product 12 is refused. With a cart already open the
        // refusal is final at the first try, so two adds go out and product 13 is not sent.
        // Placing the rest would sell an incomplete order.
        shop.refuseProduct(12, {{"status", 422}, {"message", "Out of stock"}});
        save(offlineOrder(Json::array({line(11, 1), line(12, 1), line(13, 1)})));
        testing_support::LogCapture log;
        syncOrders();
        QCOMPARE(requestsTo(*m_office, addPath).size(), 2);
        QVERIFY(requestsTo(*m_office, placePath).isEmpty());
        QCOMPARE(orderRows()[0]["status"], Json("failed"));
        QVERIFY(log.contains(QStringLiteral("item 12")));
        QVERIFY(log.contains(QStringLiteral("Out of stock")));
        // The cart that will never be paid does not stay open.
        QVERIFY(shop.carts().at(5000).deleted);
        // The order's link to its cart is cleared as well, so nothing later takes the deleted cart
        // for an open one.
        QCOMPARE(awaitTask(db().getOfflineOrderCart(orderRows()[0]["id"].get<qint64>())),
                 std::optional<QString>());
    }

    void anAddThatNamesNoOrderCannotOpenTheRebuiltCart() {
        FakeOrderBackOffice shop(*m_office);
        // The add succeeds but its answer gives no order id. Sending it again could open yet
        // another cart, and later lines would have nowhere to go, so the order fails after one
        // request.
        shop.setAnswerWithoutOrderId(true);
        save(offlineOrder(Json::array({line(11, 1), line(12, 1)})));
        syncOrders();
        QCOMPARE(orderRows()[0]["status"], Json("failed"));
        const auto adds = requestsTo(*m_office, addPath);
        QCOMPARE(adds.size(), 1);
        QCOMPARE((*adds[0].json())["order_id"], Json());
        QVERIFY(requestsTo(*m_office, placePath).isEmpty());
    }

    void aNetworkFailureMidOrderPutsItBackToPendingAndEndsTheRun() {
        // The second line reaches the shop, but its answer takes 1000 ms against a limit of 250
        // ms. The client cannot tell whether the line is in the cart, so it must not pay for that
        // cart.
        FakeOrderBackOffice shop(*m_office);
        ApiClient::setDefaultTimeout(250ms);
        shop.setLateAnswerDelay(1000);
        shop.setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == addPath && request.json()->at("product_id") == 12 ? Fault::lateAnswer
                                                                                     : Fault::none;
        });
        save(offlineOrder(Json::array({line(11, 1), line(12, 1)})));
        save(offlineOrder(Json::array({line(21, 1)})));
        syncOrders();
        QVERIFY(requestsTo(*m_office, placePath).isEmpty());
        SqlRows rows = orderRows();
        // The first order goes back to pending. The second one is not started, because the run
        // ends with the failure: two adds in all.
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0]["status"], Json("pending"));
        QCOMPARE(rows[1]["status"], Json("pending"));
        QCOMPARE(requestsTo(*m_office, addPath).size(), 2);

        shop.setFaultPlan({});
        // Without the standard limit, a healthy but slow answer might be taken for another fault.
        ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
        syncOrders();
        QVERIFY(orderRows().empty());
        QCOMPARE(shop.placedOrders().size(), std::size_t(2));
        // The first order is rebuilt in a new cart and not continued in 5000, whose contents were
        // in doubt. The old cart is deleted.
        for (qint64 id : shop.placedOrders())
            QVERIFY(id != 5000);
        QVERIFY(shop.carts().at(5000).deleted);
        QCOMPARE(shop.knownUnplacedCarts(), std::vector<qint64>());
    }

    // The payment request went out and no answer came: whether it was carried out is asked of the
    // back office (the order's cart) before anything is sent again.
    void aPaymentWithoutAnAnswerIsSentAgainOnlyToAnOpenCart_data() {
        // The fault is kept as an int, a type QTest can hold without registering the enum, and is
        // cast back in the test.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("paymentsSentAgain");
        QTest::newRow("carried out, answer lost") << int(Fault::lateAnswer) << 0;
        QTest::newRow("lost on the way") << int(Fault::lostRequest) << 1;
    }

    void aPaymentWithoutAnAnswerIsSentAgainOnlyToAnOpenCart() {
        QFETCH(int, fault);
        QFETCH(int, paymentsSentAgain);
        FakeOrderBackOffice shop(*m_office);
        ApiClient::setDefaultTimeout(250ms);
        shop.setLateAnswerDelay(1000);
        // The adds go through and only the payment is hit, so both cases stop at the same point:
        // pending, with cart 5000 complete. Whether the shop took the payment is the one
        // difference between them.
        shop.setFaultPlan([fault](const FakeBackOffice::Request &request) {
            return request.path == placePath ? Fault(fault) : Fault::none;
        });
        save(offlineOrder(Json::array({line(11, 1), line(12, 2)})));
        syncOrders();
        QCOMPARE(orderRows()[0]["status"], Json("pending"));

        shop.setFaultPlan({});
        ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
        // Forgets the first run's calls, so the counts below belong to the second run alone.
        m_office->clearRequests();
        syncOrders();
        // No add means that the cart was not rebuilt. If it had been, an order already paid for
        // would be placed a second time in a new cart.
        QVERIFY(requestsTo(*m_office, addPath).isEmpty());
        QCOMPARE(requestsTo(*m_office, loadCartPath).size(), 1);
        QCOMPARE(m_office->lastRequest(loadCartPath)->query.queryItemValue(QStringLiteral("order_id")),
                 QStringLiteral("5000"));
        QCOMPARE(requestsTo(*m_office, placePath).size(), paymentsSentAgain);
        QVERIFY(orderRows().empty());
        QCOMPARE(shop.placedOrders(), (std::vector<qint64>{5000}));
        // One payment in one cart is the outcome in both cases: either the first request counted
        // or the repeat did.
        QCOMPARE(shop.carts().at(5000).payments, 1);
        QCOMPARE(shop.carts().size(), std::size_t(1));
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(1)), std::optional<QString>());
    }

    // A queued add whose connection closed after the back office carried it out: it is not sent
    // again on its own, and the next try reads the cart again, finds the line and adds nothing.
    void aReplayedAddWhoseConnectionClosedStaysOneLine() {
        FakeOrderBackOffice shop(*m_office);
        // Opened before the fault plan is set, so the cart exists and the client knows its id when
        // the replayed add loses its connection.
        QCOMPARE(awaitTask(m_repository->addToCart(std::nullopt, std::nullopt, 11, 1, std::nullopt)).result,
                 std::optional<QString>(QStringLiteral("5000")));
        queueAction(action("add", {{"product_id", 12}, {"quantity", 2}, {"order_id", "5000"}}));
        shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            return request.path == addPath ? Fault::closedAfterWork : Fault::none;
        });
        sync();
        // The two adds are the opening one and a single replayed one. The cart is read twice:
        // before the add, where product 12 is absent, and before the next try, where it is found.
        QCOMPARE(requestsTo(*m_office, addPath).size(), 2);
        QCOMPARE(requestsTo(*m_office, loadCartPath).size(), 2);
        QVERIFY(cartRows().empty());
        QCOMPARE(productsOf(shop.carts().at(5000)), (std::multiset<qint64>{11, 12}));
        QCOMPARE(shop.carts().at(5000).adds, 2);
    }

    // A fault a real back office shows on one call of a rebuild: the order waits, pending, and the
    // next healthy run places it once, with every line once, its source, discount and details.
    void anOrderMetByAFaultIsPlacedOnceAndWhole_data() {
        // Each row hits one call of the rebuild. In the "after" cases the shop has already done
        // the work when the fault comes, and in the "before" cases it has not; the client must end
        // up with the same order either way.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("fault");
        QTest::newRow("connection closed after the payment") << placePath << int(Fault::closedAfterWork);
        QTest::newRow("502 after the payment") << placePath << int(Fault::serverErrorAfter);
        QTest::newRow("503 before the payment") << placePath << int(Fault::serverErrorBefore);
        QTest::newRow("connection closed after an add") << addPath << int(Fault::closedAfterWork);
        QTest::newRow("502 after an add") << addPath << int(Fault::serverErrorAfter);
        QTest::newRow("503 on the discount") << discountPath << int(Fault::serverErrorBefore);
        QTest::newRow("502 after the discount") << discountPath << int(Fault::serverErrorAfter);
        QTest::newRow("429 on the order source") << orderSourcePath << int(Fault::tooManyRequests);
        QTest::newRow("503 on the delivery") << deliveryPath << int(Fault::serverErrorBefore);
    }

    void anOrderMetByAFaultIsPlacedOnceAndWhole() {
        QFETCH(QString, path);
        QFETCH(int, fault);
        FakeOrderBackOffice shop(*m_office);
        // The plan reads this flag by reference, so setting it to false later heals the network
        // without installing a new plan.
        bool faulty = true;
        // The second add, so that the cart is open when the fault comes.
        shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            // The path is tested first, so the product id is read from an add and not from a
            // request that may lack it.
            const bool hit =
                request.path == path && (path != addPath || request.json()->at("product_id") == 12);
            return faulty && hit ? Fault(fault) : Fault::none;
        });
        const Json delivery{{"type", "delivery"},
                            {"order_by", 8},
                            {"delivery_address", "Block 4"},
                            {"delivery_amount", "1.000"}};
        // The order has a source, a discount and a delivery, so the rebuild makes each of the
        // calls named in the data rows.
        save(offlineOrder(Json::array({line(11, 1), line(12, 2)}),
                          {{"order_by", "8"},
                           {"discount_type", "percentage"},
                           {"discount_value", 10},
                           {"order_source_payload", delivery.dump()}}));
        syncOrders();
        QCOMPARE(orderRows().size(), std::size_t(1));
        QCOMPARE(orderRows()[0]["status"], Json("pending"));

        faulty = false;
        syncOrders();
        QVERIFY(orderRows().empty());
        QCOMPARE(shop.placedOrders().size(), std::size_t(1));
        // Read through placedOrders() and not by a fixed id: depending on where the fault came,
        // the order is finished in its first cart or rebuilt in another.
        const auto &placed = shop.carts().at(shop.placedOrders().front());
        QCOMPARE(productsOf(placed), (std::multiset<qint64>{11, 12}));
        QCOMPARE(placed.payments, 1);
        QCOMPARE(placed.placedOrderBy, QStringLiteral("8"));
        QCOMPARE(placed.orderBy, std::optional<qint64>(8));
        // A percentage is also sent as text with three decimals, so the saved 10 becomes "10.000".
        QCOMPARE(placed.discount, std::optional<QString>(QStringLiteral("10.000")));
        QCOMPARE(placed.deliveryAddress, std::optional<QString>(QStringLiteral("Block 4")));
        QCOMPARE(shop.repeatPayments(), 0);
        QCOMPARE(shop.knownUnplacedCarts(), std::vector<qint64>());
    }

    // A refusal of a step before the payment: the order is kept as failed with the back office's
    // message, listed among the unsent orders, never paid, and its cart does not stay open.
    void aRefusedStepFailsTheOrderWithItsReason_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("order source") << orderSourcePath;
        QTest::newRow("discount") << discountPath;
        QTest::newRow("delivery") << deliveryPath;
    }

    void aRefusedStepFailsTheOrderWithItsReason() {
        QFETCH(QString, path);
        FakeOrderBackOffice shop(*m_office);
        shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            return request.path == path ? Fault::unprocessable : Fault::none;
        });
        const Json delivery{{"type", "delivery"},
                            {"order_by", 8},
                            {"delivery_address", "Block 4"},
                            {"delivery_amount", "1.000"}};
        // The saved order needs all three steps, so whichever path the row refuses is reached. The
        // refusal comes after the add, when cart 5000 is already open.
        save(offlineOrder(Json::array({line(11, 1)}), {{"order_by", "8"},
                                                       {"discount_type", "amount"},
                                                       {"discount_value", 1},
                                                       {"order_source_payload", delivery.dump()}}));
        syncOrders();
        QVERIFY(requestsTo(*m_office, placePath).isEmpty());
        const SqlRows unsent = awaitTask(db().getUnsentOfflineOrders());
        QCOMPARE(unsent.size(), std::size_t(1));
        QCOMPARE(unsent[0]["status"], Json("failed"));
        // Searches for the message inside the stored reason, which may hold more text around it.
        QVERIFY(unsent[0]["failure_reason"].get<std::string>().find(
                    FakeOrderBackOffice::refusalMessage().toStdString()) != std::string::npos);
        QVERIFY(shop.carts().at(5000).deleted);

        // It is not sent again, and stays listed.
        m_office->clearRequests();
        syncOrders();
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(awaitTask(db().getUnsentOfflineOrders()).size(), std::size_t(1));
    }

    // A payment lost on the way, then a 429 on the cart read that comes before paying again: the read
    // says nothing of the order, which waits; a later run pays it once.
    void aTryAgainAnswerToTheCartReadIsNotAPlacement() {
        FakeOrderBackOffice shop(*m_office);
        // Two switches, read by the plan through references, let the payment and the cart read
        // fail in different runs.
        Fault onPayment = Fault::lostRequest;
        Fault onRead = Fault::none;
        shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            if (request.path == placePath)
                return onPayment;
            return request.path == loadCartPath ? onRead : Fault::none;
        });
        save(offlineOrder(Json::array({line(11, 1)})));
        // This run leaves the order pending with a payment whose fate is unknown, the state in
        // which the next run reads the cart before anything else.
        syncOrders();
        QCOMPARE(orderRows()[0]["status"], Json("pending"));

        onPayment = Fault::none;
        onRead = Fault::tooManyRequests;
        m_office->clearRequests();
        syncOrders();
        QCOMPARE(requestsTo(*m_office, loadCartPath).size(), 1);
        // Taking the 429 for a sign that the order was placed would delete an unpaid sale; taking
        // it for an open cart might pay twice. Neither happens: the order stays pending.
        QVERIFY(requestsTo(*m_office, placePath).isEmpty());
        QCOMPARE(orderRows().size(), std::size_t(1));
        QCOMPARE(orderRows()[0]["status"], Json("pending"));
        QVERIFY(shop.placedOrders().empty());

        onRead = Fault::none;
        syncOrders();
        QVERIFY(orderRows().empty());
        // Paid in its original cart, so the run in between neither lost nor replaced it.
        QCOMPARE(shop.placedOrders(), (std::vector<qint64>{5000}));
        QCOMPARE(shop.carts().at(5000).payments, 1);
    }

    // A split captured offline goes on the rebuilt cart's total before the payment, which carries
    // that total; the cart the split was applied to online is deleted.
    void aSplitCapturedOfflineIsSentBeforeThePayment() {
        FakeOrderBackOffice shop(*m_office);
        // Four pieces at 2.500 make 10.000, which the two parts of the split, 4 and 6, add up to.
        // The snapshot's own price would make 6.000.
        shop.setCatalogue(Json::array({{{"id", 11}, {"title", "Tea"}, {"price", "2.500"}}}));
        const auto opened =
            awaitTask(m_repository->addToCart(std::nullopt, std::nullopt, 11, 4, std::nullopt));
        QCOMPARE(opened.result, std::optional<QString>(QStringLiteral("5000")));
        // online_order_id names the cart in which the split was begun. The replay builds cart 5001
        // for the sale and deletes 5000, which would otherwise stay open beside it.
        const Json details{{"split_payments", Json::array({{{"method", "Cash"}, {"amount", 4.0}},
                                                           {{"method", "Card"}, {"amount", 6.0}}})},
                           {"online_order_id", "5000"}};
        save(offlineOrder(Json::array({line(11, 4)}),
                          {{"payment_method", "split payment"}, {"order_source_payload", details.dump()}}));
        m_office->clearRequests();
        syncOrders();

        QVERIFY(orderRows().empty());
        QVERIFY(shop.carts().at(5000).deleted);
        QCOMPARE(shop.placedOrders(), (std::vector<qint64>{5001}));
        const auto &placed = shop.carts().at(5001);
        QCOMPARE(placed.splits.size(), std::size_t(1));
        // The methods become field names in lower case, "cash" and "card", and the total goes out
        // as text with three decimals.
        QCOMPARE(placed.splits[0],
                 (Json{{"order_id", "5001"}, {"amount", "10.000"}, {"cash", 4}, {"card", 6}}));
        QCOMPARE(placed.payments, 1);
        QCOMPARE(placed.paymentMethod, QStringLiteral("split payment"));
        QCOMPARE(placed.amountToBePaid, 10.0);
        QCOMPARE(placed.paidAmount, 10.0);
        QStringList paths;
        // Cart reads are left out, so the check below is that nothing else comes between the split
        // and the payment.
        for (const auto &request : m_office->requests())
            if (request.path != loadCartPath)
                paths << request.path;
        QCOMPARE(paths.indexOf(splitPath) + 1, paths.indexOf(placePath));
        QCOMPARE(shop.knownUnplacedCarts(), std::vector<qint64>());
    }

    // The shared step of a payment whose answer never came, against each answer the cart and the
    // order's details may get. Only an order still open and unpaid is paid, with the cart's own total.
    void payingAgainAsksTheCartFirst_data() {
        QTest::addColumn<Reply>("cart");
        QTest::addColumn<Reply>("details");
        QTest::addColumn<Json>("payment");
        QTest::addColumn<RetriedPayment::Kind>("kind");
        QTest::addColumn<int>("paymentsSent");
        // An order with a line and a total of 3.5: the one kind of cart answer that can lead to a
        // payment, and then only if the details do not speak against it.
        const Json open{{"order_id", 77},
                        {"total_payable", 3.5},
                        {"cart_items", Json::array({Json{{"product_id", 11}, {"quantity", 1}}})}};
        const Json paid{{"status", 200}, {"order_id", 77}};
        const Reply noDetails = Reply::json({{"message", "Not found"}}, 404);
        // The two details answers differ in whether payment_details holds an entry. An empty list
        // leaves the order open to payment, and so does a 404 for the details.
        const Reply unpaid =
            Reply::json({{"status", 200}, {"orderid", "77"}, {"payment_details", Json::array()}});
        const Reply payment =
            Reply::json({{"status", 200},
                         {"orderid", "77"},
                         {"payment_details", Json::array({{{"method", "card"}, {"amount", 3.5}}})}});
        QTest::newRow("open with lines")
            << Reply::json(open) << noDetails << paid << RetriedPayment::Kind::paid << 1;
        QTest::newRow("open, details list no payment")
            << Reply::json(open) << unpaid << paid << RetriedPayment::Kind::paid << 1;
        // The cart still looks open, but the details list a payment, and that decides: paying
        // again would charge the customer twice.
        QTest::newRow("open, details list the payment")
            << Reply::json(open) << payment << paid << RetriedPayment::Kind::alreadyPlaced << 0;
        // With no usable answer about payments, the order may or may not have been paid. It has to
        // wait, unlike the 404 case, which is an answer.
        QTest::newRow("open, details unanswered")
            << Reply::json(open) << Reply::status(503) << paid << RetriedPayment::Kind::unreachable << 0;
        QTest::newRow("no lines") << Reply::json({{"order_id", 77}, {"cart_items", Json::array()}})
                                  << noDetails << paid << RetriedPayment::Kind::alreadyPlaced << 0;
        // An error answer is no placement and no empty cart.
        QTest::newRow("error said in a 2xx")
            << Reply::json({{"status", "error"}, {"message", "Order already placed"}}) << noDetails << paid
            << RetriedPayment::Kind::refused << 0;
        QTest::newRow("error said in a 2xx, details list the payment")
            << Reply::json({{"status", "error"}, {"message", "Order already placed"}}) << payment << paid
            << RetriedPayment::Kind::alreadyPlaced << 0;
        // A plain 404 counts as a refusal. What makes the order unknown is the message "No such
        // order", as the next two rows show with an HTTP status of 422 and with a 2xx.
        QTest::newRow("not found 404") << Reply::json({{"message", "Not found"}}, 404) << noDetails << paid
                                       << RetriedPayment::Kind::refused << 0;
        QTest::newRow("No such order 422")
            << Reply::json({{"status", 422}, {"message", "No such order"}}, 422) << noDetails << paid
            << RetriedPayment::Kind::orderUnknown << 0;
        QTest::newRow("No such order in a 2xx")
            << Reply::json({{"status", 422}, {"message", "No such order"}}) << noDetails << paid
            << RetriedPayment::Kind::orderUnknown << 0;
        // From here to the 401 row the answers say nothing of the order itself: server trouble,
        // too many requests, a time-out or a refused session. All give unreachable, so the payment
        // can be tried again later.
        QTest::newRow("server error 500") << Reply::json({{"message", "Oops"}}, 500) << noDetails << paid
                                          << RetriedPayment::Kind::unreachable << 0;
        QTest::newRow("too many requests 429") << Reply::json({{"message", "Too Many Attempts."}}, 429)
                                               << noDetails << paid << RetriedPayment::Kind::unreachable << 0;
        QTest::newRow("request time-out 408")
            << Reply::status(408) << noDetails << paid << RetriedPayment::Kind::unreachable << 0;
        // 1000 ms against the 250 ms limit set in the test, so the open cart in this answer is not
        // read in time.
        QTest::newRow("no answer in time")
            << Reply::json(open).delayed(1000) << noDetails << paid << RetriedPayment::Kind::unreachable << 0;
        QTest::newRow("session refused 401") << Reply::json({{"message", "Unauthenticated."}}, 401)
                                             << noDetails << paid << RetriedPayment::Kind::unreachable << 0;
        // The request is sent and refused, so the count is 1 although the order is not paid.
        QTest::newRow("open, payment refused")
            << Reply::json(open) << noDetails << Json{{"status", 422}, {"message", "Card declined"}}
            << RetriedPayment::Kind::refused << 1;
    }

    void payingAgainAsksTheCartFirst() {
        QFETCH(Reply, cart);
        QFETCH(Reply, details);
        QFETCH(Json, payment);
        QFETCH(RetriedPayment::Kind, kind);
        QFETCH(int, paymentsSent);
        ApiClient::setDefaultTimeout(250ms);
        // The details and payment answers are scripted in each case, even where they should not be
        // asked for. A payment sent by mistake would then succeed and show up in the count.
        m_office->script("GET", loadCartPath, cart);
        m_office->script("POST", QStringLiteral("/pos/api/mobile/getorderdetails"), details);
        m_office->script("POST", placePath, Reply::json(payment));
        const RetriedPayment retried = awaitTask(m_repository->payIfStillOpen(
            0, QStringLiteral("8"), QStringLiteral("77"), QStringLiteral("card"), QStringLiteral("3")));
        QCOMPARE(retried.kind, kind);
        QCOMPARE(requestsTo(*m_office, placePath).size(), paymentsSent);
        if (paymentsSent > 0) {
            const Json sent = *m_office->lastRequest(placePath)->json();
            QCOMPARE(sent["order_id"], Json("77"));
            // 3.5 is the total_payable of the cart answer. No amount is passed to
            // payIfStillOpen(), so this is the only place it can come from.
            QCOMPARE(sent["amount_tobe_pay_x"], Json(3.5));
            QCOMPARE(sent["paidamount"], Json(3.5));
            // The back office's reply is handed on both when it accepts and when it refuses, so
            // the caller can show the reason.
            QCOMPARE(retried.reply, std::optional<Json>(payment));
        }
        // One read, whatever the outcome: the step does not keep asking about an order by itself.
        QCOMPARE(m_office->requests(loadCartPath).size(), 1);
    }

    // A rebuild that stopped after opening its cart leaves that cart known; the next rebuild
    // deletes it before opening the cart it places.
    void aRebuildStartingOverDeletesTheCartItOpenedBefore() {
        FakeOrderBackOffice shop(*m_office);
        // The first add opens cart 5000 and the second is lost on its way, so the shop is left
        // with an open cart holding just product 11.
        shop.setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == addPath && request.json()->at("product_id") == 12 ? Fault::lostRequest
                                                                                     : Fault::none;
        });
        save(offlineOrder(Json::array({line(11, 1), line(12, 1)})));
        syncOrders();
        QCOMPARE(shop.unplacedCarts(), (std::vector<qint64>{5000}));
        // The lost add named the cart: the client knew it, and must not leave it open.
        QCOMPARE(shop.knownUnplacedCarts(), (std::vector<qint64>{5000}));

        shop.setFaultPlan({});
        m_office->clearRequests();
        syncOrders();
        QStringList paths;
        for (const auto &request : m_office->requests())
            paths << request.path;
        // The deletion comes before the first add. If it came after and the run broke off in
        // between, two open carts would be left for one order.
        QCOMPARE(paths,
                 (QStringList{deleteOrderPath, addPath, addPath, orderSourcePath, loadCartPath, placePath}));
        QCOMPARE(*m_office->lastRequest(deleteOrderPath)->json(), (Json{{"order_id", "5000"}}));
        QVERIFY(shop.carts().at(5000).deleted);
        QCOMPARE(shop.placedOrders(), (std::vector<qint64>{5001}));
        QCOMPARE(shop.unplacedCarts(), std::vector<qint64>());
        QVERIFY(orderRows().empty());
    }

    // The back office opened a cart but the client never read the answer: it gave up waiting, or it
    // was killed before the answer came. It never learned that cart's id, so that cart is the one
    // kind of open cart it cannot be blamed for.
    void aCartWhoseOpeningAnswerWasNeverReadIsNotKnownToTheClient_data() {
        // Both cases end alike in the shop, with a cart the client has no record of. They differ
        // in whether the process that asked is still running.
        QTest::addColumn<bool>("killed");
        QTest::newRow("answered too late") << false;
        QTest::newRow("answered to a killed replay") << true;
    }

    void aCartWhoseOpeningAnswerWasNeverReadIsNotKnownToTheClient() {
        QFETCH(bool, killed);
        FakeOrderBackOffice shop(*m_office);
        testing_support::OfflineReplayChild child(ApiClient::standardTimeout);
        // An answer after 600 ms misses the 150 ms limit. The child was given the standard limit
        // instead, so it is stopped by the kill and not by a time-out.
        ApiClient::setDefaultTimeout(150ms);
        shop.setLateAnswerDelay(600);
        shop.setFaultPlan([&](const FakeBackOffice::Request &) {
            // The first request finds no carts and takes the fault. Once its work has run the shop
            // holds cart 5000, so later requests are answered normally.
            if (!shop.carts().empty())
                return Fault::none;
            if (!killed)
                return Fault::lateAnswer;
            // Carried out and answered at once, to a process that can no longer read it.
            child.kill();
            return Fault::none;
        });
        save(offlineOrder(Json::array({line(11, 1), line(12, 1)})));
        if (killed) {
            child.start();
            // false means that the child did not finish by itself, as is expected after the kill.
            QVERIFY(!child.waitUntilEnded());
        }
        // In the late case this one run meets the fault, tries the opening add again and gets cart
        // 5001. In the killed case it takes over the order the child left behind. Cart 5000 stays
        // open in both.
        syncOrders();
        QCOMPARE(shop.placedOrders(), (std::vector<qint64>{5001}));
        QCOMPARE(shop.unplacedCarts(), (std::vector<qint64>{5000}));
        QCOMPARE(shop.knownUnplacedCarts(), std::vector<qint64>());
        QVERIFY(orderRows().empty());
    }

    // A deletion that gets no answer never holds up the sale: the cart is kept to be deleted by a
    // later run, and is deleted once the back office answers.
    void aCartThatCouldNotBeDeletedIsDeletedByALaterRun() {
        FakeOrderBackOffice shop(*m_office);
        bool deletionsFail = true;
        shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            // The size test limits this fault to the first run, when 5000 is the only cart. When
            // the second run adds product 12 there are two carts, and the add gets through.
            if (request.path == addPath && request.json()->at("product_id") == 12 && shop.carts().size() == 1)
                return Fault::lostRequest;
            return request.path == deleteOrderPath && deletionsFail ? Fault::lostRequest : Fault::none;
        });
        save(offlineOrder(Json::array({line(11, 1), line(12, 1)})));
        // The first run leaves cart 5000 open and the order pending. The second fails to delete
        // 5000, notes it as abandoned, and still places the order in 5001.
        syncOrders();
        syncOrders();
        QCOMPARE(shop.placedOrders(), (std::vector<qint64>{5001}));
        QCOMPARE(shop.unplacedCarts(), (std::vector<qint64>{5000}));
        QCOMPARE(awaitTask(db().getAbandonedCarts()), QStringList{QStringLiteral("5000")});
        // No order is left to send, yet a cart waiting to be deleted counts as pending work, so
        // the next run is still worth starting.
        QVERIFY(awaitTask(db().hasPendingOfflineWork()));

        // Still no answer: it stays noted and the run ends without error.
        syncOrders();
        QCOMPARE(awaitTask(db().getAbandonedCarts()), QStringList{QStringLiteral("5000")});

        deletionsFail = false;
        // The queue of orders is already empty, so this shows that a run deals with abandoned
        // carts even when it has nothing to place.
        syncOrders();
        QVERIFY(shop.carts().at(5000).deleted);
        QCOMPARE(awaitTask(db().getAbandonedCarts()), QStringList());
        QVERIFY(!awaitTask(db().hasPendingOfflineWork()));
        QVERIFY(orderRows().empty());
    }

    // A cart noted for deletion outlives a clearing of the session, like the queues it came from.
    void aCartToDeleteOutlivesTheSessionsClearing() {
        FakeOrderBackOffice shop(*m_office);
        // Three records are written directly: a cart to delete, the open cart of an order row 9,
        // and a setting. Clearing the tables must keep the first and remove the other two.
        awaitTask(db().abandonOfflineOrderCart(1, QStringLiteral("5000")));
        awaitTask(db().setOfflineOrderCart(9, QStringLiteral("6000")));
        awaitTask(db().savePosOption(QStringLiteral("pos_staff_option"), QStringLiteral("1")));
        awaitTask(db().clearAllTables());
        QCOMPARE(awaitTask(db().getAbandonedCarts()), QStringList{QStringLiteral("5000")});
        // The open cart of an order that is gone is not inherited by a later order of that row id.
        QCOMPARE(awaitTask(db().getOfflineOrderCart(9)), std::optional<QString>());
        QCOMPARE(awaitTask(db().getPosOption(QStringLiteral("pos_staff_option"))), std::optional<QString>());
    }

    void anOrderLeftSyncingByAnInterruptedRunIsReplayed() {
        FakeOrderBackOffice shop(*m_office);
        save(offlineOrder(Json::array({line(11, 1)})));
        const qint64 id = orderRows()[0]["id"].get<qint64>();
        // Sets by hand the status that a run killed in the middle of an order leaves behind. If
        // replays took pending rows alone, such an order would stay stuck.
        awaitTask(db().updateOfflineOrderStatus(id, QStringLiteral("syncing")));
        syncOrders();
        QCOMPARE(shop.placedOrders().size(), std::size_t(1));
        QVERIFY(orderRows().empty());
    }

    void aReplayWhoseRepositoryGoesAwayLeavesTheOrderWaiting() {
        FakeOrderBackOffice shop(*m_office);
        // The discount's answer is held, so the replay stops at a known point: its cart is open
        // and the payment is still ahead.
        shop.setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == discountPath ? Fault::heldAnswer : Fault::none;
        });
        save(offlineOrder(Json::array({line(11, 1)}), {{"discount_type", "amount"}, {"discount_value", 1}}));
        save(offlineOrder(Json::array({line(21, 1)})));
        bool done = false;
        // Takes over the task by value, so it lives until the flag is set. The flag tells that the
        // replay has ended, even after the repository that started it is gone.
        auto run = [](QCoro::Task<void> task, bool &finished) -> QCoro::Task<void> {
            co_await std::move(task);
            finished = true;
        };
        auto running = run(m_repository->syncOfflineOrders(), done);
        // Waits until the answer is held before destroying the repository. Sooner, the replay
        // might not have reached the discount.
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_repository.reset();
        m_office->releaseAll();
        // The replay has to come to an end without its repository. It puts the current order back
        // to pending, pays for nothing and does not begin the second order.
        QTRY_VERIFY(done);
        const SqlRows rows = orderRows();
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0]["status"], Json("pending"));
        QCOMPARE(rows[1]["status"], Json("pending"));
        QVERIFY(requestsTo(*m_office, placePath).isEmpty());
        m_office->releaseAll();
    }

    // Leaving for another store while an order is being rebuilt: nothing more of it goes out in the
    // other store's session, and its own store places it later.
    void aStoreSwitchMidOrderLeavesTheOrderForItsOwnStore() {
        FakeOrderBackOffice shop(*m_office);
        // Stops the replay at the discount, after both lines have been added, so the store changes
        // while an order is half rebuilt.
        shop.setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == discountPath ? Fault::heldAnswer : Fault::none;
        });
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        save(offlineOrder(Json::array({line(11, 1), line(12, 1)}),
                          {{"discount_type", "amount"}, {"discount_value", 1}}));
        save(offlineOrder(Json::array({line(21, 1)})));
        bool done = false;
        auto run = [](QCoro::Task<void> task, bool &finished) -> QCoro::Task<void> {
            co_await std::move(task);
            finished = true;
        };
        auto running = run(m_repository->syncOfflineOrders(), done);
        QTRY_COMPARE(m_office->heldCount(), 1);
        awaitTask(SharedPref::clearStoreSession());
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop2")));
        // The answer arrives when the session already belongs to shop2. Going on from here would
        // send the payment to the wrong store.
        m_office->releaseAll();
        QTRY_VERIFY(done);
        QVERIFY(requestsTo(*m_office, placePath).isEmpty());
        // Both adds are from the first order. A third would be the second order's line, sent under
        // shop2.
        QCOMPARE(requestsTo(*m_office, addPath).size(), 2);
        const SqlRows rows = orderRows();
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0]["status"], Json("pending"));
        QCOMPARE(rows[1]["status"], Json("pending"));

        shop.setFaultPlan({});
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        syncOrders();
        QVERIFY(orderRows().empty());
        QCOMPARE(shop.placedOrders().size(), std::size_t(2));
    }

    void twoOrderReplaysStartedTogetherPlaceEachOrderOnce() {
        FakeOrderBackOffice shop(*m_office);
        // Order 1 sells products 11 and 12, order 2 sells 21 and 22, and so on: four orders of two
        // lines. With no faults, exactly 8 adds and 4 payments are right, and more would mean that
        // both replays took the same order.
        for (int i = 1; i <= 4; ++i)
            save(offlineOrder(Json::array({line(i * 10 + 1, 1), line(i * 10 + 2, 1)})));
        bool firstDone = false;
        bool secondDone = false;
        auto run = [](OrderRepositoryImpl &repository, bool &done) -> QCoro::Task<void> {
            co_await repository.syncOfflineOrders();
            done = true;
        };
        // As in the cart test, a second repository on the same database, so the two replays have
        // to keep clear of each other across objects.
        OrderRepositoryImpl other(db());
        auto first = run(*m_repository, firstDone);
        auto second = run(other, secondDone);
        QTRY_VERIFY(firstDone && secondDone);
        QCOMPARE(requestsTo(*m_office, placePath).size(), 4);
        QCOMPARE(requestsTo(*m_office, addPath).size(), 8);
        QCOMPARE(shop.placedOrders().size(), std::size_t(4));
        QVERIFY(orderRows().empty());
    }

    void noOrderIsLostOrPlacedTwiceOnAFaultyNetwork() {
        constexpr int orderCount = 50;
        FakeOrderBackOffice shop(*m_office);
        // A late answer comes after the client gave up. A slow healthy answer that misses the short
        // time-out is one more fault; the healthy run below waits the standard time.
        ApiClient::setDefaultTimeout(150ms);
        // 500 ms is well past the 150 ms limit, so a late answer is not read in time.
        shop.setLateAnswerDelay(500);
        // A fixed seed repeats the same sequence of rolls, though which request meets which roll
        // can still shift with timing.
        std::mt19937 random(20240611);
        bool faulty = true;
        int faults = 0;
        shop.setFaultPlan([&](const FakeBackOffice::Request &) {
            if (!faulty)
                return Fault::none;
            // Rolls 0 to 5 are equally likely: 0 loses the request, 1 delays the answer and the
            // other four do nothing, so about one request in three meets a fault.
            const int roll = std::uniform_int_distribution<int>(0, 5)(random);
            if (roll > 1)
                return Fault::none;
            ++faults;
            return roll == 0 ? Fault::lostRequest : Fault::lateAnswer;
        });

        Expected expected;
        for (int n = 1; n <= orderCount; ++n)
            save(mixedOrder(n, expected));

        // A run ends at a network failure it cannot get past, so many runs are needed to make
        // headway through 50 orders.
        for (int run = 0; run < 40; ++run)
            syncOrders();
        QVERIFY(faults > 0);
        // Taken before the network heals. Being below 50, it proves that the last run still had
        // orders to place and was not an empty one.
        const std::size_t placedWhileFaulty = shop.placedOrders().size();

        faulty = false;
        ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
        syncOrders();

        // An empty table means that no order was marked failed either: lost requests and late
        // answers are not refusals and must not be treated as such.
        QVERIFY(orderRows().empty());
        QVERIFY(cartRows().empty());
        QVERIFY(placedWhileFaulty < std::size_t(orderCount));
        verifyEachOrderPlacedOnce(shop, expected);
        // A cart whose first answer was lost is out of the client's reach; every other one is placed
        // or deleted.
        QCOMPARE(shop.knownUnplacedCarts(), std::vector<qint64>());
        QCOMPARE(awaitTask(db().getAbandonedCarts()), QStringList());
    }

    // The replay runs in a child process sharing the database and is killed at random points
    // (fixed seed) five times, then finishes: nothing is lost, placed twice or paid twice.
    void noOrderIsLostOrPaidTwiceWhenTheReplayIsKilled() {
        constexpr int orderCount = 40;
        FakeOrderBackOffice shop(*m_office);
        Expected expected;
        for (int n = 1; n <= orderCount; ++n)
            save(mixedOrder(n, expected));
        // The child is given the standard limit, so it is broken off by the kills below and not by
        // time-outs.
        testing_support::OfflineReplayChild child(ApiClient::standardTimeout);
        std::mt19937 random(20240612);
        // The three moments leave different traces: the shop did not do the work, it did the work
        // but the client did not read the answer, or the client was busy with the answer when it
        // died.
        enum Moment { beforeCarryingOut, afterCarryingOut, shortlyAfter };
        int kills = 0;
        int requestsUntilKill = 0;
        Moment moment = beforeCarryingOut;
        shop.setFaultPlan([&](const FakeBackOffice::Request &) {
            // 0 means that no kill is planned. With 3, the first two requests bring the count to 2
            // and 1 and pass; the third brings it to 0 and triggers the kill. After that the count
            // stays at 0, so requests still arriving from the child do not cause a second one.
            if (requestsUntilKill == 0 || --requestsUntilKill > 0)
                return Fault::none;
            ++kills;
            if (moment == shortlyAfter) {
                // Somewhere in what the child does with the answer: its writes to the database.
                const int delayMs = std::uniform_int_distribution<int>(0, 3)(random);
                // The answer goes out first and the kill follows 0 to 3 ms later from a timer,
                // while this process goes on serving requests.
                QTimer::singleShot(delayMs, [&child] { child.kill(); });
                return Fault::none;
            }
            child.kill();
            // Losing the request here means that the shop does not carry it out. Otherwise the
            // work is done for a child that is already dead, like a payment taken just before a
            // crash.
            return moment == beforeCarryingOut ? Fault::lostRequest : Fault::none;
        });
        // Five kills take fewer requests than the queue needs, so every child dies before it is done.
        for (int round = 0; round < 5; ++round) {
            // At most 5 x 30 = 150 requests are used before the last kill. The 40 orders need 80
            // adds, and each one a source call, a cart read and a payment, 200 in all before
            // discounts and deliveries.
            requestsUntilKill = std::uniform_int_distribution<int>(1, 30)(random);
            moment = Moment(std::uniform_int_distribution<int>(0, 2)(random));
            child.start();
            QVERIFY(!child.waitUntilEnded());
        }
        // One kill in each round shows that no child ended for another reason. The count is now
        // back at 0, so the last child runs undisturbed.
        QCOMPARE(kills, 5);
        child.start();
        // true means that this child finished by itself. It starts from whatever the five killed
        // ones left in the database.
        QVERIFY(child.waitUntilEnded());

        QVERIFY(orderRows().empty());
        verifyEachOrderPlacedOnce(shop, expected);
        QCOMPARE(shop.placedOrders().size(), std::size_t(orderCount));
        // A kill just after an opening answer leaves a cart the client never kept; every cart it did
        // keep is placed or deleted.
        QCOMPARE(shop.knownUnplacedCarts(), std::vector<qint64>());
        QCOMPARE(awaitTask(db().getAbandonedCarts()), QStringList());
    }
};

int main(int argc, char **argv) {
    // The child check comes before the application object and the tests, so a process started as a
    // child runs just the replay and returns its result as the exit code. This is why the file has
    // its own main() and not one of the QTest main macros.
    if (testing_support::isOfflineReplayChild(argc, argv))
        return testing_support::runOfflineReplayChild(argc, argv);
    QCoreApplication application(argc, argv);
    TestOfflineReplay test;
    // Gives QTest the source path that its own main macros would otherwise have set.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_offline_replay.moc"
