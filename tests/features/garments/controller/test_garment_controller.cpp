/*
 * Runs the garment controller with the real order engine, repositories and database, while a fake
 * back office answers the requests and a fake source reports the network state. A test typically
 * sets the saved order and the cart reply, starts the engine, then the garment controller, and
 * scans or adds products. It then compares three things: the mirror's lines, the requests the back
 * office received, and the rows stored for offline use. Replies can be held back, which lets a
 * test look at the state while a request is still on its way. The database is shared by all tests,
 * so its products and offline cart are emptied before each one.
 */
#include "core/database/database_helper.h"
#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/connectivity_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/garments/controller/garment_controller.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_catalogue_back_office.h"
#include "support/fake_connectivity_source.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QtTest>

using namespace std::chrono_literals;
using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");
const QString categoriesPath = QStringLiteral("/pos/api/mobile/categoryAjax");
const QString addPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString updatePath = QStringLiteral("/pos/api/mobile/updatecartqty");
const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");

DatabaseHelper &db() {
    return DatabaseHelper::instance();
}

// A garment whose first variation (4001, barcode "4001") has the attribute pairs 3 → 9 and 4 → 17.
Json garmentWithPairs(qint64 stock = 5) {
    Json garment = FakeCatalogueBackOffice::garmentProduct(40);
    // A reference into the JSON, so the edits below change the garment that is returned. The pairs
    // set here are the ones the offline test later expects to find in its stored rows.
    Json &first = garment["variations"]["variations"][0];
    first["quantity"] = stock;
    first["attributes"][0]["attribute_id"] = 3;
    first["attributes"][0]["attribute_value_id"] = 9;
    first["attributes"][1]["attribute_id"] = 4;
    first["attributes"][1]["attribute_value_id"] = 17;
    return garment;
}

// The back office's cart for order 6021, holding at most one line, with key 73. A quantity of 0
// gives an empty cart that still names its order; 3 units give a subtotal of 3 × 2.5 = 7.5.
Json cartReply(qint64 quantity) {
    Json items = Json::array();
    if (quantity > 0)
        items.push_back(Json{{"cart_id", 73},
                             {"product_id", 40},
                             {"quantity", quantity},
                             {"variation_id", 4001},
                             {"price", 2.5},
                             {"title", "Product 40"}});
    return {{"status", 200},
            {"order_id", 6021},
            {"cart_items", items},
            {"subtotal", 2.5 * double(quantity)},
            {"total_payable", 2.5 * double(quantity)}};
}

// What the back office was asked, as "METHOD path" lines, with the garment catalogue's own paging
// left out.
QStringList cartCalls(const FakeBackOffice &office) {
    QStringList calls;
    for (const auto &request : office.requests()) {
        // Paths are compared whole but reported by their last part, so a request to addPath reads
        // "POST add-to-cart".
        if (request.path == addPath || request.path == updatePath || request.path == loadCartPath)
            calls.append(QString::fromLatin1(request.method) + QLatin1Char(' ') +
                         request.path.section('/', -1));
    }
    return calls;
}

} // namespace

// The garment controller over the real cart engine and repositories, against the fake back office.
class TestGarmentController : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Built on top of the fake back office, so it has to be destroyed before it.
    std::unique_ptr<FakeCatalogueBackOffice> m_catalogue;
    std::unique_ptr<FakeConnectivitySource> m_network;
    // Plain pointers to objects handed to the registry. They are cleared in cleanup once the kit
    // has been reset.
    OrderController *m_engine = nullptr;
    GarmentController *m_garments = nullptr;

    void startEngine() {
        auto &registry = kit::Registry::instance();
        registry.put(new ConnectivityService, true);
        auto *created = new OrderController(std::make_unique<OrderRepositoryImpl>(db()));
        // The spy is attached before the controller is registered, because the load may finish
        // during registration. The last line therefore accepts a signal already recorded and
        // waits, for up to ten seconds, only if there is none.
        QSignalSpy startedUp(created, &OrderController::initialLoadFinished);
        m_engine = registry.put(created);
        registry.implement<OrderCartView, OrderController>();
        QVERIFY(!startedUp.isEmpty() || startedUp.wait(10000));
    }

    // Needs the engine to be running. It forgets the requests made while loading, so the counts in
    // the tests start from the first action after it.
    void startGarments() {
        auto *created = new GarmentController;
        QSignalSpy loaded(created, &GarmentController::initialLoadFinished);
        m_garments = kit::Registry::instance().put(created);
        QVERIFY(!loaded.isEmpty() || loaded.wait(10000));
        m_office->clearRequests();
    }

    // The product as the table holds it.
    GarmentProductModel loaded(qint64 id) {
        // A product missing from the table comes back as a default model rather than as a failure
        // here.
        return awaitTask(m_garments->repository().getCachedProduct(id)).value_or(GarmentProductModel());
    }

    // Expects the code to be found. Tests about unknown codes call the controller themselves and
    // check for false.
    void scan(const QString &code) { QVERIFY(awaitTask(m_garments->processScannedBarcode(code, false))); }

    // Returns once the controller reports the cart as synced, which includes the cart refresh that
    // follows a change.
    void waitUntilSynced() { awaitTask(m_garments->ensureCartSynced()); }

