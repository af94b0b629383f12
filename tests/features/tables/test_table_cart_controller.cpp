/*
 * Runs the table cart controller against a scripted back office, with the table list registered
 * beside it, and checks the requests sent, the notices shown and the local changes to both. init()
 * builds a new session and cart for each row, and listTables() brings in the list for the tests
 * that need one. An action posts first, then changes the cart and the listed table, and then asks
 * for a poll of the list, whose answer is held so that the local change can be read. Several tests
 * keep an older request open while a newer one finishes, to show that a late answer is dropped.
 * cleanup() must let held polls end before the session goes away.
 */
#include "core/utils/preferences/shared_pref.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/controller/table_notice_colors.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"
#include "table_list_fixture.h"
#include "tables_test_session.h"

#include <QtTest>

using namespace table_list_fixture;
using Reply = FakeBackOffice::Reply;
using testing_support::awaitTask;

namespace {

const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");
const QString searchPath = QStringLiteral("/pos/api/mobile/search-items");

// The id in this path is a number: the order's when its text is numeric, else the table's.
QString orderActionPath(qint64 id) {
    return QStringLiteral("/pos/api/mobile/orderaction/%1").arg(id);
}

QString deletePath(qint64 id) {
    return QStringLiteral("/pos/api/mobile/delete-table-order/%1").arg(id);
}

// The key is text because it may be an order id or a table id. A GET on this path lists the staff
// who can accept, a POST accepts the order.
QString acceptPath(const QString &key) {
    return QStringLiteral("/pos/api/mobile/orderaccept/") + key;
}

QString detailsPath(qint64 recipe) {
    return QStringLiteral("/pos/api/mobile/productdetailsmenu/%1").arg(recipe);
}

// Makes a table without the list. One with an order also gets the active bill flag; one without
// keeps the model's default flag. The label is T and the id unless another is given.
RestaurantTableModel tableOf(qint64 id, std::optional<QString> orderId = std::nullopt,
                             const QString &label = {}) {
    RestaurantTableModel made;
    made.id = id;
    made.tableNumber = label.isEmpty() ? QStringLiteral("T%1").arg(id) : label;
    made.orderId = std::move(orderId);
    // Tests the member and not the parameter, which has been moved from by now.
    if (made.orderId)
        made.tableFlage = RestaurantTableModel::activeBill;
    return made;
}

// The smallest order the cart can show: one line whose name tells the tests which reply ended up
// on screen.
Json cartReply(const char *line) {
    return Json{{"status", 200}, {"data", Json{{"items", Json::array({Json{{"name", line}, {"qty", 1}}})}}}};
}

} // namespace

// A table's server order and the accept and add-item flows against the fake back office, with the table
// list registered beside them.
class TestTableCartController : public QObject {
    Q_OBJECT

    std::unique_ptr<TablesTestSession> m_session;
    // Points into the session and is therefore valid only from init() to the session's reset in
    // cleanup().
    FakeBackOffice *m_office = nullptr;
    std::unique_ptr<testing_support::LogCapture> m_log;
    TableCartController *m_cart = nullptr;
    // Stays null unless listTables() has run. listed() needs it, and cleanup() uses it to tell
    // whether there may be a poll to wait for.
    TableController *m_list = nullptr;

    TableCartController &cart() { return *m_cart; }

    int requestsTo(const QString &path) const { return m_session->requestsTo(path); }

    // Gives a marker text when nothing was sent, so the comparison fails with a readable
    // difference instead of a null dereference.
    QByteArray bodyOf(const QString &path) const {
        const auto request = m_office->lastRequest(path);
        return request ? request->body : QByteArray("<none>");
    }

    // Fully encoded text keeps %26 and %20 visible; in decoded form an ampersand inside a value
    // would look like a separator.
    QString rawQuery(const QString &path) const {
        const auto request = m_office->lastRequest(path);
        return request ? request->query.toString(QUrl::FullyEncoded) : QStringLiteral("<none>");
    }

    // The pointer leads into the notices' own container, so it is read at once and not kept across
    // another action. It is null when nothing has been shown.
    const kit::Notice *lastNotice() const {
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? nullptr : &shown.back();
    }

    // The registered list holds `tables` (as the back office sends them), its own load done. The polls
    // that actions ask for are held, so the local changes are read before any answer replaces them.
    void listTables(const Json &tables) {
        // Must be scripted before find(), as the lazily registered list is built by that call and
        // starts loading.
        m_office->script("GET", viewTablePath, Reply::json(viewTable(tables)));
        m_list = kit::Registry::instance().find<TableController>();
        // Waits for the list's own first load to be sent and finished, so that it cannot mix with
        // a poll started by an action.
        QTRY_COMPARE(requestsTo(viewTablePath), 1);
        QTRY_VERIFY(!m_list->isLoading());
        m_office->script("GET", viewTablePath, Reply::json(viewTable(tables)).held());
        // From here on a count of 1 for the list path means exactly one poll asked for by the
        // tested action.
        m_office->clearRequests();
    }

