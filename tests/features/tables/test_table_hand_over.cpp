/*
 * Checks how a table's order passes from the table list to the order engine and back. init builds
 * a fresh session with the real engine, table list and table cart joined through the registry;
 * only the network, the dashboard and the back office are fakes. A case calls transferToFullPos or
 * acceptOrder on a listed table, then compares the engine's state, the stored order id and the
 * recorded requests. The table stays marked for release until its order is paid, another order
 * takes over the cart, or the hand-over fails. Much of the work goes on after a call returns, so
 * later effects are waited for.
 */
#include "core/database/database_helper.h"
#include "core/services/connectivity_service.h"
#include "core/services/dashboard_context.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "features/tables/bindings/table_binding.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/widgets/tables_screens.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_dashboard.h"
#include "support/memory_token_vault.h"
#include "table_list_fixture.h"
#include "tables_test_session.h"

#include <QtTest>

using namespace table_list_fixture;
using Reply = FakeBackOffice::Reply;
using testing_support::awaitTask;

namespace {

const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");
const QString staffPath = QStringLiteral("/pos/api/mobile/applystaffdetails");
const QString placePath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString acceptPath = QStringLiteral("/pos/api/mobile/orderaccept/930");

// The order id is part of the path, so a case can tell which order was completed: 640 is the
// table's, 5030 the restored draft's.
QString orderActionPath(qint64 id) {
    return QStringLiteral("/pos/api/mobile/orderaction/%1").arg(id);
}

// One line with cart id 901, different from the 900 of teaLine. The order id is passed as text and
// decides which order the engine believes it has loaded.
Json engineCart(const char *orderId) {
    return Json{{"status", 200},
                {"order_id", orderId},
                {"cart_items", Json::array({Json{{"cart_id", 901}, {"product_id", 1}, {"quantity", 2}}})}};
}

// The cart's own line, already sent to the back office.
ProductModel teaLine() {
    ProductModel line;
    line.id = 1;
    line.title = QStringLiteral("Tea");
    line.price = 1;
    line.cartQuantity = 3;
    line.cartItemId = 900;
    return line;
}

} // namespace

