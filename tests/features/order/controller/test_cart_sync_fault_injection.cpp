#include "cart_engine_fixture.h"
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_client.h"
#include "core/services/connectivity_service.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/memory_token_vault.h"

#include <QElapsedTimer>
#include <QtTest>

#include <array>
#include <map>
#include <random>

using namespace std::chrono_literals;
using testing_support::awaitTask;
using Fault = FakeOrderBackOffice::Fault;

namespace {

bool isCartCall(const FakeBackOffice::Request &request) {
    return request.path.endsWith(QLatin1String("/add-to-cart")) ||
           request.path.endsWith(QLatin1String("/updatecartqty")) ||
           request.path.endsWith(QLatin1String("/removecart")) ||
           request.path.endsWith(QLatin1String("/loadcart"));
}

} // namespace

// A cashier's session against the fake back office while the network misbehaves: in the end the back
// office holds the cart the screen shows, each line once.
class TestCartSyncFaultInjection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void aSessionOfRandomEditsEndsWithTheSameCartOnBothSides() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        const auto office = testing_support::startFakeBackOffice();
        awaitTask(DatabaseHelper::instance().clearOfflineCart());
        FakeOrderBackOffice shop(*office);
        shop.setLateAnswerDelay(40);

        std::mt19937 random(20261216);
        const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
        bool faulty = true;
        std::map<Fault, int> faults;
        int faultCount = 0;
        shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            if (!faulty || !isCartCall(request) || !chance(25))
                return Fault::none;
            // In turn, so that the session meets every kind however the timings fall.
            const Fault fault =
                std::array{Fault::lostRequest, Fault::lateAnswer, Fault::heldAnswer}[faultCount++ % 3];
            ++faults[fault];
            return fault;
        });

        FakeConnectivitySource source;
        ConnectivitySource::setCurrent(&source);
        VirtualClock clock;
        kit::Notices::instance().overlayAttached();
        auto &registry = kit::Registry::instance();
        registry.put(new ConnectivityService, true);
        registry.implement<ConnectionRestoredListener, OrderController>();
        auto *created =
            new OrderController(std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance()));
        QSignalSpy startedUp(created, &OrderController::initialLoadFinished);
        auto *engine = registry.put(created);
        QVERIFY(!startedUp.isEmpty() || startedUp.wait(10000));
        bool online = true;

        for (int step = 0; step < 300; ++step) {
            const qint64 productId = 1 + qint64(random() % 30);
            const ProductModel item = product(productId, 1.0, QStringLiteral("100000"));
            int row = -1;
            for (int i = 0; i < engine->cartItems()->size(); ++i) {
                if (engine->cartItems()->at(i).id == productId) {
                    row = i;
                    break;
                }
            }
            const int kind = int(random() % 4);
            if (row < 0 || kind == 0)
                engine->addToCart(item);
            else if (kind == 1)
                engine->incrementQuantity(engine->cartItems()->at(row));
            else if (kind == 2)
                engine->decrementQuantity(engine->cartItems()->at(row));
            else
                engine->removeCartItemFully(engine->cartItems()->at(row));

            // Bursts faster and slower than the debounce.
            clock.advance(std::chrono::milliseconds(chance(60) ? random() % 150 : 200 + random() % 400));
            QTest::qWait(1 + int(random() % 8));
            if (chance(10))
                office->releaseAll();
            // A few short losses of the connection.
            if (step % 75 == 40 || step % 75 == 55) {
                online = !online;
                source.sendEvent({online ? ConnectionKind::wifi : ConnectionKind::none});
            }
        }

        // The network heals: every held answer goes out, nothing more is lost, the connection returns.
        faulty = false;
        office->releaseAll();
        testing_support::LogCapture log;
        if (online)
            source.sendEvent({ConnectionKind::none});
        source.sendEvent({ConnectionKind::wifi});
        // Time goes on meanwhile, so that the edits still debouncing fall due. A call whose answer was
        // already late when the network healed makes one more reconnect; the session has settled once
        // a reconnect has ended and nothing waits anywhere, the offline cart table included.
        const auto settled = [&] {
            return log.contains(QStringLiteral("✅ Sync complete")) && ConnectivityService::to()->isOnline() &&
                   !engine->cartSync().hasUnsentLines() && !engine->_hasPendingCartSync() &&
                   awaitTask(DatabaseHelper::instance().getOfflineCartActions()).empty();
        };
        // Bounded in real time, not in steps: a loaded machine settles in as many steps, only slower.
        QElapsedTimer waited;
        waited.start();
        while (!settled() && !waited.hasExpired(120000)) {
            clock.advance(50ms);
            QTest::qWait(10);
        }
        QVERIFY(settled());
        awaitTask(engine->ensureCartSynced());
        QTRY_COMPARE(office->heldCount(), 0);

        const QString orderId = engine->currentOrderId();
        QVERIFY(!orderId.isEmpty());
        const auto &cart = shop.carts().at(orderId.toLongLong());
        std::map<qint64, qint64> onServer;
        for (const auto &line : cart.lines) {
            QVERIFY2(!onServer.contains(line.productId),
                     qPrintable(QStringLiteral("product %1 has two rows").arg(line.productId)));
            onServer[line.productId] = line.quantity;
        }
        std::map<qint64, qint64> onScreen;
        for (const ProductModel &line : engine->cartItems()->items()) {
            QVERIFY2(!onScreen.contains(line.id),
                     qPrintable(QStringLiteral("product %1 shown twice").arg(line.id)));
            onScreen[line.id] = line.cartQuantity;
        }
        QCOMPARE(onServer, onScreen);
        QVERIFY(!onScreen.empty());
        // The session did meet every kind of fault.
        QVERIFY(faults[Fault::lostRequest] > 0 && faults[Fault::lateAnswer] > 0 &&
                faults[Fault::heldAnswer] > 0);
        qInfo().noquote() << QStringLiteral("faults: %1 lost, %2 late, %3 held; %4 requests")
                                 .arg(faults[Fault::lostRequest])
                                 .arg(faults[Fault::lateAnswer])
                                 .arg(faults[Fault::heldAnswer])
                                 .arg(office->requests().size());

        registry.reset();
        kit::Notices::instance().overlayDetached();
        ConnectivitySource::setCurrent(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestCartSyncFaultInjection)
#include "test_cart_sync_fault_injection.moc"