    // Looks the entry up afresh at each use, since an action can change the list between two
    // checks.
    const RestaurantTableModel *listed(qint64 id) const { return entryOf(*m_list, id); }

    // Selects recipe 40 with its subproducts loaded. The last field of the item says that it has
    // some, which is what makes the controller ask for the details.
    void chooseRecipe(double price, const Json &subproducts) {
        m_office->script("GET", detailsPath(40), Reply::json(Json{{"subproducts", subproducts}}));
        awaitTask(cart().selectRecipeForAdd(MenuSearchItemModel{40, QStringLiteral("Karak"), price, true}));
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<TablesTestSession>();
        m_office = m_session->office.get();
        m_log = std::make_unique<testing_support::LogCapture>();
        auto &registry = kit::Registry::instance();
        // The list is created only when something asks for it, so tests that expect no request at
        // all are not disturbed by its first load.
        registry.lazyPut<TableController>([] { return new TableController; });
        m_cart = registry.put(new TableCartController);
        // Forgets the list of the previous row, which belonged to the session already torn down.
        m_list = nullptr;
    }

    void cleanup() {
        // A poll a test started ends against its own back office.
        if (m_list)
            QTRY_VERIFY((m_office->releaseAll(), !m_list->isPolling()));
        m_log.reset();
        m_session.reset();
    }

    // An absent order id and a blank one both fall back to the table's id 14. Note that
    // table_number carries 14 as well, although the label built by tableOf() is T14.
    void aTableLoadsItsOrderByOrderIdElseItsOwnId_data() {
        QTest::addColumn<QVariant>("orderId");
        QTest::addColumn<QString>("query");
        QTest::newRow("order 930") << QVariant("930") << "order_id=930&table_number=14&table_id=14";
        QTest::newRow("no order") << QVariant() << "order_id=14&table_number=14&table_id=14";
        QTest::newRow("blank order") << QVariant("  ") << "order_id=14&table_number=14&table_id=14";
        // The ampersand must travel as %26; sent as it is, it would end the value after A and
        // begin another parameter.
        QTest::newRow("an order id that is no plain text")
            << QVariant("A&B") << "order_id=A%26B&table_number=14&table_id=14";
    }

    void aTableLoadsItsOrderByOrderIdElseItsOwnId() {
        QFETCH(QVariant, orderId);
        QFETCH(QString, query);
        m_office->script("GET", loadCartPath, Reply::json(cartReply("Tea")));
        // An invalid QVariant becomes nullopt, which keeps "no order" apart from the row with a
        // blank one.
        const auto table =
            tableOf(14, orderId.isValid() ? std::optional<QString>(orderId.toString()) : std::nullopt);
        awaitTask(cart().openTableCart(table));
        QCOMPARE(rawQuery(loadCartPath), query);
        QCOMPARE(cart().tableCart()->items.first().itemName, QStringLiteral("Tea"));
        QVERIFY(!cart().isLoadingCart());
    }

    // Opens two tables and lets the first answer come last. The late reply for table 1 must change
    // neither the order shown for table 2 nor the loading state.
    void theLatestOpenedTableIsShownWhateverAnswersLast() {
        m_office->enqueue("GET", loadCartPath, Reply::json(cartReply("A's tea")).held());
        m_office->enqueue("GET", loadCartPath, Reply::json(cartReply("B's coffee")));
        auto first = cart().openTableCart(tableOf(1, QStringLiteral("100")));
        // Queued replies are handed out in order, so the first request has to arrive before the
        // second is made; otherwise table 2 could take the held reply.
        QTRY_COMPARE(requestsTo(loadCartPath), 1);
        awaitTask(cart().openTableCart(tableOf(2, QStringLiteral("200"))));
        QCOMPARE(cart().tableCart()->items.first().itemName, QStringLiteral("B's coffee"));
        m_office->releaseAll();
        // The older task is awaited as well, so its handling has finished by the time the cart is
        // checked again.
        awaitTask(std::move(first));
        QCOMPARE(cart().selectedTable()->id, qint64(2));
        QCOMPARE(cart().tableCart()->items.first().itemName, QStringLiteral("B's coffee"));
        QVERIFY(!cart().isLoadingCart());
    }

    // A refresh before any table was opened has nothing to ask for: no request goes out and the
    // cart stays unset.
    void noSelectedTableLoadsNothing() {
        awaitTask(cart().refreshCart());
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(!cart().tableCart());
    }

    // Three kinds of useless answer: a server error, text that is not JSON, and valid JSON of the
    // wrong shape.
    void anOrderThatCannotBeLoadedShowsTheEmptyOrder_data() {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("500") << Reply::status(500);
        QTest::newRow("not JSON") << Reply::text("oops", "text/plain");
        QTest::newRow("a list") << Reply::json(Json::array({1, 2}));
    }