private slots:
    void init() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        // Removes the saved order id too. A test that needs an existing order sets it before
        // starting the engine; one that does not begins without an order.
        AppStorage::preferences().clearExcept();
        m_office = testing_support::startFakeBackOffice();
        m_catalogue = std::make_unique<FakeCatalogueBackOffice>(*m_office);
        m_catalogue->products = {garmentWithPairs(), FakeCatalogueBackOffice::garmentProduct(41)};
        m_network = std::make_unique<FakeConnectivitySource>();
        // Installed before any test creates the connectivity service, so that the service starts
        // out with the fake source.
        ConnectivitySource::setCurrent(m_network.get());
        awaitTask(db().deleteAllProducts());
        awaitTask(db().clearOfflineCart());
    }
    // The order matters: the kit goes first, while the fakes its objects use still exist. The
    // current source is unset before the fake is destroyed, so no pointer to it is left behind,
    // and the catalogue goes before the back office it refers to.
    void cleanup() {
        testing_support::resetKit();
        m_garments = nullptr;
        m_engine = nullptr;
        ConnectivitySource::setCurrent(nullptr);
        m_network.reset();
        m_catalogue.reset();
        m_office.reset();
    }

    void creationReplaysDownloadsAndMirrorsOnce() {
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("6021")));
        // With two products in the catalogue, one per page forces a second page, so the test sees
        // the paging: pages 1 and 2, each asked for once.
        m_catalogue->pageSize = 1;
        m_office->script("GET", loadCartPath, Reply::json(cartReply(0)));
        m_office->script("POST", addPath, Reply::json({{"status", 200}, {"order_id", 6021}}));
        m_office->script("GET", categoriesPath,
                         Reply::json({{"categories", Json::array({Json{{"id", 3}, {"name", "Shirts"}}})}}));
        startEngine();
        Json row = {{"action_type", "add"}, {"product_id", 41},   {"quantity", 1},
                    {"variation_id", 4101}, {"order_id", "6021"}, {"created_at", "2024-01-01T00:00:00.000Z"}};
        // Stored only after the engine's own startup, with the requests cleared right after. What
        // is counted below thus begins with the creation of the garment controller.
        awaitTask(db().insertOfflineCartAction(row));
        m_office->clearRequests();
        auto *created = new GarmentController;
        QSignalSpy loadedSpy(created, &GarmentController::initialLoadFinished);
        m_garments = kit::Registry::instance().put(created);
        QVERIFY(loadedSpy.wait(10000));
        // The replay may end later than the product load, so the test polls until the stored
        // action is gone before it counts requests.
        QTRY_VERIFY(awaitTask(db().getOfflineCartActions()).empty());
        QCOMPARE(m_office->requests(addPath).size(), 1);
        QCOMPARE(m_catalogue->pagesAsked(), QList<int>({1, 2}));
        QCOMPARE(m_office->requests(categoriesPath).size(), 1);
        QCOMPARE(m_office->requests(loadCartPath).size(), 1);
        QCOMPARE(m_garments->currentOrderId(), QStringLiteral("6021"));
        QCOMPARE(m_garments->productIds().size(), 2);
        QCOMPARE(m_garments->categories().size(), 1);
        QVERIFY(!m_garments->hasError());
    }

    void searchWaitsOutItsPause() {
        startEngine();
        startGarments();
        VirtualClock clock;
        // Keys are struck at 0, 200 and 400 ms, and the clock then stands at 600. That is more
        // than 500 ms after the first key but only 200 after the last, so no search may have gone
        // out: each key restarts the pause.
        for (const char *typed : {"s", "sh", "shi"}) {
            m_garments->setSearchQuery(QString::fromLatin1(typed));
            clock.advance(200ms);
        }
        QCOMPARE(m_catalogue->searches(), QStringList());
        // Brings the time since the last key to 200 + 300 = 500 ms. A single search goes out, with
        // the full text.
        clock.advance(300ms);
        QTRY_COMPARE(m_catalogue->searches(), QStringList({QStringLiteral("shi")}));
        QTRY_VERIFY(m_garments->isSearching());
        m_garments->setSearchQuery(QString());
        // Clearing the text waits out the same pause before the full list returns.
        clock.advance(500ms);
        QTRY_VERIFY(!m_garments->isSearching());
        QTRY_COMPARE(m_garments->productIds().size(), 2);
    }

    // A search answered after the cashier cleared its text must not bring its results back.
    void aSearchAnsweredAfterItsTextWasClearedIsDropped() {
        startEngine();
        startGarments();
        // Keeps the catalogue's own responder and wraps it, holding back only requests that carry
        // a search. The plain reload after clearing is answered at once and so overtakes the
        // search.
        const FakeBackOffice::Responder catalogue = m_office->responder("GET", productsPath);
        m_office->respond("GET", productsPath, [catalogue](const FakeBackOffice::Request &request) {
            FakeBackOffice::Reply reply = catalogue(request);
            if (request.query.hasQueryItem(QStringLiteral("search")))
                reply.held();
            return reply;
        });
        VirtualClock clock;
        m_garments->setSearchQuery(QStringLiteral("SKU-40"));
        clock.advance(500ms);
        // Clearing the text any earlier could stop the search before it was sent; the test needs
        // it to be with the back office, unanswered.
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(m_garments->isSearching());
        m_garments->setSearchQuery(QString());
        clock.advance(500ms);
        QTRY_VERIFY(!m_garments->isSearching());
        QTRY_COMPARE(m_garments->productIds().size(), 2);
        m_office->release("GET", productsPath);
        QTRY_COMPARE(m_office->heldCount(), 0);
        // The late answer had time to reach the controller and to be packed on the thread pool.
        QTest::qWait(300);
        QVERIFY(!m_garments->isSearching());
        QCOMPARE(m_garments->productIds().size(), 2);
    }

    void scansWhileTheFirstAddIsHeldBecomeOneUpdate() {
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("6021")));
        // The back office's cart: empty, one unit once the add is carried out, three after the update.
        qint64 units = 0;
        // Set up before the engine starts, since a saved order makes startup read the cart. The
        // reply follows the variable, so each refresh sees what the add and the update have done
        // so far.
        m_office->respond("GET", loadCartPath, [&units](const FakeBackOffice::Request &) {
            return Reply::json(cartReply(units));
        });
        startEngine();
        startGarments();
        // The unit counts as added when the request arrives, but the reply is held. The line is
        // therefore in flight, without a known key, while the next scans come in.
        m_office->respond("POST", addPath, [&units](const FakeBackOffice::Request &) {
            units = 1;
            return Reply::json({{"status", 200}, {"order_id", 6021}, {"cart_id", 73}}).held();
        });
        m_office->respond("POST", updatePath, [&units](const FakeBackOffice::Request &) {
            units = 3;
            return Reply::json({{"status", 200}});
        });
        scan(QStringLiteral("4001"));
        // Waits until the add has really been sent. Scans made sooner could still change its
        // quantity instead of queuing behind it.
        QTRY_COMPARE(m_office->heldCount(), 1);
        scan(QStringLiteral("4001"));
        scan(QStringLiteral("4001"));
        QCOMPARE(m_garments->cartLines().size(), 1);
        // The mirror counts each scan immediately, without waiting for the back office.
        QCOMPARE(m_garments->cartLines()[0].quantity, 3);
        m_office->releaseAll();
        waitUntilSynced();
        // The two later scans merge into one update, and each write is followed by a refresh of
        // the cart: two writes and two reads in all.
        QCOMPARE(cartCalls(*m_office),
                 QStringList({"POST add-to-cart", "GET loadcart", "POST updatecartqty", "GET loadcart"}));
        // The add left with the one unit of the first scan. The update then sends the total of 3,
        // not the 2 units scanned since.
        QCOMPARE(m_office->requests(addPath)[0].json()->at("quantity"), Json(1));
        // Comparing the text of the body also fixes the order of its fields and the fact that each
        // value goes out as a string.
        QCOMPARE(m_office->lastRequest(updatePath)->json()->dump(),
                 R"({"id":"73","qty":"3","order_id":"6021"})");
        // The mirror follows the order cart: the server's line, with its key.
        QCOMPARE(m_garments->cartLines().size(), 1);
        QCOMPARE(m_garments->cartLines()[0].cartItemId, std::optional<qint64>(73));
        QCOMPARE(m_garments->cartLines()[0].quantity, 3);
        QCOMPARE(m_garments->cartCount(), 3);
    }

    void firstScanWithoutAnOrderAdoptsTheReplysOrder() {
        m_office->script("GET", loadCartPath, Reply::json(cartReply(1)));
        startEngine();
        startGarments();
        // The order id comes as a string here and as a number in other tests; the controller has
        // to adopt it either way.
        m_office->script("POST", addPath,
                         Reply::json({{"status", 200}, {"order_id", "6021"}, {"cart_id", 73}}));
        scan(QStringLiteral("4001"));
        waitUntilSynced();
        // With no order yet, the add says so with a null instead of leaving the field out or
        // sending an empty one.
        QVERIFY(m_office->requests(addPath)[0].json()->at("order_id").is_null());
        // The adopted order must be saved as well as held by the controller, so that a later start
        // can carry on with it.
        QCOMPARE(awaitTask(SharedPref::getCurrentOrderId()), QStringLiteral("6021"));
        QCOMPARE(m_garments->currentOrderId(), QStringLiteral("6021"));
        QCOMPARE(m_engine->cartItems()->size(), 1);
    }

    void scanPastTheStockShowsTheNoticeAndSendsNothing() {
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("6021")));
        m_catalogue->products = {garmentWithPairs(1)};
        // The order cart holds the variation's one unit already.
        m_office->script("GET", loadCartPath, Reply::json(cartReply(1)));
        startEngine();
        startGarments();
        // The mirror reads the cart once its catalogue has loaded on the database worker.
        QTRY_COMPARE(m_garments->cartLines().size(), 1);
        // Drops any notice shown during startup, so that the count of one below belongs to the add
        // alone.
        kit::Notices::instance().reset();
        // The stock of 1 is compared with what the cart already holds plus the new unit: 1 + 1 = 2
        // is too many, although 1 alone would have fitted.
        awaitTask(m_garments->addToCart(loaded(40), loaded(40).variations[0]));
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].title, QStringLiteral("Out of Stock"));
        QCOMPARE(shown[0].message, QStringLiteral("Product 40 - only 1 available"));
        QCOMPARE(shown[0].background, QColor(0xD3, 0x2F, 0x2F));
        QVERIFY(shown[0].position == kit::Notice::Position::Bottom);
        QVERIFY(m_office->requests(addPath).isEmpty());
        // The refused unit must not linger in the mirror, and no sync may have been started for
        // it.
        QCOMPARE(m_garments->cartLines()[0].quantity, 1);
        QVERIFY(!m_garments->isSyncing());
    }

    void offlineScansAreQueuedUnitByUnit() {
        startEngine();
        startGarments();
        m_network->sendEvent(ConnectivityResult{ConnectionKind::none});
        // The event reaches the service in its own time. A scan made before this point could still
        // take the online path.
        QTRY_VERIFY(!ConnectivityService::to()->isOnline());
        scan(QStringLiteral("4001"));
        scan(QStringLiteral("4001"));
        QCOMPARE(m_garments->cartLines().size(), 1);
        QCOMPARE(m_garments->cartLines()[0].quantity, 2);
        // The mirror merges both scans into one line of 2, while the stored actions keep one row
        // per scan, each with a quantity of 1.
        QTRY_COMPARE(awaitTask(db().getOfflineCartActions()).size(), size_t(2));
        for (const SqlRow &row : awaitTask(db().getOfflineCartActions())) {
            QCOMPARE(row["quantity"], Json(1));
            QCOMPARE(row["variation_id"], Json(4001));
            // The attributes are stored as JSON text that maps attribute id to value id: 3 to 9
            // and 4 to 17, as set in garmentWithPairs.
            QCOMPARE(row["variation_attributes"], Json(R"({"3":9,"4":17})"));
            QVERIFY(row["order_id"].is_null());
        }
        // Being offline, the scans must not even try the back office, neither for the product nor
        // for the cart.
        QVERIFY(m_office->requests().isEmpty());
    }

    void ensureCartSyncedWaitsForTheRunsRefresh() {
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("6021")));
        m_office->script("GET", loadCartPath, Reply::json(cartReply(0)));
        startEngine();
        startGarments();
        // Idle: at once, nothing asked.
        awaitTask(m_garments->ensureCartSynced());
        QVERIFY(m_office->requests().isEmpty());
        m_office->script("POST", addPath,
                         Reply::json({{"status", 200}, {"order_id", 6021}, {"cart_id", 73}}));
        // The add is answered at once, but the refresh after it is held. That is the moment at
        // which the sync could wrongly be taken as finished.
        m_office->script("GET", loadCartPath, Reply::json(cartReply(1)).held());
        scan(QStringLiteral("4001"));
        bool synced = false;
        // The controller and the flag are passed as parameters because a coroutine copies those
        // into its frame. Captures would belong to the temporary lambda, which is gone while the
        // coroutine is still waiting.
        auto waiting = [](GarmentController *garments, bool *done) -> QCoro::Task<void> {
            co_await garments->ensureCartSynced();
            *done = true;
        }(m_garments, &synced);
        QTRY_COMPARE(m_office->heldCount(), 1);
        // The refresh is still open, so the waiter must not have been let go yet, even though the
        // add itself has succeeded.
        QVERIFY(!synced);
        m_office->releaseAll();
        QTRY_VERIFY(synced);
        QCOMPARE(m_garments->cartLines()[0].cartItemId, std::optional<qint64>(73));
        // Lets the coroutine finish before the flag it writes to goes out of scope.
        awaitTask(std::move(waiting));
    }

    void onlineResultsWithoutTheCodeAreNotFound() {
        m_catalogue->products = {FakeCatalogueBackOffice::garmentProduct(41)};
        startEngine();
        startGarments();
        // No product belongs to this category, so the shown list becomes empty and a scan has to
        // turn to the back office's search.
        m_garments->setSelectedCategoryId(999);
        awaitTask(m_garments->loadProducts());
        QVERIFY(m_garments->productIds().isEmpty());
        // The back office answers a search with a product that does not carry the code.
        m_office->respond("GET", productsPath, [](const FakeBackOffice::Request &) {
            return Reply::json({{"products", Json::array({FakeCatalogueBackOffice::garmentProduct(41)})}});
        });
        // A search result counts only if it really carries the code. Taking the first product
        // returned would have put product 41 in the cart.
        QVERIFY(!awaitTask(m_garments->processScannedBarcode(QStringLiteral("ZZZ-1"), false)));
        QVERIFY(m_garments->cartLines().isEmpty());
        // Another category's product is found through the search.
        QVERIFY(awaitTask(m_garments->processScannedBarcode(QStringLiteral("4102"), false)));
        QCOMPARE(m_garments->cartLines()[0].variation->variationId, 4102);
        // A blank code is not found either, although the back office would still answer with a
        // product.
        QVERIFY(!awaitTask(m_garments->processScannedBarcode(QStringLiteral("   "), false)));
        // The add's call ends here: cut off by the office's close, it would be kept in the next test's
        // database and sent from there.
        waitUntilSynced();
    }

    // Offline, so the back office's search cannot answer: the scan finds the code among the shown
    // products alone, down to the last page, and after the table lost the product.
    void offlineScanFindsAnyShownProduct_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("lostFromTable");
        QTest::addColumn<qint64>("variation");
        QTest::addColumn<QString>("sku");
        // Variation ids are the product id times 100 plus a number, so 1003 is the third variation
        // of product 10.
        QTest::newRow("variation barcode of the last product")
            << "1003" << false << qint64(1003) << "SKU-10-3";
        QTest::newRow("variation sku of the first") << "sku-60-2" << false << qint64(6002) << "SKU-60-2";
        // The code names only the product, and its first variation is the one put in the cart.
        QTest::newRow("product barcode, first variation") << "35" << false << qint64(3501) << "SKU-35-1";
        // Without "]C1" the rest is "002503", which reduces to 2503: product 25, third variation.
        QTest::newRow("symbology and zeros") << "]C1002503" << false << qint64(2503) << "SKU-25-3";
        QTest::newRow("product the table lost") << "4402" << true << qint64(4402) << "SKU-44-2";
    }
    void offlineScanFindsAnyShownProduct() {
        QFETCH(QString, code);
        QFETCH(bool, lostFromTable);
        // Garments 10 to 60 inclusive, which makes 51, with three variations each.
        m_catalogue->setGarments(10, 60, 3);
        startEngine();
        startGarments();
        QCOMPARE(m_garments->productIds().size(), 51);
        // Deleted only after the list was read, so the product is still shown but no longer
        // stored.
        if (lostFromTable)
            awaitTask(db().deleteProduct(44));
        m_network->sendEvent(ConnectivityResult{ConnectionKind::none});
        QTRY_VERIFY(!ConnectivityService::to()->isOnline());
        scan(code);
        QCOMPARE(m_garments->cartLines().size(), 1);
        const GarmentCartItem &line = m_garments->cartLines()[0];
        QTEST(line.variation->variationId, "variation");
        // Integer division turns the variation's id back into its product's: 2503 / 100 = 25. This
        // proves that the product and the variation on the line belong together.
        QCOMPARE(line.product.id, line.variation->variationId / 100);
        QCOMPARE(line.unitPrice(), 2.5);
        QTRY_COMPARE(awaitTask(db().getOfflineCartActions()).size(), size_t(1));
        // The stored row has to be complete even for the product the table lost, so its fields
        // must come from the shown list.
        const SqlRow row = awaitTask(db().getOfflineCartActions())[0];
        QTEST(QString::fromStdString(row["variation_sku"].get<std::string>()), "sku");
        QCOMPARE(row["product_id"], Json(line.product.id));
        QVERIFY(m_office->requests().isEmpty());
        // A code that no shown product carries ends in a plain "not found" offline as well.
        QVERIFY(!awaitTask(m_garments->processScannedBarcode(QStringLiteral("9999"), false)));
    }

    // Read again, an unchanged table gives back the list shown instead of a second one beside it; a
    // table that lost a product gives the list without it.
    void aReloadOfAnUnchangedTableKeepsTheListShown() {
        m_catalogue->setGarments(10, 60, 3);
        startEngine();
        startGarments();
        // A copy of a QList shares its data until one side is changed. Holding this copy is what
        // makes the sharing check below possible.
        const QList<qint64> shown = m_garments->productIds();
        QCOMPARE(shown.size(), 51);
        awaitTask(m_garments->loadProducts());
        // Equal contents would not be enough here: isSharedWith is true only if both lists use the
        // same data, so a list rebuilt with the same ids would fail.
        QVERIFY(m_garments->productIds().isSharedWith(shown));
        awaitTask(db().deleteProduct(44));
        awaitTask(m_garments->loadProducts());
        // Removing the id detaches this copy, so the expected list keeps the order of the one
        // shown.
        QList<qint64> kept = shown;
        kept.removeOne(44);
        QCOMPARE(m_garments->productIds(), kept);
    }

    // The mirror takes its lines' products from the table as the last download left it: a variation
    // the back office changed since the first read shows its new SKU and stock once the catalogue is
    // read again.
    void mirrorTakesTheReloadedVariations() {
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("6021")));
        m_catalogue->products = {FakeCatalogueBackOffice::garmentProduct(40, 3)};
        // The cart line is pointed at the third variation, and the same reply serves every
        // refresh. Any change seen on the line can then come only from the catalogue.
        Json reply = cartReply(1);
        reply["cart_items"][0]["variation_id"] = 4003;
        m_office->respond("GET", loadCartPath,
                          [reply](const FakeBackOffice::Request &) { return Reply::json(reply); });
        startEngine();
        startGarments();
        QCOMPARE(m_garments->cartLines().size(), 1);
        QCOMPARE(m_garments->cartLines()[0].variation->sku, QStringLiteral("SKU-40-3"));
        Json changed = FakeCatalogueBackOffice::garmentProduct(40, 3);
        changed["variations"]["variations"][2]["sku"] = "SKU-40-3-B";
        changed["variations"]["variations"][2]["quantity"] = 2;
        m_catalogue->products = {changed};
        // Downloads the catalogue again and brings the mirror up to date with it; the cart in the
        // back office has not changed.
        awaitTask(m_garments->loadInitialData());
        QCOMPARE(m_garments->cartLines().size(), 1);
        const GarmentCartItem &line = m_garments->cartLines()[0];
        QCOMPARE(line.variation->variationId, 4003);
        QCOMPARE(line.variation->sku, QStringLiteral("SKU-40-3-B"));
        QCOMPARE(line.variation->quantity, 2);
        // The line carries its own copy of the product, whose list of variations must be as new as
        // the chosen variation.
        QCOMPARE(line.product.variations[2].sku, QStringLiteral("SKU-40-3-B"));
    }

    // Online, a product the table has lost since the read is sold as it was read, and the mirror's
    // refresh keeps its line.
    void aProductTheTableLostKeepsItsMirrorLine() {
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("6021")));
        m_catalogue->setGarments(40, 44, 2);
        qint64 units = 0;
        m_office->respond("GET", loadCartPath, [&units](const FakeBackOffice::Request &) {
            // Once the add has arrived, the cart line is changed to variation 4402 of garment 44,
            // the product the table no longer has at that point.
            Json reply = cartReply(units);
            if (units > 0) {
                reply["cart_items"][0]["product_id"] = 44;
                reply["cart_items"][0]["variation_id"] = 4402;
            }
            return Reply::json(reply);
        });
        startEngine();
        startGarments();
        m_office->respond("POST", addPath, [&units](const FakeBackOffice::Request &) {
            units = 1;
            return Reply::json({{"status", 200}, {"order_id", 6021}, {"cart_id", 73}});
        });
        // Taken from the table after the controller has read it, so the scan can find it only
        // among the products already shown.
        awaitTask(db().deleteProduct(44));
        scan(QStringLiteral("4402"));
        waitUntilSynced();
        QCOMPARE(m_office->requests(addPath).size(), 1);
        QCOMPARE(m_office->requests(addPath)[0].json()->at("variation_id"), Json(4402));
        QCOMPARE(m_garments->cartLines().size(), 1);
        // The key shows that this is the line rebuilt from the server's cart and not the one the
        // scan made locally. The refresh therefore found the product without the table.
        QCOMPARE(m_garments->cartLines()[0].cartItemId, std::optional<qint64>(73));
        QCOMPARE(m_garments->cartLines()[0].product.id, 44);
        QCOMPARE(m_garments->cartLines()[0].variation->variationId, 4402);
    }

    void closingReleasesTheWaiters() {
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("6021")));
        m_office->script("GET", loadCartPath, Reply::json(cartReply(0)));
        startEngine();
        startGarments();
        // The add stays unanswered, so the sync cannot end by itself while the waiter is held.
        m_office->script("POST", addPath, Reply::json({{"status", 200}}).held());
        scan(QStringLiteral("4001"));
        bool released = false;
        auto waiting = [](GarmentController *garments, bool *done) -> QCoro::Task<void> {
            co_await garments->ensureCartSynced();
            *done = true;
        }(m_garments, &released);
        QTRY_COMPARE(m_office->heldCount(), 1);
        // Closing has to let go of whoever awaits the sync. Otherwise the waiting coroutine would
        // hang, since the reply it depends on is still held back.
        m_garments->onClose();
        QTRY_VERIFY(released);
        awaitTask(std::move(waiting));
        // Released only after the waiter has ended, so it was the close and not the reply that
        // freed it.
        m_office->releaseAll();
    }
};

// Notices and their colours are checked as plain values, so the tests run without a window system.
QTEST_GUILESS_MAIN(TestGarmentController)
#include "test_garment_controller.moc"
