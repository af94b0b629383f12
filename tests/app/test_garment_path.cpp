#include "core/database/database_helper.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/database/db_platform_service.h"
#include "core/services/scanned_barcode_handler.h"
#include "features/garments/controller/garment_controller.h"
#include "features/home/controller/home_controller.h"
#include "features/order/controller/order_controller.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "support/app_screen.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_catalogue_back_office.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QtTest>

using testing_support::awaitTask;
using Json = FakeBackOffice::Json;
using Fault = FakeOrderBackOffice::Fault;

namespace {

const QString addPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");

// A garment of the demo store's first category; its first variation's barcode is "90001".
Json demoGarment(qint64 id) {
    Json garment = FakeCatalogueBackOffice::garmentProduct(id);
    garment["category_id"] = 1;
    return garment;
}

} // namespace

// The garment catalogue beside the real cart engine in the real program, signed in to the demo store
// served by the fake back office: scanned codes the engine does not know go to the garment mirror and
// reach the order cart, and the engine's refreshes and checkout barrier take the garments along.
class TestGarmentPath : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<FakeOrderBackOffice> m_orders;
    std::unique_ptr<FakeCatalogueBackOffice> m_catalogue;
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;

    template <class T> static T *registered() {
        auto &registry = kit::Registry::instance();
        return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
    }
    static OrderController *order() { return registered<OrderController>(); }
    static GarmentController *garments() { return registered<GarmentController>(); }

    void typeIn(QQuickItem *field, const QString &text) {
        QVERIFY(field);
        QVERIFY(m_screen.click(field));
        QTRY_VERIFY(field->hasActiveFocus());
        m_screen.typeAtPersonsPace(text);
        QTRY_COMPARE(field->property("text").toString(), text);
    }

    // As the scanner hands a code on: to each handler in the order the features declared them.
    bool dispatch(const QString &code) {
        for (ScannedBarcodeHandler *handler :
             kit::Registry::instance().findImplementations<ScannedBarcodeHandler>()) {
            if (awaitTask(handler->processScannedBarcode(code, false)))
                return true;
        }
        return false;
    }

    bool orderCartHolds(qint64 productId, qint64 variationId) {
        for (const ProductModel &line : order()->cartItems()->items())
            if (line.id == productId && line.variationId == variationId)
                return true;
        return false;
    }