    // The first load succeeds on purpose. Since "Tea" is on screen, the empty order can only come
    // from the failed refresh and not from a cart that was unset all along.
    void anOrderThatCannotBeLoadedShowsTheEmptyOrder() {
        QFETCH(Reply, reply);
        m_office->enqueue("GET", loadCartPath, Reply::json(cartReply("Tea")));
        awaitTask(cart().openTableCart(tableOf(3, QStringLiteral("77"))));
        m_office->script("GET", loadCartPath, reply);
        awaitTask(cart().refreshCart());
        QCOMPARE(*cart().tableCart(), TableCartModel::empty);
    }

    // Follows a cancel through everything it touches: the request, the notice, the listed table,
    // the cart and the poll.
    void cancellingFreesTheTableAndPolls() {
        listTables(Json::array({table(14, 0, 3, "Ali")}));
        m_list->tableList();
        m_office->script("POST", deletePath(930), Reply::json(Json{{"status", 200}}));
        auto table = *listed(14);
        // The order id is set on a copy only. The request goes to 930, while the listed table is
        // still found by its id 14 and freed.
        table.orderId = QStringLiteral("930");
        QVERIFY(awaitTask(cart().cancelOrder(table)));
        QCOMPARE(bodyOf(deletePath(930)), QByteArray("{}"));
        const kit::Notice *notice = lastNotice();
        QVERIFY(notice);
        QCOMPARE(notice->title, QStringLiteral("Tables"));
        QCOMPARE(notice->message, QStringLiteral("Order cancelled and table freed"));
        QCOMPARE(notice->background, table_notice_colors::cancelled);
        QCOMPARE(notice->durationMs, 3000);
        QVERIFY(notice->position == kit::Notice::Position::Bottom);
        // The poll's answer is held and would bring flag 3 back, so a 0 here proves the change was
        // made locally.
        QCOMPARE(listed(14)->tableFlage, qint64(0));
        QVERIFY(!listed(14)->staffName);
        QVERIFY(!cart().tableCart());
        QTRY_COMPARE(requestsTo(viewTablePath), 1);
    }

    // The table has no order, so the cancel goes to its id 14. The refusal sits in the body's
    // status, and afterwards the flag, the cart's line and the notices must be as before.
    void aRefusedCancelChangesNothing() {
        listTables(Json::array({table(14, 0, 3, "Ali")}));
        m_office->script("POST", deletePath(14), Reply::json(Json{{"status", false}, {"message", "Paid"}}));
        m_office->enqueue("GET", loadCartPath, Reply::json(cartReply("Tea")));
        awaitTask(cart().openTableCart(*listed(14)));
        QVERIFY(!awaitTask(cart().cancelOrder(*listed(14))));
        // A refused cancel is reported through the false result alone; even the "Paid" message
        // from the reply does not become a notice.
        QVERIFY(kit::Notices::instance().shown().empty());
        QCOMPARE(listed(14)->tableFlage, qint64(3));
        QCOMPARE(cart().tableCart()->items.size(), 1);
        QVERIFY(!cart().isCancellingOrder());
    }

    // "ABC" is not a number, so the path and the order_id in the body both fall back to the
    // table's id 14.
    void completingSendsTheActionKeyAndTheTable() {
        listTables(Json::array({table(14, 0, 3, "Ali")}));
        m_office->script("POST", orderActionPath(14), Reply::json(Json{{"status", 200}}));
        auto table = *listed(14);
        table.orderId = QStringLiteral("ABC");
        QVERIFY(awaitTask(cart().completeAndReleaseTable(table)));
        QCOMPARE(bodyOf(orderActionPath(14)), QByteArray(R"({"order_id":14,"table_id":14})"));
        QCOMPARE(lastNotice()->message, QStringLiteral("Table completed and released"));
        QCOMPARE(lastNotice()->background, table_notice_colors::success);
        QCOMPARE(listed(14)->tableFlage, qint64(0));
    }

    // The flag silences the success notice only. A failure appears in both rows, since the staff
    // would otherwise believe the table was released.
    void aFailedCompletionIsShownEvenWithoutItsNotice_data() {
        QTest::addColumn<bool>("showSnackbar");
        QTest::newRow("notice asked for") << true;
        QTest::newRow("silent success asked for") << false;
    }

