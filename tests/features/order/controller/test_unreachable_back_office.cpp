#include "cart_engine_fixture.h"
#include "core/database/database_helper.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_client.h"
#include "core/services/connectivity_service.h"
#include "features/order/repository/order_repository_impl.h"
#include "features/order/widgets/checkout_panel_state.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/memory_token_vault.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <map>
#include <numeric>

using namespace std::chrono_literals;
using testing_support::awaitTask;
using Fault = FakeOrderBackOffice::Fault;
using Json = FakeBackOffice::Json;

namespace {

const QString addPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString staffPath = QStringLiteral("/pos/api/mobile/applystaffdetails");
const QString placePath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");

OrderSourceModel takeAway() {
    OrderSourceModel made;
    made.id = 2;
    made.name = QStringLiteral("Take Away");
    made.is_active = QStringLiteral("yes");
    made.sources_type = QStringLiteral("pos");
    return made;
}

// Payments the back office carried out, over all carts.
int paymentsCarriedOut(const FakeOrderBackOffice &shop) {
    int payments = 0;
    for (const auto &[id, cart] : shop.carts())
        payments += cart.payments;
    return payments;
}

int totalPayments(const FakeOrderBackOffice &shop) {
    const auto &requests = shop.paymentRequests();
    return std::accumulate(requests.cbegin(), requests.cend(), 0,
                           [](int sum, const auto &entry) { return sum + entry.second; });
}

} // namespace