private slots:
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        QVERIFY(m_office->loadFixtures(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")));
        QFile page(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/products_page1.json"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const Json demoProducts = Json::parse(page.readAll().toStdString())["products"];
        m_catalogue = std::make_unique<FakeCatalogueBackOffice>(*m_office);
        for (const Json &product : demoProducts)
            m_catalogue->products.push_back(product);
        m_catalogue->products.push_back(demoGarment(900));
        m_orders = std::make_unique<FakeOrderBackOffice>(*m_office);
        Json all = Json::array();
        for (const Json &product : m_catalogue->products)
            all.push_back(product);
        m_orders->setCatalogue(all);
        const QString dir = QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/");
        for (const auto &[path, file] : QList<QPair<QString, QString>>{
                 {QStringLiteral("/api/v1/login"), QStringLiteral("login.json")},
                 {QStringLiteral("/pos/api/mobile/login-by-master"), QStringLiteral("store_login.json")}}) {
            QFile body(dir + file);
            QVERIFY(body.open(QIODevice::ReadOnly));
            const QByteArray text =
                body.readAll().replace("https://demo-cafe.example.test", m_office->baseUrl().toUtf8());
            m_office->script("POST", path, FakeBackOffice::Reply::text(text, "application/json"));
        }
        ConnectivitySource::setCurrent(&m_network);
        m_network.sendEvent({ConnectionKind::wifi});

        DbPlatformService::initialize();
        QVERIFY(m_screen.startProgram());
        QVERIFY(m_screen.resize({1280, 800}));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("loginView"), 10000);
        typeIn(m_screen.item("userIdField"), QStringLiteral("cashier"));
        typeIn(m_screen.item("passwordField"), QStringLiteral("secret"));
        QVERIFY(m_screen.click(m_screen.item("signInButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("storeCard_demo-cafe"), 10000);
        QVERIFY(m_screen.click(m_screen.item("storeCard_demo-cafe")));
        QTRY_COMPARE_WITH_TIMEOUT(kit::Navigator::instance().currentRoute(), QStringLiteral("/dashboard"),
                                  15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("tabletOrderView"), 15000);
        QTRY_VERIFY(order());
        QTRY_VERIFY_WITH_TIMEOUT(!order()->categories().isEmpty(), 15000);
    }

    void cleanupTestCase() {
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    // The order tab brings both catalogues back to every category; the garment controller is made by
    // that first lookup and loads the whole garment catalogue.
    void orderTabShowsEveryCategoryInBoth() {
        HomeController *home = registered<HomeController>();
        QVERIFY(home);
        order()->setSelectedCategoryId(2);
        home->changeTabIndex(0);
        QCOMPARE(order()->selectedCategoryId(), 0);
        QTRY_VERIFY(garments());
        QSignalSpy loaded(garments(), &GarmentController::initialLoadFinished);
        QVERIFY(loaded.wait(15000));
        garments()->setSelectedCategoryId(3);
        home->changeTabIndex(0);
        QCOMPARE(garments()->selectedCategoryId(), 0);
        QTRY_COMPARE(garments()->productIds().size(), qsizetype(m_catalogue->products.size()));
    }

    // A code the engine does not know: its product is neither on the order screen (another category)
    // nor in the local table any more, and the back office's search does not name it, while the
    // garment catalogue still holds it. The garment catalogue finds it, its unit goes to the
    // back-office cart and the reloaded order cart shows it.
    void unknownCodeReachesTheOrderCart() {
        order()->setSelectedCategoryId(2);
        awaitTask(order()->loadProducts());
        awaitTask(DatabaseHelper::instance().deleteProduct(900));
        m_office->clearRequests();
        QVERIFY(dispatch(QStringLiteral("]C1090001")));
        // The engine asked the back office first; the garment catalogue found the code among its own.
        QVERIFY(!m_office->requests(QStringLiteral("/pos/api/mobile/fetch-products")).isEmpty());
        awaitTask(order()->ensureCartSynced());
        QCOMPARE(m_office->requests(addPath).size(), 1);
        QCOMPARE(m_office->requests(addPath)[0].json()->at("variation_id"), Json(90001));
        QVERIFY(!m_office->requests(loadCartPath).isEmpty());
        QTRY_VERIFY(orderCartHolds(900, 90001));
        // Both queues now work on the one back-office order.
        QVERIFY(!order()->currentOrderId().isEmpty());
        QCOMPARE(garments()->currentOrderId(), order()->currentOrderId());
    }

    // The engine's barrier before checkout waits for the garment queue.
    void checkoutWaitsForTheGarmentQueue() {
        m_orders->setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == addPath ? Fault::heldAnswer : Fault::none;
        });
        QVERIFY(dispatch(QStringLiteral("90002")));
        bool synced = false;
        auto waiting = [](OrderController *engine, bool *done) -> QCoro::Task<void> {
            co_await engine->ensureCartSynced();
            *done = true;
        }(order(), &synced);
        QTRY_COMPARE(m_office->heldCount(), 1);
        QTest::qWait(100);
        QVERIFY(!synced);
        m_orders->setFaultPlan({});
        m_office->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(synced, 10000);
        awaitTask(std::move(waiting));
        QTRY_VERIFY(orderCartHolds(900, 90002));
    }

    // A forced refresh hands the engine's categories over and reloads the garments; so does the
    // refresh after a placed order.
    void refreshesReloadTheGarmentCatalogue() {
        m_catalogue->products.push_back(demoGarment(901));
        awaitTask(order()->forceRefreshProducts());
        QCOMPARE(garments()->categories().size(), order()->categories().size());
        QTRY_COMPARE(garments()->productIds().size(), qsizetype(m_catalogue->products.size()));
        m_catalogue->products.push_back(demoGarment(902));
        awaitTask(order()->refreshProductsAfterOrder());
        QTRY_COMPARE(garments()->productIds().size(), qsizetype(m_catalogue->products.size()));
    }
};

QTEST_MAIN(TestGarmentPath)
#include "test_garment_path.moc"