    void aFailedCompletionIsShownEvenWithoutItsNotice() {
        QFETCH(bool, showSnackbar);
        listTables(Json::array({table(14, 0, 3, "Ali")}));
        m_office->script("POST", orderActionPath(14), Reply::status(500));
        QVERIFY(!awaitTask(cart().completeAndReleaseTable(*listed(14), showSnackbar)));
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        QCOMPARE(lastNotice()->message, QStringLiteral("Failed to complete and release table"));
        QCOMPARE(lastNotice()->background, table_notice_colors::error);
        // The table keeps its active bill because the back office did not confirm the release.
        QCOMPARE(listed(14)->tableFlage, qint64(3));
        QVERIFY(!cart().isCompletingOrder());
    }

    // No listed table matches order 5077 and no number is given, so the order is completed by its
    // own id and the body carries no table_id. The list is polled even so.
    void aPaidOrderWithoutATableIsCompletedByItsId() {
        listTables(Json::array({table(1, 0, 3)}));
        m_office->script("POST", orderActionPath(5077), Reply::json(Json{{"status", 200}}));
        awaitTask(cart().releaseTableForOrder(QStringLiteral("5077"), QString()));
        QCOMPARE(bodyOf(orderActionPath(5077)), QByteArray(R"({"order_id":5077})"));
        QTRY_COMPARE(requestsTo(viewTablePath), 1);
        // Cleared so that the second half can expect an empty log: "X-9" matches no table and is
        // no number, which leaves nothing to send.
        m_office->clearRequests();
        awaitTask(cart().releaseTableForOrder(QStringLiteral("X-9"), QString()));
        // Lets pending events run, so that a request on its way would be recorded before the
        // check.
        QCoreApplication::processEvents();
        QVERIFY(m_office->requests().isEmpty());
    }

    // The labels are crossed on purpose: table 2 is labelled 5 and table 5 is labelled 12. Number
    // 5 therefore has to free table 2, although a table with id 5 exists.
    void releasingMatchesOrderThenLabelThenId_data() {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("freed");
        QTest::newRow("label 5 over the table whose id is 5") << ""
                                                              << "5" << qint64(2);
        QTest::newRow("label 12") << ""
                                  << "12" << qint64(5);
        // No label reads 2, so the number is tried as an id and finds table 2.
        QTest::newRow("an id only when no label matches") << ""
                                                          << "2" << qint64(2);
        // Order 777 lies on table 5, and it wins although the number 5 would match the label of
        // table 2.
        QTest::newRow("the order id first") << "777"
                                            << "5" << qint64(5);
    }