// A back office that stops answering while the platform still reports a network, with the real
// repository against the fake back office: the sale is never held without bound, never lost, and
// placed once when the back office answers again.
class TestUnreachableBackOffice : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<FakeOrderBackOffice> m_shop;
    std::unique_ptr<FakeConnectivitySource> m_network;
    std::unique_ptr<VirtualClock> m_clock;
    ConnectivityService *m_service = nullptr;
    OrderController *m_engine = nullptr;

    // The engine registered as the one the connectivity service replays through, unless `replays`
    // is false.
    void startEngine(bool replays = true) {
        auto &registry = kit::Registry::instance();
        m_service = registry.put(new ConnectivityService, true);
        if (replays)
            registry.implement<ConnectionRestoredListener, OrderController>();
        auto *created =
            new OrderController(std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance()));
        QSignalSpy startedUp(created, &OrderController::initialLoadFinished);
        m_engine = registry.put(created);
        QVERIFY(!startedUp.isEmpty() || startedUp.wait(10000));
        m_engine->setOrderSources({takeAway()});
        m_office->clearRequests();
    }

    // Each add passes its debounce, so that it reaches the back office before the next one.
    void addProducts(std::initializer_list<qint64> ids) {
        for (const qint64 id : ids) {
            m_engine->addToCart(product(id, 1.0));
            m_clock->advance(300ms);
            // Offline the fee removals stay pending for the return of the network.
            QTRY_VERIFY(!m_engine->_hasPendingCartSync() || !m_service->isOnline());
        }
    }

    void chooseTakeAwayCash(const QString &staff) {
        m_engine->setOrderType(QStringLiteral("Take Away"));
        m_engine->setTakeAwayStaffName(staff);
        m_engine->setSelectedPaymentMethod(QStringLiteral("Cash"));
        m_engine->setCollectedAmount(5);
    }

    // Submit, with time moving on: it must end within the bound whatever it waits for.
    void submitWithinTheBound() {
        auto submitting = m_engine->submitOrder(false);
        for (auto waited = 0ms; waited < OrderController::submitWaitBound && m_engine->isSubmitting();
             waited += 500ms) {
            QTest::qWait(5);
            m_clock->advance(500ms);
        }
        QTRY_VERIFY(!m_engine->isSubmitting());
        awaitTask(std::move(submitting));
    }

    // Time moves on a probe's pause at a time until `done` holds, each step given the real time its
    // calls take: a loaded machine runs the probes and the replay slowly, not in fewer steps.
    template <typename Condition> bool probeUntil(Condition done) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.hasExpired(60000))
                return false;
            m_clock->advance(ConnectivityService::firstProbePause);
            QTest::qWait(50);
        }
        return true;
    }

    static SqlRows offlineOrders() { return awaitTask(DatabaseHelper::instance().getUnsentOfflineOrders()); }
    static SqlRows cartRows() { return awaitTask(DatabaseHelper::instance().getOfflineCartActions()); }

    const kit::Notice *lastNotice() {
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? nullptr : &shown.back();
    }

    void verifySavedOffline() {
        QVERIFY(lastNotice());
        QCOMPARE(lastNotice()->title, QStringLiteral("Saved Offline"));
        QVERIFY(m_engine->cartItems()->isEmpty());
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        kit::Notices::instance().overlayAttached();
        m_network = std::make_unique<FakeConnectivitySource>();
        ConnectivitySource::setCurrent(m_network.get());
        m_office = testing_support::startFakeBackOffice();
        m_shop = std::make_unique<FakeOrderBackOffice>(*m_office);
        awaitTask(DatabaseHelper::instance().clearOfflineCart());
        awaitTask(DatabaseHelper::instance().clearOfflineOrders());
        m_clock = std::make_unique<VirtualClock>();
    }

    void cleanup() {
        kit::Registry::instance().reset();
        m_engine = nullptr;
        m_service = nullptr;
        m_clock.reset();
        m_shop.reset();
        m_office.reset();
        kit::Notices::instance().overlayDetached();
        testing_support::resetKit();
        ConnectivitySource::setCurrent(nullptr);
        m_network.reset();
    }

    void aSaleWhileTheBackOfficeIsDownIsKeptAndPlacedOnceItListensAgain() {
        startEngine();
        testing_support::takeDown(*m_office);
        addProducts({1, 2});
        QVERIFY(!m_service->isOnline());
        QCOMPARE(m_engine->cartItems()->size(), 2);
        chooseTakeAwayCash(QStringLiteral("Omar"));
        submitWithinTheBound();

        verifySavedOffline();
        const SqlRows stored = offlineOrders();
        QCOMPARE(stored.size(), std::size_t(1));
        const Json lines = Json::parse(stored.front()["cart_snapshot"].get<std::string>());
        QCOMPARE(lines.size(), std::size_t(2));
        QCOMPARE(lines[0]["product_id"], Json(1));
        QCOMPARE(lines[1]["product_id"], Json(2));
        const Json details = Json::parse(stored.front()["order_source_payload"].get<std::string>());
        QCOMPARE(details["staff_name"], Json("Omar"));
        QVERIFY(cartRows().empty());
        QVERIFY(m_office->requests().isEmpty());

        // Listening again, it is found by the probe and the order placed once. A slow machine may have
        // let a probe fail while the sale was kept, which doubles the next pause.
        QVERIFY(testing_support::bringUp(*m_office));
        QVERIFY(probeUntil([&] { return !m_shop->placedOrders().empty(); }));
        QTRY_COMPARE_WITH_TIMEOUT(m_shop->placedOrders().size(), std::size_t(1), 10000);
        QTRY_VERIFY(offlineOrders().empty());
        QVERIFY(m_service->isOnline());
        const auto &placed = m_shop->carts().at(m_shop->placedOrders().front());
        QCOMPARE(placed.lines.size(), std::size_t(2));
        QCOMPARE(placed.staffName, std::optional<QString>(QStringLiteral("Omar")));
        QCOMPARE(m_office->requests(placePath).size(), 1);
        QVERIFY(m_shop->unplacedCarts().empty());
    }

    // The connection of the first add closes after the back office carried it out: the add is not
    // sent again on its own, the line's later edits wait for its queued call, and once the back
    // office answers again the cart holds the line once, as the screen shows it.
    void anAddWhoseConnectionClosedAfterTheWorkStaysOneLine_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<int>("adds");
        QTest::newRow("no later edit") << QString() << qint64(1) << 1;
        QTest::newRow("two more taps") << QStringLiteral("increment") << qint64(3) << 2;
        QTest::newRow("removed") << QStringLiteral("remove") << qint64(0) << 1;
    }

    void anAddWhoseConnectionClosedAfterTheWorkStaysOneLine() {
        QFETCH(QString, then);
        QFETCH(qint64, quantity);
        QFETCH(int, adds);
        startEngine();
        addProducts({1});
        QCOMPARE(m_shop->carts().size(), std::size_t(1));
        const qint64 orderId = m_shop->carts().begin()->first;
        const auto addsSent = [this, before = m_office->requests(addPath).size()] {
            return m_office->requests(addPath).size() - before;
        };
        bool cut = false;
        m_shop->setFaultPlan([&cut](const FakeBackOffice::Request &request) {
            if (cut || !request.path.endsWith(addPath))
                return Fault::none;
            cut = true;
            return Fault::closedAfterWork;
        });
        m_engine->addToCart(product(2, 2.0));
        m_clock->advance(300ms);
        QTRY_VERIFY(cut);
        QTRY_VERIFY(m_engine->cartSync().hasUnsentLines());
        QCOMPARE(addsSent(), 1);
        const auto line = [this] { return m_engine->cartItems()->at(1); };
        if (then == QLatin1String("increment")) {
            m_engine->incrementQuantity(line());
            m_engine->incrementQuantity(line());
        } else if (then == QLatin1String("remove")) {
            m_engine->removeCartItemFully(line());
        }
        m_clock->advance(300ms);
        QTest::qWait(20);
        QCOMPARE(addsSent(), 1);

        QVERIFY(probeUntil([&] { return !m_engine->cartSync().hasUnsentLines(); }));
        QTRY_VERIFY(!m_engine->cartSync().hasUnsentLines());
        QTRY_VERIFY(!m_engine->_hasPendingCartSync());
        QTRY_VERIFY(cartRows().empty());

        const auto &cart = m_shop->carts().at(orderId);
        // The opening add of product 1, then the cut one; a later edit of the new line is one add
        // naming its row.
        QCOMPARE(cart.adds, 1 + adds);
        std::vector<qint64> rowsOfTheProduct;
        for (const auto &held : cart.lines) {
            if (held.productId == 2)
                rowsOfTheProduct.push_back(held.quantity);
        }
        QCOMPARE(rowsOfTheProduct, quantity ? std::vector<qint64>{quantity} : std::vector<qint64>{});
        QTRY_COMPARE(m_engine->cartItems()->size(), quantity ? 2 : 1);
        if (quantity)
            QCOMPARE(line().cartQuantity, quantity);
    }

    // The staff details' connection is cut: Submit ends within the bound, and whichever way it
    // went, the sale is paid for exactly once in the end.
    void aLostAnswerMidSaleIsCapturedOrPlacedNeverBoth_data() {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("lost") << Fault::lostRequest;
        QTest::newRow("never answered") << Fault::heldAnswer;
    }

    void aLostAnswerMidSaleIsCapturedOrPlacedNeverBoth() {
        QFETCH(Fault, fault);
        startEngine();
        addProducts({1, 2});
        QVERIFY(!m_engine->currentOrderId().isEmpty());
        bool faulty = true;
        m_shop->setFaultPlan([&](const FakeBackOffice::Request &request) {
            return faulty && request.path == staffPath ? fault : Fault::none;
        });
        chooseTakeAwayCash(QStringLiteral("Omar"));
        auto details = m_engine->submitTakeAwayDetails();
        QTRY_VERIFY(!m_office->requests(staffPath).isEmpty());
        submitWithinTheBound();
        faulty = false;
        m_office->releaseAll();
        awaitTask(std::move(details));

        QVERIFY(probeUntil([&] { return offlineOrders().empty() && m_service->isOnline(); }));
        // The replay waits between its attempts at a call that got no answer.
        QTRY_VERIFY_WITH_TIMEOUT(offlineOrders().empty(), 15000);
        QTRY_COMPARE(m_shop->placedOrders().size(), std::size_t(1));
        QCOMPARE(totalPayments(*m_shop), 1);
        QCOMPARE(m_shop->repeatPayments(), 0);
        QVERIFY(cartRows().empty());
    }

    // The first add is carried out but its answer never comes: the bound keeps the sale on the device,
    // and when the add then fails it must not queue its line, which the kept order already holds.
    void anAddStillOnItsWayWhenTheSaleIsKeptQueuesNothing() {
        startEngine();
        m_shop->setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == addPath ? Fault::heldAnswer : Fault::none;
        });
        m_engine->addToCart(product(1, 1.0));
        m_clock->advance(300ms);
        QTRY_VERIFY(!m_office->requests(addPath).isEmpty());
        chooseTakeAwayCash(QStringLiteral("Omar"));
        submitWithinTheBound();
        QCOMPARE(offlineOrders().size(), std::size_t(1));

        testing_support::takeDown(*m_office);
        QTRY_VERIFY(!m_engine->_hasPendingCartSync());
        QTest::qWait(50);
        QVERIFY(cartRows().empty());

        m_shop->setFaultPlan({});
        QVERIFY(testing_support::bringUp(*m_office));
        QVERIFY(probeUntil([&] { return offlineOrders().empty(); }));
        QTRY_COMPARE(m_shop->placedOrders().size(), std::size_t(1));
        QCOMPARE(m_shop->carts().at(m_shop->placedOrders().front()).lines.size(), std::size_t(1));
        QVERIFY(cartRows().empty());
    }

    void aSecondSubmitWhileTheSaleIsKeptIsIgnoredAndTheButtonShowsIt() {
        startEngine();
        testing_support::takeDown(*m_office);
        addProducts({1});
        chooseTakeAwayCash(QStringLiteral("Omar"));
        m_engine->setSelectedOrderSource(takeAway());
        CheckoutPanelState panel;
        QVERIFY(panel.submitEnabled());
        auto first = m_engine->submitOrder(false);
        QVERIFY(m_engine->isSubmitting());
        QVERIFY(!m_engine->isLoading());
        QVERIFY(!panel.submitEnabled());
        awaitTask(m_engine->submitOrder(false));
        awaitTask(std::move(first));
        QCOMPARE(offlineOrders().size(), std::size_t(1));
        QVERIFY(!m_engine->isSubmitting());
    }

    // A 503 asks for a call again later: the cart's edits wait in the offline table, so the sale is
    // kept on the device whole, while the back office still counts as reachable.
    void everyCallAnswering503KeepsTheSaleWithoutGoingOffline() {
        for (const QString &path : {addPath, staffPath, placePath})
            m_office->respond("POST", path, [](const FakeBackOffice::Request &) {
                return FakeBackOffice::Reply::json(Json{{"message", "Service Unavailable"}}, 503);
            });
        m_office->respond("GET", loadCartPath,
                          [](const FakeBackOffice::Request &) { return FakeBackOffice::Reply::status(503); });
        startEngine();
        addProducts({1, 2});
        chooseTakeAwayCash(QStringLiteral("Omar"));
        awaitTask(m_engine->submitTakeAwayDetails());
        submitWithinTheBound();

        QVERIFY(m_service->isOnline());
        QVERIFY(lastNotice());
        QCOMPARE(lastNotice()->title, QStringLiteral("Saved Offline"));
        QCOMPARE(offlineOrders().size(), std::size_t(1));
        QVERIFY(cartRows().empty());
        QVERIFY(m_shop->placedOrders().empty());
    }

    // A live add answered "try again later" leaves the back office reachable: no reconnect comes, yet
    // after the pause the queued add is replayed once, the line bound, and its held edit sent.
    void aLiveAddAnsweredTryAgainIsReplayedAfterThePause_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("tapAgain");
        QTest::addColumn<qint64>("quantity");
        QTest::newRow("503") << Fault::serverErrorBefore << false << qint64(1);
        QTest::newRow("429, then a tap") << Fault::tooManyRequests << true << qint64(2);
    }

    void aLiveAddAnsweredTryAgainIsReplayedAfterThePause() {
        QFETCH(Fault, fault);
        QFETCH(bool, tapAgain);
        QFETCH(qint64, quantity);
        startEngine();
        addProducts({1});
        const qint64 orderId = m_shop->carts().begin()->first;
        bool answered = false;
        m_shop->setFaultPlan([&answered, fault](const FakeBackOffice::Request &request) {
            if (answered || !request.path.endsWith(addPath))
                return Fault::none;
            answered = true;
            return fault;
        });
        m_engine->addToCart(product(2, 2.0));
        m_clock->advance(300ms);
        QTRY_VERIFY(m_engine->cartSync().hasUnsentLines());
        QTRY_COMPARE(cartRows().size(), std::size_t(1));
        QVERIFY(m_service->isOnline());
        auto waited = 0ms;
        if (tapAgain) {
            m_engine->incrementQuantity(m_engine->cartItems()->at(1));
            m_clock->advance(CartSyncEngine::debounce);
            waited = CartSyncEngine::debounce;
            QTest::qWait(20);
        }
        const auto addsSent = [this, before = m_office->requests(addPath).size()] {
            return m_office->requests(addPath).size() - before;
        };

        QCOMPARE(m_clock->nextDueIn(), std::optional(OrderController::firstRetryReplayPause - waited));
        m_clock->advance(OrderController::firstRetryReplayPause - waited - 1ms);
        QTest::qWait(50);
        QCOMPARE(addsSent(), 0);
        QVERIFY(m_engine->cartSync().hasUnsentLines());
        m_clock->advance(1ms);
        QTRY_VERIFY(!m_engine->cartSync().hasUnsentLines());
        QTRY_VERIFY(!m_engine->_hasPendingCartSync());
        QTRY_VERIFY(cartRows().empty());

        const auto &cart = m_shop->carts().at(orderId);
        // The opening add, the replayed one, and the held tap as one add naming the bound row.
        QCOMPARE(cart.adds, tapAgain ? 3 : 2);
        std::vector<qint64> rowsOfTheProduct;
        for (const auto &held : cart.lines) {
            if (held.productId == 2)
                rowsOfTheProduct.push_back(held.quantity);
        }
        QCOMPARE(rowsOfTheProduct, std::vector<qint64>{quantity});
        QTRY_COMPARE(m_engine->cartItems()->size(), 2);
        QCOMPARE(m_engine->cartItems()->at(1).cartQuantity, quantity);
        QVERIFY(m_engine->cartItems()->at(1).cartItemId.value_or(0) > 0);
    }

    // The replay of a kept sale meets 429 on its add: it is tried again after pauses of 2 s, then 4 s,
    // placed once, and nothing more is replayed once nothing waits.
    void aKeptSaleAnswered429IsRetriedWithGrowingPausesAndPlacedOnce() {
        startEngine();
        testing_support::takeDown(*m_office);
        addProducts({1});
        chooseTakeAwayCash(QStringLiteral("Omar"));
        submitWithinTheBound();
        verifySavedOffline();

        int refusedAdds = 0;
        bool healthy = false;
        m_shop->setFaultPlan([&](const FakeBackOffice::Request &request) {
            if (healthy || !request.path.endsWith(addPath))
                return Fault::none;
            ++refusedAdds;
            return Fault::tooManyRequests;
        });
        QVERIFY(testing_support::bringUp(*m_office));
        QVERIFY(probeUntil([&] { return refusedAdds > 0; }));
        QTRY_VERIFY(refusedAdds > 0);
        QVERIFY(m_service->isOnline());

        for (const auto pause : {2000ms, 4000ms, 8000ms}) {
            // The run that met the 429 ends and schedules the next one.
            QTRY_COMPARE(m_clock->nextDueIn(), std::optional(std::chrono::milliseconds(pause)));
            const int before = refusedAdds;
            m_clock->advance(pause - 1ms);
            QTest::qWait(50);
            QCOMPARE(refusedAdds, before);
            healthy = pause == 8000ms;
            m_clock->advance(1ms);
            if (!healthy)
                QTRY_VERIFY(refusedAdds > before);
        }
        QTRY_COMPARE(m_shop->placedOrders().size(), std::size_t(1));
        QTRY_VERIFY(offlineOrders().empty());
        QCOMPARE(m_office->requests(placePath).size(), 1);
        QCOMPARE(m_shop->carts().at(m_shop->placedOrders().front()).lines.size(), std::size_t(1));

        QTRY_COMPARE(m_clock->nextDueIn(), std::nullopt);
        // What a replay sends; the placement's own follow-up calls (reloads, the receipt) end on their
        // own time, however long a loaded machine takes.
        const auto replayed = [this] {
            return m_office->requests(addPath).size() + m_office->requests(staffPath).size() +
                   m_office->requests(placePath).size();
        };
        const qsizetype sent = replayed();
        for (int minute = 0; minute < 3; ++minute) {
            m_clock->advance(OrderController::longestRetryReplayPause);
            QTest::qWait(50);
        }
        QCOMPARE(replayed(), sent);
    }

    // The payment itself meets the fault. Submit decides within the bound: the sale is placed, or
    // kept (as never sent, or as possibly paid); once the back office answers again every order is
    // placed once, paid once, with its total.
    void aPaymentFaultEndsSubmitWithinTheBoundAndPaysOnce_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("keepsLines");
        QTest::addColumn<bool>("mayBePaid");
        QTest::newRow("refused") << QStringLiteral("refused") << false << false;
        QTest::newRow("the connection closed under the request") << QStringLiteral("lost") << false << true;
        QTest::newRow("held past the bound") << QStringLiteral("paused") << false << true;
        QTest::newRow("held past the bound, lines kept") << QStringLiteral("paused") << true << true;
        QTest::newRow("carried out, then closed") << QStringLiteral("closed") << false << true;
        QTest::newRow("carried out, then closed, lines kept") << QStringLiteral("closed") << true << true;
        QTest::newRow("carried out, answer released late") << QStringLiteral("held") << false << true;
        QTest::newRow("503 before") << QStringLiteral("503") << false << true;
        QTest::newRow("502 after") << QStringLiteral("502") << true << true;
    }

    void aPaymentFaultEndsSubmitWithinTheBoundAndPaysOnce() {
        QFETCH(QString, fault);
        QFETCH(bool, keepsLines);
        QFETCH(bool, mayBePaid);
        m_shop->setCatalogue(Json::array({{{"id", 1}, {"price", "1.000"}}, {{"id", 2}, {"price", "1.250"}}}));
        m_shop->setPlacedCartsKeepLines(keepsLines);
        startEngine();
        addProducts({1, 2});
        chooseTakeAwayCash(QStringLiteral("Omar"));
        awaitTask(m_engine->submitTakeAwayDetails());
        QTRY_COMPARE(m_engine->totalAmount(), 2.25);
        const qint64 liveOrder = m_engine->currentOrderId().toLongLong();

        bool faulty = true;
        const std::map<QString, Fault> faults{{QStringLiteral("lost"), Fault::lostRequest},
                                              {QStringLiteral("closed"), Fault::closedAfterWork},
                                              {QStringLiteral("held"), Fault::heldAnswer},
                                              {QStringLiteral("503"), Fault::serverErrorBefore},
                                              {QStringLiteral("502"), Fault::serverErrorAfter}};
        if (faults.contains(fault))
            m_shop->setFaultPlan(
                [&faulty, chosen = faults.at(fault)](const FakeBackOffice::Request &request) {
                    if (!faulty || request.path != placePath)
                        return Fault::none;
                    faulty = false;
                    return chosen;
                });
        if (fault == QLatin1String("refused"))
            testing_support::takeDown(*m_office);
        if (fault == QLatin1String("paused"))
            m_office->pause();

        const qint64 pressed = m_clock->nowMs();
        submitWithinTheBound();
        QVERIFY(m_clock->nowMs() - pressed <= OrderController::submitWaitBound.count());
        QVERIFY(m_engine->cartItems()->isEmpty());
        QVERIFY(m_engine->currentOrderId().isEmpty());
        const SqlRows kept = offlineOrders();
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept.front()["may_be_paid"], Json(mayBePaid ? 1 : 0));
        if (mayBePaid)
            QCOMPARE(kept.front()["order_id"], Json(std::to_string(liveOrder)));
        QCOMPARE(lastNotice()->title, QStringLiteral("Saved Offline"));
        QCOMPARE(lastNotice()->message,
                 kit::Translator::instance().text(mayBePaid ? QStringLiteral("order_kept_unanswered")
                                                            : QStringLiteral("order_queued_sync")));

        // The back office answers again: a paused one carries out the stale payment first.
        if (fault == QLatin1String("refused"))
            QVERIFY(testing_support::bringUp(*m_office));
        if (fault == QLatin1String("paused"))
            m_office->resume();
        m_office->releaseAll();
        QVERIFY(probeUntil([&] { return offlineOrders().empty(); }));
        QTRY_VERIFY_WITH_TIMEOUT(offlineOrders().empty(), 10000);
        QTRY_COMPARE(m_shop->placedOrders().size(), std::size_t(1));
        QCOMPARE(paymentsCarriedOut(*m_shop), 1);
        QCOMPARE(m_shop->repeatPayments(), 0);
        const auto &placed = m_shop->carts().at(m_shop->placedOrders().front());
        QCOMPARE(placed.lines.size(), std::size_t(2));
        QCOMPARE(placed.amountToBePaid, 2.25);
        QCOMPARE(placed.paidAmount, 2.25);
        const auto &shown = kit::Notices::instance().shown();
        QTRY_VERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const kit::Notice &notice) {
            return notice.message == QStringLiteral("1 offline order sent");
        }));
    }

    // A reload of the cart answered with an error keeps the lines; one that says the order is gone
    // moves them into a new order, which Submit then places once.
    void aCartReloadErrorNeverEmptiesTheLines_data() {
        QTest::addColumn<bool>("orderGone");
        QTest::newRow("2xx with an error body") << false;
        QTest::newRow("422 No such order") << true;
    }

    void aCartReloadErrorNeverEmptiesTheLines() {
        QFETCH(bool, orderGone);
        m_shop->setCatalogue(Json::array({{{"id", 1}, {"price", "1.000"}}, {{"id", 2}, {"price", "1.250"}}}));
        startEngine();
        addProducts({1, 2});
        QTRY_COMPARE(m_engine->totalAmount(), 2.25);
        const QString lost = m_engine->currentOrderId();
        if (orderGone)
            m_shop->forgetOrder(lost.toLongLong());
        else
            m_shop->setFaultPlan([](const FakeBackOffice::Request &request) {
                return request.path == loadCartPath ? Fault::errorBody : Fault::none;
            });
        const double total = m_engine->totalAmount();
        awaitTask(m_engine->fetchAndSyncCart(true));
        QCOMPARE(m_engine->cartItems()->size(), 2);
        if (!orderGone) {
            QCOMPARE(m_engine->totalAmount(), total);
            QCOMPARE(m_engine->currentOrderId(), lost);
            return;
        }
        const QString notice =
            QStringLiteral("The back office no longer has order #%1; its items were kept in a new order.")
                .arg(lost);
        QCOMPARE(lastNotice()->message, notice);
        QTRY_VERIFY(!m_engine->currentOrderId().isEmpty());
        QVERIFY(m_engine->currentOrderId() != lost);
        QTRY_VERIFY(!m_engine->_hasPendingCartSync());
        const qint64 renewed = m_engine->currentOrderId().toLongLong();
        QCOMPARE(m_shop->carts().at(renewed).lines.size(), std::size_t(2));

        chooseTakeAwayCash(QStringLiteral("Omar"));
        submitWithinTheBound();
        QCOMPARE(m_shop->placedOrders(), std::vector<qint64>{renewed});
        QCOMPARE(paymentsCarriedOut(*m_shop), 1);
        QVERIFY(offlineOrders().empty());
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(std::count_if(shown.cbegin(), shown.cend(),
                               [&](const kit::Notice &shownNotice) { return shownNotice.message == notice; }),
                 1);
    }

    void aServerCartReloadKeepsALineStillQueued() {
        // No replay runs here, so the reload meets the queued line still waiting.
        startEngine(false);
        addProducts({1});
        const QString orderId = m_engine->currentOrderId();
        QVERIFY(!orderId.isEmpty());
        testing_support::takeDown(*m_office);
        addProducts({2});
        QVERIFY(!m_service->isOnline());
        // The service hears of the lost answer before the repository has written the queued row.
        QTRY_COMPARE(cartRows().size(), std::size_t(1));

        QVERIFY(testing_support::bringUp(*m_office));
        m_office->clearRequests();
        awaitTask(m_engine->fetchAndSyncCart());
        QCOMPARE(m_engine->cartItems()->size(), 2);
        QCOMPARE(m_engine->cartItems()->at(0).id, 1);
        QCOMPARE(m_engine->cartItems()->at(1).id, 2);
        // Forced, as after a refusal, the same.
        awaitTask(m_engine->fetchAndSyncCart(true));
        QCOMPARE(m_engine->cartItems()->size(), 2);
        QVERIFY(m_office->requests(loadCartPath).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUnreachableBackOffice)
#include "test_unreachable_back_office.moc"