// The hand-over of a table's order to the real cart engine, and the engine freeing the table once paid,
// against the fake back office.
class TestTableHandOver : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeConnectivitySource> m_network;
    // Owns the fake back office and is rebuilt for each case. The plain pointers below own nothing
    // and hold good only from init to cleanup.
    std::unique_ptr<TablesTestSession> m_session;
    FakeBackOffice *m_office = nullptr;
    OrderController *m_engine = nullptr;
    FakeDashboard *m_dashboard = nullptr;
    TableController *m_list = nullptr;
    TableCartController *m_cart = nullptr;

    OrderController &engine() { return *m_engine; }

    // Looks the table up in the list as it is now. A poll can change the entries, so call it again
    // after waiting instead of keeping the pointer.
    const RestaurantTableModel *listed(qint64 id) const { return entryOf(*m_list, id); }

    QStringList paths() const {
        QStringList seen;
        for (const auto &request : m_office->requests())
            seen.append(request.path);
        return seen;
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<TablesTestSession>();
        m_office = m_session->office.get();
        m_network = std::make_unique<FakeConnectivitySource>();
        // The fake source must be current before the connectivity service is created, and the
        // awaited check below makes sure the engine starts online.
        ConnectivitySource::setCurrent(m_network.get());
        auto &registry = kit::Registry::instance();
        registry.put(new ConnectivityService, true);
        m_network->answer(ConnectivityResult{ConnectionKind::ethernet});
        QVERIFY(awaitTask(ConnectivityService::isConnected()));
        m_office->script("POST", staffPath, Reply::json(Json{{"status", 200}}));
        m_office->script("POST", QStringLiteral("/pos/api/mobile/order_by"),
                         Reply::json(Json{{"status", 200}}));
        // The database helper is one instance for the whole program, so offline orders left by an
        // earlier case would otherwise still be there.
        awaitTask(DatabaseHelper::instance().clearOfflineOrders());
        m_dashboard = registry.put(new FakeDashboard, true);
        // Code that asks the registry for the interface gets this fake, whose tabChanges records
        // the switches to another tab.
        registry.implement<DashboardContext, FakeDashboard>();
        m_engine = registry.put(
            new OrderController(std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance())));
        // Ties the hand-over interface to the engine, so the table cart can reach it without
        // naming the engine's type. Done before the table controllers are set up.
        registry.implement<DineInHandover, OrderController>();
        // Table 14 is occupied: flag 3, order 640, waiter Huda. Table 15 is free with flag 0 and
        // no order, and keeps the fixture's own number T15.
        Json patio = table(14, 0, 3, "Huda");
        patio["table_number"] = "Patio";
        patio["order_id"] = "640";
        m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array({patio, table(15, 0, 0)}))));
        TableBinding::dependencies();
        m_list = registry.find<TableController>();
        m_cart = registry.find<TableCartController>();
        QTRY_VERIFY(!m_list->isLoading());
        // The engine's start-up reloads the cart of the order an earlier case stored; a late reload
        // would count as the hand-over's.
        QTRY_VERIFY(!m_engine->isLoading());
        m_office->clearRequests();
    }

    void cleanup() {
        // A poll still under way would come back to a list and an office that the next line
        // destroys.
        QTRY_VERIFY(!m_list->isPolling());
        m_session.reset();
        // The source is unset before it is deleted, so the static pointer never leads to a dead
        // object. The session goes first because its services may still use the network.
        ConnectivitySource::setCurrent(nullptr);
        m_network.reset();
    }

    void theHandOverOpensTheTablesOrderAtCheckout() {
        m_office->script("GET", loadCartPath, Reply::json(engineCart("640")));
        awaitTask(m_cart->transferToFullPos(*listed(14)));
        // The order id is kept in two places, the preferences and the engine, and the hand-over
        // has to change both. A later cart reload goes by the stored one.
        QCOMPARE(awaitTask(SharedPref::getCurrentOrderId()), QStringLiteral("640"));
        QCOMPARE(engine().currentOrderId(), QStringLiteral("640"));
        QCOMPARE(m_office->requests(loadCartPath).first().query.queryItemValue(QStringLiteral("order_id")),
                 QStringLiteral("640"));
        QCOMPARE(engine().cartItems()->size(), 1);
        QCOMPARE(engine().tableNumber(), QStringLiteral("Patio"));
        QCOMPARE(engine().staffName(), QStringLiteral("Huda"));
        // Waited for, as the table's details may go out after the hand-over itself has returned.
        // The number and the waiter come from the list entry, not from the loaded cart.
        QTRY_COMPARE(
            m_office->lastRequest(staffPath)->body,
            QByteArray(R"({"order_id":"640","order_by":6,"staff_name":"Huda","table_number":"Patio"})"));
        QCOMPARE(engine().rightPanel(), OrderController::RightPanelView::checkout);
        // Exactly one switch, to the tab with index 0; a second one would make the list longer and
        // fail the comparison.
        QCOMPARE(m_dashboard->tabChanges, QList<int>{0});
        QCOMPARE(m_cart->handedOverTable()->tableNumber, QStringLiteral("Patio"));
        QVERIFY(engine().isTableOrder());
    }

    void aTableWithoutOrderKeepsTheCart() {
        engine().cartItems()->append(teaLine());
        // Engine and preferences are given the same order, as they would be in normal use, so any
        // change to 5012 must come from the hand-over.
        engine().setCurrentOrderId(QStringLiteral("5012"));
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("5012")));
        m_office->script("GET", loadCartPath, Reply::json(engineCart("5012")));
        // Without an order of its own, table 15 adds only its number to the sale in progress, and
        // checkout opens on order 5012.
        awaitTask(m_cart->transferToFullPos(*listed(15)));
        QCOMPARE(engine().currentOrderId(), QStringLiteral("5012"));
        QCOMPARE(engine().tableNumber(), QStringLiteral("T15"));
        QCOMPARE(engine().rightPanel(), OrderController::RightPanelView::checkout);
        QCOMPARE(m_dashboard->tabChanges, QList<int>{0});
    }

    void aPaidOrderFreesTheHandedOverTable() {
        m_office->script("GET", loadCartPath, Reply::json(engineCart("640")));
        m_office->script("POST", placePath, Reply::json(Json{{"status", 200}, {"order_id", 640}}));
        m_office->script("POST", orderActionPath(640), Reply::json(Json{{"status", 200}}));
        awaitTask(m_cart->transferToFullPos(*listed(14)));
        // The staff details have to be out before the payment starts, so the two do not overlap.
        QTRY_VERIFY(m_office->lastRequest(staffPath).has_value());
        // The back office frees the table too; the poll after the completion says so.
        m_office->script("GET", viewTablePath,
                         Reply::json(viewTable(Json::array({table(14, 0, 0), table(15, 0, 0)}))));
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        awaitTask(engine().submitOrder(false));
        QTRY_VERIFY(!engine().isSubmitting());
        // Completing the order must reach the back office exactly once. Its body names table 14,
        // which the engine can know only from the hand-over.
        QTRY_COMPARE(m_office->requests(orderActionPath(640)).size(), 1);
        QCOMPARE(m_office->lastRequest(orderActionPath(640))->body,
                 QByteArray(R"({"order_id":640,"table_id":14})"));
        // The flag goes from 3 to 0 once the table is freed, and the entry is looked up anew on
        // every try.
        QTRY_COMPARE(listed(14)->tableFlage, qint64(0));
        // After payment nothing stays marked, so the next sale cannot free table 14 a second time.
        QVERIFY(!m_cart->pendingReleaseTable());
        QVERIFY(!engine().isTableOrder());
    }

    // The back office no longer has the table's order, or gives no cart for it: the cashier is told,
    // the cart keeps its own order and lines (none of them moves to a new order), no checkout opens,
    // and no later sale frees the table.
    void aTableOrderThatCannotBeReadIsNotHandedOver_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("notice");
        // The answer is definite, so the notice names order #640 and tells the cashier to refresh.
        // The back office's own text is not shown.
        QTest::newRow("unknown to the back office")
            << Reply::json(Json{{"message", "No such order"}}, 422)
            << QStringLiteral("The back office no longer has order #640 of this table. Refresh the tables "
                              "and open it again.");
        // With no answer at all, nobody knows whether the order still exists, so the notice only
        // asks to try again.
        QTest::newRow("not answered")
            << Reply::dropped() << QStringLiteral("Failed to load data. Please try again.");
    }

    void aTableOrderThatCannotBeReadIsNotHandedOver() {
        QFETCH(Reply, reply);
        QFETCH(QString, notice);
        // The cart starts with its own line and order 5012, so that losing, replacing or moving
        // them would show up below.
        engine().cartItems()->append(teaLine());
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("5012")));
        engine().setCurrentOrderId(QStringLiteral("5012"));
        m_office->script("GET", loadCartPath, reply);
        awaitTask(m_cart->transferToFullPos(*listed(14)));
        QCOMPARE(engine().currentOrderId(), QStringLiteral("5012"));
        QCOMPARE(awaitTask(SharedPref::getCurrentOrderId()), QStringLiteral("5012"));
        QCOMPARE(engine().cartItems()->size(), 1);
        QCOMPARE(engine().cartItems()->at(0).title, QStringLiteral("Tea"));
        QCOMPARE(engine().rightPanel(), OrderController::RightPanelView::cart);
        QVERIFY(engine().tableNumber().isEmpty());
        QVERIFY(!engine().isTableOrder());
        QVERIFY(!m_cart->pendingReleaseTable());
        QVERIFY(m_dashboard->tabChanges.isEmpty());
        const auto &shown = kit::Notices::instance().shown();
        QVERIFY(!shown.empty());
        QCOMPARE(shown.back().message, notice);
        // Requests that were only queued get their chance to go out first; otherwise the two empty
        // checks below could pass too early.
        QCoreApplication::processEvents();
        QVERIFY(m_office->requests(staffPath).isEmpty());
        // Adding the tea again would mean that the cart's lines had been moved to a new order.
        QVERIFY(m_office->requests(QStringLiteral("/pos/api/mobile/add-to-cart")).isEmpty());
    }

    // A draft restored into the cart is another order: the hand-over ends with the table's number and
    // waiter, checkout offers every source, and paying the draft leaves the table's bill open.
    void anotherOrderInTheCartEndsTheHandOver() {
        m_office->script("GET", loadCartPath, Reply::json(engineCart("640")));
        awaitTask(m_cart->transferToFullPos(*listed(14)));
        QTRY_VERIFY(m_office->lastRequest(staffPath).has_value());
        QVERIFY(engine().isTableOrder());
        // Leaves the checkout that the hand-over opened, so that showCheckout further down opens
        // it afresh for the draft.
        engine().showCart();
        m_office->script("GET", loadCartPath, Reply::json(engineCart("5030")));
        // This is how a draft comes in: its id is stored first, then fetchAndSyncCart loads the
        // cart for the stored id. The other way round would reload 640.
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("5030")));
        awaitTask(engine().fetchAndSyncCart());
        QCOMPARE(engine().currentOrderId(), QStringLiteral("5030"));
        QVERIFY(!m_cart->pendingReleaseTable());
        QVERIFY(engine().tableNumber().isEmpty());
        QVERIFY(engine().staffName().isEmpty());
        QVERIFY(!engine().isTableOrder());
        engine().showCheckout();
        // A table order brings its own type; once the hand-over has ended none is preset, so the
        // case has to choose "Take Away" before it can pay.
        QVERIFY(engine().orderType().isEmpty());
        m_office->script("POST", placePath, Reply::json(Json{{"status", 200}, {"order_id", 5030}}));
        m_office->script("POST", orderActionPath(5030), Reply::json(Json{{"status", 200}}));
        engine().setOrderType(QStringLiteral("Take Away"));
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        awaitTask(engine().submitOrder(false));
        QTRY_VERIFY(!engine().isSubmitting());
        // The completion of 5030 is awaited before the check that 640 had none, which would prove
        // nothing if made earlier.
        QTRY_COMPARE(m_office->requests(orderActionPath(5030)).size(), 1);
        QVERIFY(m_office->requests(orderActionPath(640)).isEmpty());
        // The scripted table list still reports 3, so a 0 here could come only from the program
        // freeing the table by itself.
        QCOMPARE(listed(14)->tableFlage, qint64(3));
    }

    void aHandOverThatFailsLeavesNothingToFree() {
        // Holding the cart reply stops the hand-over halfway, with the request sent and no answer
        // yet.
        m_office->script("GET", loadCartPath, Reply::json(engineCart("640")).held());
        auto handing = m_cart->transferToFullPos(*listed(14));
        QTRY_COMPARE(m_office->requests(loadCartPath).size(), 1);
        // The table is marked for release before the cart has been read, so a failure from here on
        // has to take the mark back.
        QVERIFY(m_cart->pendingReleaseTable());
        // The engine disappears while the hand-over waits for it. The waiting task must still
        // finish once the reply is let go, and engine() may not be used in the rest of this case.
        delete m_engine;
        m_office->releaseAll();
        awaitTask(std::move(handing));
        QVERIFY(!m_cart->pendingReleaseTable());
        QVERIFY(m_dashboard->tabChanges.isEmpty());
    }

    void theScreensReachBothControllersByType() {
        QCOMPARE(TablesScreens::list(), m_list);
        QCOMPARE(TablesScreens::cart(), m_cart);
        QVERIFY(kit::Registry::instance().remove<TableCartController>(true));
        // Once removed, the controller is reported as null and is not created again just because a
        // screen asks for it.
        QCOMPARE(TablesScreens::cart(), nullptr);
    }

    void acceptingFillsTheEnginesDineInDetails() {
        m_office->script("POST", acceptPath, Reply::json(Json{{"status", 200}}));
        // A copy, so giving it order 930 leaves the listed table 15 without an order. The id has
        // to match acceptPath, where the reply is scripted.
        auto table = *listed(15);
        table.orderId = QStringLiteral("930");
        QVERIFY(awaitTask(m_cart->acceptOrder(table, QStringLiteral("Omar"), 12)));
        // Accepting alone passes on the table's number and the chosen cashier's name; no
        // transferToFullPos is needed for that.
        QCOMPARE(engine().tableNumber(), QStringLiteral("T15"));
        QCOMPARE(engine().staffName(), QStringLiteral("Omar"));
    }
};

// No window is opened here, so an application without a GUI is enough to run the event loop that
// the waits depend on.
QTEST_GUILESS_MAIN(TestTableHandOver)
#include "test_table_hand_over.moc"