    void releasingMatchesOrderThenLabelThenId() {
        QFETCH(QString, orderId);
        QFETCH(QString, number);
        QFETCH(qint64, freed);
        Json second = table(5, 0, 3);
        second["table_number"] = "12";
        second["order_id"] = "777";
        Json first = table(2, 0, 3);
        first["table_number"] = "5";
        listTables(Json::array({first, second}));
        // Table 2 has no order and is completed by its id, table 5 by its order 777. Both are
        // scripted so that a wrong choice succeeds and shows in the flags below.
        m_office->script("POST", orderActionPath(2), Reply::json(Json{{"status", 200}}));
        m_office->script("POST", orderActionPath(777), Reply::json(Json{{"status", 200}}));
        awaitTask(cart().releaseTableForOrder(orderId, number));
        QCOMPARE(listed(freed)->tableFlage, qint64(0));
        // The other table must keep its bill, which shows that exactly one of the two was
        // released.
        QCOMPARE(listed(freed == 2 ? 5 : 2)->tableFlage, qint64(3));
        // A release after a payment is silent, unlike one asked for by hand.
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    // The handed-over table is taken at once, and freed only by a payment of its own order, whatever
    // number came with it; any other paid order is released by the usual rules and leaves it taken.
    void theHandedOverTableIsFreedByItsOwnOrderOnly_data() {
        // The last column names the table that ends up free; 0 means that neither of the two
        // listed ones does.
        QTest::addColumn<QString>("paidOrder");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("freed");
        QTest::newRow("its own order, another table's number") << "777"
                                                               << "T8" << qint64(3);
        QTest::newRow("another order on another table") << "999"
                                                        << "T8" << qint64(8);
        QTest::newRow("another order without a table") << "999"
                                                       << "" << qint64(0);
    }

    void theHandedOverTableIsFreedByItsOwnOrderOnly() {
        QFETCH(QString, paidOrder);
        QFETCH(QString, number);
        QFETCH(qint64, freed);
        Json handed = table(3, 0, 3);
        handed["order_id"] = "777";
        listTables(Json::array({handed, table(8, 0, 3)}));
        // All three possible completions are scripted, so a wrong target shows up as a wrong count
        // rather than an unanswered request. They are held to keep the release unfinished while
        // the hand-over is examined.
        for (const qint64 id : {qint64(777), qint64(8), qint64(999)})
            m_office->script("POST", orderActionPath(id), Reply::json(Json{{"status", 200}}).held());
        // Hands table 3 with order 777 over to the full point of sale, and the cart remembers it
        // as the hand-over.
        awaitTask(cart().transferToFullPos(*listed(3)));
        QCOMPARE(cart().handedOverTable()->tableNumber, QStringLiteral("T3"));
        auto release = cart().releaseTableForOrder(paidOrder, number);
        // Checked before any answer is let go: the hand-over is cleared as soon as the release
        // starts, so a second payment cannot find it again.
        QVERIFY(!cart().pendingReleaseTable());
        // The key follows the matched table: 777 for the handed-over one, 8 for T8, which has no
        // order of its own, and the paid order 999 itself when no table matches.
        const QString completed = orderActionPath(freed == 3 ? 777 : freed == 8 ? 8 : 999);
        QTRY_COMPARE(requestsTo(completed), 1);
        m_office->releaseAll();
        awaitTask(std::move(release));
        // Order 777 may be completed only by its own payment; in the other two rows a request for
        // it would free a table whose guests have not paid.
        QCOMPARE(m_office->requests(orderActionPath(777)).size(), freed == 3 ? 1 : 0);
        QCOMPARE(listed(3)->tableFlage, freed == 3 ? qint64(0) : qint64(3));
        QCOMPARE(listed(8)->tableFlage, freed == 8 ? qint64(0) : qint64(3));
    }

    // A hand-over belongs to one order: the table's, else the first the cart opens for it; the cart
    // holding any other ends it.
    void aHandOverEndsWhenTheCartHoldsAnotherOrder_data() {
        // Each row lists the orders the cart reports one after another, with the expected answer
        // of the last report.
        QTest::addColumn<QString>("tableOrder");
        QTest::addColumn<QStringList>("cartOrders");
        QTest::addColumn<bool>("ended");
        QTest::newRow("the table's order again") << "777" << QStringList{"777"} << false;
        QTest::newRow("another order") << "777" << QStringList{"5030"} << true;
        QTest::newRow("the cart emptied") << "777" << QStringList{""} << true;
        // A free table has no order at the hand-over, so the first one the cart opens is adopted
        // and the hand-over goes on.
        QTest::newRow("a free table's first order") << "" << QStringList{"5030"} << false;
        // 5030 is adopted, after which 5031 is a different order and ends the hand-over.
        QTest::newRow("a free table's order, then another") << "" << QStringList{"5030", "5031"} << true;
    }

    void aHandOverEndsWhenTheCartHoldsAnotherOrder() {
        QFETCH(QString, tableOrder);
        QFETCH(QStringList, cartOrders);
        QFETCH(bool, ended);
        // A table without an order is listed as free with flag 0, one with an order as an active
        // bill with flag 3.
        Json handed = table(3, 0, tableOrder.isEmpty() ? 0 : 3);
        // For a free table the key is left out altogether instead of being sent without text.
        if (!tableOrder.isEmpty())
            handed["order_id"] = tableOrder.toStdString();
        listTables(Json::array({handed}));
        awaitTask(cart().transferToFullPos(*listed(3)));
        bool endedNow = false;
        // Only the last result is kept, because the earlier reports merely lead up to the one
        // under test.
        for (const QString &order : cartOrders)
            endedNow = cart().cartOrderChanged(order);
        QCOMPARE(endedNow, ended);
        // The returned value and the stored hand-over have to agree: once ended, nothing may be
        // left for a later payment to release.
        QCOMPARE(cart().handedOverTable().has_value(), !ended);
    }

    void theStaffForAcceptIsReadFromEveryShape_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QList<TableStaffModel>>("staff");
        using Staff = QList<TableStaffModel>;
        // The staff may be nested inside data under a name such as waiters, and the text id "12"
        // is read as the number 12.
        QTest::newRow("waiters inside data")
            << Reply::json(Json::parse(R"({"data":{"waiters":[{"staff_id":"12","name_en":"Huda"}]}})"))
            << Staff{{12, "Huda"}};
        // Plain names get their position as id, counted from 1. The null is skipped but keeps its
        // place, so Sara has id 3 and not 2.
        QTest::newRow("a list of names")
            << Reply::json(Json::parse(R"(["Ali",null,"Sara"])")) << Staff{{1, "Ali"}, {3, "Sara"}};
        // In an object of names the key is the id; a key that is not a number, like k, gives 0.
        QTest::newRow("an object of names")
            << Reply::json(Json::parse(R"({"3":"Ali","k":"Bo"})")) << Staff{{3, "Ali"}, {0, "Bo"}};
        // The employees key is present and decides although it is null, so the staff list beside
        // it is not used.
        QTest::newRow("a null member decides")
            << Reply::json(Json::parse(R"({"employees":null,"staff":[{"id":1}]})")) << Staff{};
        // Unreadable answers and server errors both give an empty list, which the caller handles
        // like a reply without staff.
        QTest::newRow("not JSON") << Reply::text("<html>", "text/html") << Staff{};
        QTest::newRow("500") << Reply::status(500) << Staff{};
    }

