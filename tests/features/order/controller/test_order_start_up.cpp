/*
 * Checks which repository calls the order controller makes when it starts, in what order, and the
 * state it settles in. Each row sets the network and the saved order id before onInit runs, then
 * compares the whole call list. The fake repository holds the loadCart call open until the test
 * settles it, so the cart arrives at a moment the test chooses.
 */
#include "cart_engine_fixture.h"
#include "core/services/connectivity_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/test_network.h"

#include <QtTest>

using Repo = FakeOrderRepository;

class TestOrderStartUp : public QObject {
    Q_OBJECT

    std::unique_ptr<TestNetwork> m_network;

private slots:
    void init() { m_network = std::make_unique<TestNetwork>(); }
    void cleanup() { m_network.reset(); }

    // The saved order id decides whether loadCart appears in the list, and the network decides
    // whether syncOfflineCart and fetchProducts do.
    void startUp_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("savedOrderId");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::newRow("online with an open order")
            << true << QStringLiteral("5012")
            << QStringList{
                   "syncOfflineCart",          "fetchProducts", "getCachedProducts", "getCachedProducts",
                   "fetchMostSellingProducts", "loadCart",      "fetchStaffTables",  "fetchPaymentSources"};
        QTest::newRow("online without an order")
            << true << QString() << QStringList{"syncOfflineCart",          "fetchProducts",
                                                "getCachedProducts",        "getCachedProducts",
                                                "fetchMostSellingProducts", "fetchStaffTables",
                                                "fetchPaymentSources"};
        // The replay of queued cart calls and the catalogue download wait for the network.
        QTest::newRow("offline with an open order")
            << false << QStringLiteral("5012")
            << QStringList{"getCachedProducts", "getCachedProducts", "fetchMostSellingProducts",
                           "loadCart",          "fetchStaffTables",  "fetchPaymentSources"};
    }

    void startUp() {
        QFETCH(bool, online);
        QFETCH(QString, savedOrderId);
        QFETCH(QStringList, expectedCalls);
        CartEngineFixture fixture;
        m_network->setOnline(online);
        // The id must be stored before onInit, which reads it to decide whether there is a cart to
        // load.
        testing_support::awaitTask(SharedPref::setCurrentOrderId(savedOrderId));
        Repo &repo = *fixture.repository;
        ProductModel withAddons = product(3, 1);
        withAddons.addon_available = true;
        // One answer serves both getCachedProducts calls. Product 3 alone is flagged for add-ons,
        // which is what the last check relies on.
        repo.answerAtOnce(QStringLiteral("getCachedProducts"),
                          QList<ProductModel>{product(2, 1), withAddons});
        OrderController &engine = fixture.engine();
        engine.onInit();
        // Start-up runs asynchronously, so the list is polled until it matches. The calls listed
        // after loadCart must arrive while that one is still unanswered, which shows that they do
        // not wait for the cart.
        QTRY_COMPARE(repo.calls(), expectedCalls);
        // Without a saved order there is no held call, and the cart is expected to stay empty.
        if (const QList<int> loads = repo.heldCalls(QStringLiteral("loadCart")); !loads.isEmpty()) {
            QCOMPARE(repo.call(loads.first()).args.value("orderId").toString(), savedOrderId);
            CartResponseModel cart;
            // Two pieces at a price of 2 make the subtotal of 4.
            cart.cartItems = {lineOf(product(1, 2), 2, 41)};
            cart.subtotal = 4;
            repo.settle(loads.first(), std::optional(cart));
        }
        // The grid load may clear the loading flag before the cart is in, so wait for the cart itself.
        QTRY_COMPARE(fixture.cart().size(), savedOrderId.isEmpty() ? 0 : 1);
        QTRY_VERIFY(!engine.isLoading());
        QVERIFY(!engine.hasError());
        QCOMPARE(engine.currentOrderId(), savedOrderId);
        QCOMPARE(engine.addonProductIds, QSet<qint64>{3});
    }
};

QTEST_GUILESS_MAIN(TestOrderStartUp)
#include "test_order_start_up.moc"