    void theStaffForAcceptIsReadFromEveryShape() {
        QFETCH(Reply, reply);
        QFETCH(QList<TableStaffModel>, staff);
        m_office->script("GET", acceptPath("930"), reply);
        QCOMPARE(awaitTask(cart().getCashiersForAccept(QStringLiteral("930"))), staff);
    }

    // Accepts the order of a table that is also open in the cart, so the cashier's name has to
    // arrive in two places: the list and the selected table.
    void acceptingMakesTheTableAnActiveBillOfTheCashier() {
        listTables(Json::array({table(14, 0, 2), table(15, 0, 0)}));
        m_office->script("POST", acceptPath("930"), Reply::json(Json{{"status", 200}}));
        auto table = *listed(14);
        // Set on the copy, so the accept goes to order 930 while the list is updated through table
        // id 14.
        table.orderId = QStringLiteral("930");
        m_office->enqueue("GET", loadCartPath, Reply::json(cartReply("Tea")));
        awaitTask(cart().openTableCart(table));
        QVERIFY(awaitTask(cart().acceptOrder(table, QStringLiteral("Huda"), 12)));
        QCOMPARE(bodyOf(acceptPath("930")), QByteArray(R"({"cashier_name":"Huda","order_processed_by":12})"));
        QCOMPARE(lastNotice()->title, QStringLiteral("Order"));
        QCOMPARE(lastNotice()->message, QStringLiteral("Order accepted successfully"));
        QCOMPARE(lastNotice()->background, table_notice_colors::success);
        // Flag 2 has become 3 before the poll is answered, so the change comes from the accept
        // itself.
        QCOMPARE(listed(14)->tableFlage, qint64(3));
        QCOMPARE(listed(14)->staffName, std::optional<QString>(QStringLiteral("Huda")));
        QCOMPARE(cart().selectedTable()->staffName, std::optional<QString>(QStringLiteral("Huda")));
        QTRY_COMPARE(requestsTo(viewTablePath), 1);
        QVERIFY(!cart().isAcceptingOrder());
    }

    // A refusal can be an HTTP error or a body with status, valid or success set against it. The
    // reply's message is shown if it has one, else the standard text.
    void aRefusedAcceptChangesNothing_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << Reply::status(500) << "Failed to accept order";
        QTest::newRow("status false")
            << Reply::json(Json{{"status", false}, {"message", "Taken"}}) << "Taken";
        QTest::newRow("status error") << Reply::json(Json{{"status", "error"}}) << "Failed to accept order";
        QTest::newRow("valid false") << Reply::json(Json{{"valid", false}, {"message", "Closed"}})
                                     << "Closed";
        QTest::newRow("success false") << Reply::json(Json{{"success", false}}) << "Failed to accept order";
    }

    void aRefusedAcceptChangesNothing() {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        listTables(Json::array({table(14, 0, 2)}));
        // Without an order on the table, its id 14 serves as the key of the accept request.
        m_office->script("POST", acceptPath("14"), reply);
        QVERIFY(!awaitTask(cart().acceptOrder(*listed(14), QStringLiteral("Huda"), 12)));
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        QCOMPARE(lastNotice()->message, message);
        QCOMPARE(lastNotice()->background, table_notice_colors::error);
        QCOMPARE(listed(14)->tableFlage, qint64(2));
        // A poll would be sent through the event loop, so the loop runs once before the count of 0
        // is trusted.
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(viewTablePath), 0);
    }

    // The name sent is the one in the preferences and, with nothing stored there, the word
    // "Cashier".
    void anAcceptWithoutCashierNameSendsTheUsersName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sent");
        QTest::newRow("stored name") << "Maha"
                                     << "Maha";
        QTest::newRow("nothing stored") << ""
                                        << "Cashier";
    }

    void anAcceptWithoutCashierNameSendsTheUsersName() {
        QFETCH(QString, stored);
        QFETCH(QString, sent);
        // Awaited so that the name is stored before the accept reads it.
        awaitTask(SharedPref::setUserName(stored));
        m_office->script("POST", acceptPath("9"), Reply::json(Json{{"status", 200}}));
        QVERIFY(awaitTask(cart().acceptOrder(tableOf(9), QString(), 4)));
        QCOMPARE(m_office->lastRequest(acceptPath("9"))->json()->at("cashier_name"),
                 Json(sent.toStdString()));
    }

    // The leading blank is sent as %20 under both search and query, so the text is not trimmed. A
    // text of blanks alone clears the results without a request, which is why the count stays at
    // 1.
    void aSearchSendsTheTextAsTypedAndBlanksSendNothing() {
        m_office->script("GET", searchPath,
                         Reply::json(Json{{"items", Json::array({Json{{"id", 1}, {"name", "Tea"}}})}}));
        awaitTask(cart().searchMenuItems(QStringLiteral(" tea")));
        QCOMPARE(rawQuery(searchPath), QStringLiteral("search=%20tea&query=%20tea"));
        QCOMPARE(cart().menuSearchResults().size(), 1);
        awaitTask(cart().searchMenuItems(QStringLiteral("   ")));
        QVERIFY(cart().menuSearchResults().isEmpty());
        QCOMPARE(requestsTo(searchPath), 1);
    }

    // items is the first known key in the reply and decides although it holds a text; the usable
    // list under products is not tried.
    void aSearchReplyFindsItsListByTheFirstKeyItHas() {
        m_office->script("GET", searchPath,
                         Reply::json(Json{{"items", "none"}, {"products", Json::array({Json{{"id", 1}}})}}));
        awaitTask(cart().searchMenuItems(QStringLiteral("tea")));
        QVERIFY(cart().menuSearchResults().isEmpty());
        QVERIFY(!cart().isSearchingMenu());
    }

    // The reply for "te" is let go after the one for "tea" has been shown. Its result must be
    // dropped, and the searching state must not be left on.
    void ofOverlappingSearchesTheLatestWins() {
        m_office->enqueue("GET", searchPath,
                          Reply::json(Json{{"items", Json::array({Json{{"name", "te"}}})}}).held());
        m_office->enqueue("GET", searchPath,
                          Reply::json(Json{{"items", Json::array({Json{{"name", "tea"}}})}}));
        auto older = cart().searchMenuItems(QStringLiteral("te"));
        // The older request has to take the held reply before the second search is sent, because
        // the queue hands replies out in order.
        QTRY_COMPARE(requestsTo(searchPath), 1);
        awaitTask(cart().searchMenuItems(QStringLiteral("tea")));
        m_office->releaseAll();
        awaitTask(std::move(older));
        QCOMPARE(cart().menuSearchResults().first().title, QStringLiteral("tea"));
        QVERIFY(!cart().isSearchingMenu());
    }

    // The same rule for subproducts: the late options of recipe 1 must not appear under recipe 2,
    // where a choice among them would be sent with the wrong item.
    void ofOverlappingSubproductLoadsTheLatestWins() {
        // Each recipe has its own path, so the replies cannot be mixed up and plain scripts do in
        // place of a queue.
        m_office->script("GET", detailsPath(1),
                         Reply::json(Json{{"subproducts", Json::array({Json{{"id", 11}}})}}).held());
        m_office->script("GET", detailsPath(2),
                         Reply::json(Json{{"subproducts", Json::array({Json{{"id", 22}}})}}));
        auto older = cart().selectRecipeForAdd(MenuSearchItemModel{1, QStringLiteral("A"), 1, true});
        QTRY_COMPARE(requestsTo(detailsPath(1)), 1);
        awaitTask(cart().selectRecipeForAdd(MenuSearchItemModel{2, QStringLiteral("B"), 1, true}));
        m_office->releaseAll();
        awaitTask(std::move(older));
        QCOMPARE(cart().subproductOptions().size(), 1);
        QCOMPARE(cart().subproductOptions().first().id, qint64(22));
        QCOMPARE(cart().selectedRecipe()->recipeId, qint64(2));
        QVERIFY(!cart().isLoadingSubproducts());
    }

    // The item itself says that it has no subproducts, so selecting it costs no request and leaves
    // no loading state behind.
    void anItemWithoutSubproductsLoadsNone() {
        awaitTask(cart().selectRecipeForAdd(MenuSearchItemModel{3, QStringLiteral("Water"), 0.5, false}));
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(!cart().isLoadingSubproducts());
    }

    // Walks through a whole add: choosing, the total, the request, the new order's number reaching
    // the cart and the list, and the reset of the choice.
    void anAddSendsTheChoiceInItsOrderAndOpensTheNewOrder() {
        listTables(Json::array({table(21, 0, 0)}));
        chooseRecipe(1.5,
                     Json::array({Json{{"id", 8}, {"price", 1.25}}, Json{{"id", 31}, {"price", "0.75"}}}));
        cart().setAddQuantity(2);
        // Subproducts keep the order in which they were toggled. 12 goes on and off again, leaving
        // 31 and then 8, and that is the order of sub_product in the body.
        cart().toggleSubproduct(31);
        cart().toggleSubproduct(12);
        cart().toggleSubproduct(8);
        cart().toggleSubproduct(12);
        // The quantity multiplies the item but not its subproducts: 2 x 1.5 is 3, and 0.75 + 1.25
        // adds 2, which gives 5. The price 0.75 comes as text and still has to count.
        QCOMPARE(cart().addTotal(), 5.0);
        const QString addPath = QStringLiteral("/pos/api/mobile/add_with_subproducts");
        m_office->script("POST", addPath, Reply::json(Json{{"status", 200}, {"order_id", 612}}));
        m_office->script("GET", loadCartPath, Reply::json(cartReply("Karak")));
        QVERIFY(awaitTask(cart().submitAddItemToTable(*listed(21))));
        // With no order yet, the table's id goes out as order_id, in quotes, while table_id is a
        // number. Each chosen subproduct also gets its own subqty key with the count 1.
        QCOMPARE(bodyOf(addPath),
                 QByteArray(R"({"order_id":"21","recipe_id":40,"qty":2,"sub_product":[31,8],)"
                            R"("table_id":21,"subqty_31":1,"subqty_8":1})"));
        // The number 612 from the reply is kept as text, on the selected table and on the listed
        // one, whose flag goes from 0 to 3.
        QCOMPARE(cart().selectedTable()->orderId, std::optional<QString>(QStringLiteral("612")));
        QCOMPARE(listed(21)->orderId, std::optional<QString>(QStringLiteral("612")));
        QCOMPARE(listed(21)->tableFlage, qint64(3));
        // The cart is loaded under the new order 612; the old key 21 would ask for the table
        // instead of its order.
        QCOMPARE(rawQuery(loadCartPath), QStringLiteral("order_id=612&table_number=21&table_id=21"));
        QCOMPARE(lastNotice()->message, QStringLiteral("Item added to table"));
        QCOMPARE(lastNotice()->durationMs, 2000);
        // After a success the recipe, quantity and chosen ids start over, whereas the loaded
        // options stay as they are.
        QVERIFY(!cart().selectedRecipe());
        QCOMPARE(cart().addQuantity(), qint64(1));
        QVERIFY(cart().selectedSubproductIds().isEmpty());
        QCOMPARE(cart().subproductOptions().size(), 2);
        QTRY_COMPARE(requestsTo(viewTablePath), 1);
        QVERIFY(!cart().isAddingItem());
    }

    void aRefusedAddKeepsTheChoice_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << Reply::status(500) << "Failed to add item to table";
        QTest::newRow("status error")
            << Reply::json(Json{{"status", "error"}, {"message", "Kitchen closed"}}) << "Kitchen closed";
        QTest::newRow("valid false") << Reply::json(Json{{"valid", false}}) << "Failed to add item to table";
    }

    // The recipe and the chosen subproduct survive a refusal, so the user can try again without
    // choosing anew. The table stays free and no order is loaded.
    void aRefusedAddKeepsTheChoice() {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        listTables(Json::array({table(21, 0, 0)}));
        chooseRecipe(2, Json::array({Json{{"id", 8}, {"price", 1}}}));
        cart().toggleSubproduct(8);
        m_office->script("POST", QStringLiteral("/pos/api/mobile/add_with_subproducts"), reply);
        QVERIFY(!awaitTask(cart().submitAddItemToTable(*listed(21))));
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        QCOMPARE(lastNotice()->message, message);
        QCOMPARE(cart().selectedRecipe()->recipeId, qint64(40));
        QCOMPARE(cart().selectedSubproductIds(), (QList<qint64>{8}));
        QCOMPARE(listed(21)->tableFlage, qint64(0));
        QVERIFY(m_office->requests(loadCartPath).isEmpty());
    }

    // An answer that is no JSON does not count as a refusal, so the add is done. As it names no
    // order, the table keeps flag 0 and gets no order id.
    void anAddAnsweredWithoutJsonCountsAsDoneWithoutAnOrder() {
        listTables(Json::array({table(21, 0, 0)}));
        chooseRecipe(2, Json::array());
        m_office->script("POST", QStringLiteral("/pos/api/mobile/add_with_subproducts"),
                         Reply::text("OK", "text/plain"));
        m_office->script("GET", loadCartPath, Reply::json(cartReply("Karak")));
        QVERIFY(awaitTask(cart().submitAddItemToTable(*listed(21))));
        QCOMPARE(listed(21)->tableFlage, qint64(0));
        QVERIFY(!listed(21)->orderId);
    }

    // Without a selected recipe the add ends with false before anything is sent.
    void nothingChosenAddsNothing() {
        QVERIFY(!awaitTask(cart().submitAddItemToTable(tableOf(21))));
        QVERIFY(m_office->requests().isEmpty());
    }

    // A quantity of 0 is raised to 1, so an add cannot go out for nothing; 3 is taken as it is.
    void theQuantityNeverGoesBelowOne() {
        cart().setAddQuantity(0);
        QCOMPARE(cart().addQuantity(), qint64(1));
        cart().setAddQuantity(3);
        QCOMPARE(cart().addQuantity(), qint64(3));
    }
};

// The tasks and replies need an event loop but no window, so an application object without GUI is
// enough.
QTEST_GUILESS_MAIN(TestTableCartController)
#include "test_table_cart_controller.moc"
