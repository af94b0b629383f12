/*
 * Drives the garment repository over real HTTP calls to a fake back office and a real database, in
 * three areas: filling and reading the product cache, sending cart changes live, and replaying the
 * changes that were queued. A test seeds the cache or the queue, scripts the replies, awaits one
 * repository call, then looks at the requests that arrived and the rows that remain. The database,
 * preferences and kit are shared by the process, so init clears them before each test and no test
 * depends on another. Live calls and replay meet in the offline queue: a lost change is written
 * there, and a later pass sends it and removes it.
 */
#include "core/database/database_helper.h"
#include "core/platform/storage/app_storage.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/garments/repository/garment_repository_impl.h"
#include "features/order/models/product_model.h"
#include "features/order/repository/order_repository_impl.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_catalogue_back_office.h"
#include "support/fake_order_back_office.h"
#include "support/test_support.h"

#include <QtTest>

#include <set>

using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

// These serve both to script replies and to look up recorded requests, so they must match the
// paths the repository calls exactly.
const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");
const QString addPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString updatePath = QStringLiteral("/pos/api/mobile/updatecartqty");
const QString removePath = QStringLiteral("/pos/api/mobile/removecart");

DatabaseHelper &db() {
    return DatabaseHelper::instance();
}

// Collected into a set so that a comparison with idRange ignores the order in which the cache
// returns its rows.
std::set<qint64> cachedIds() {
    std::set<qint64> ids;
    for (const SqlRow &row : awaitTask(db().getAllProducts()))
        ids.insert(row["id"].get<qint64>());
    return ids;
}

// Both ends are included: idRange(1, 40) holds 40 ids. A start above the end gives an empty set.
std::set<qint64> idRange(qint64 from, qint64 to) {
    std::set<qint64> ids;
    for (qint64 id = from; id <= to; ++id)
        ids.insert(id);
    return ids;
}

// Reading does not take rows off the queue. Tests index the result by position and count on the
// oldest row coming first.
SqlRows queued() {
    return awaitTask(db().getOfflineCartActions());
}

// Stamps the row with the current UTC time and returns the id the database gave it, which lets a
// test name the rows it expects to survive a replay.
qint64 queue(Json row) {
    row["created_at"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    return awaitTask(db().insertOfflineCartAction(row));
}

// Starts from zero for product and quantity, then lays the given columns over them, so
// {"quantity", 2} replaces the 0 and an edit of a cart line can leave product_id out.
Json queueRow(const char *action, Json columns) {
    Json row = {{"action_type", action}, {"product_id", 0}, {"quantity", 0}};
    for (const auto &[key, value] : columns.items())
        row[key] = value;
    return row;
}

// The order id may be absent or present but empty, and the two are different values. The tests
// here pass an empty text, which is sent as null but queued as "".
GarmentAddRequest garmentAdd(std::optional<QString> orderId) {
    GarmentAddRequest add;
    add.productId = 40;
    add.variationId = 4001;
    add.sku = QStringLiteral("SKU-40-1");
    add.barcode = QStringLiteral("4001");
    add.quantity = 2;
    add.orderId = std::move(orderId);
    return add;
}

} // namespace

// The garment repository against the fake back office and a real SQLite file.
class TestGarmentRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Built on *m_office, so the office has to be made before it and released after it.
    std::unique_ptr<FakeCatalogueBackOffice> m_catalogue;
    std::unique_ptr<GarmentRepositoryImpl> m_repository;

private slots:
    // The database and preferences outlive a single test, so products, queued rows and settings
    // are cleared here. The office must be running before the catalogue is attached to it.
    void init() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        m_office = testing_support::startFakeBackOffice();
        m_catalogue = std::make_unique<FakeCatalogueBackOffice>(*m_office);
        awaitTask(db().deleteAllProducts());
        awaitTask(db().clearOfflineCart());
        m_repository = std::make_unique<GarmentRepositoryImpl>(db());
    }
    // Releases in the reverse order of init, so nothing outlives what it was built on. Qt runs
    // this after a failed test too.
    void cleanup() {
        m_repository.reset();
        m_catalogue.reset();
        m_office.reset();
    }

    // Product 999 is cached but not offered by the office, so a complete sync has to remove it.
    // The 80 garments come 20 to a page, which fills four pages, and no fifth is asked for.
    void fullSyncKeepsExactlyTheDownloadedIds() {
        awaitTask(db().insertProducts(
            {GarmentProductModel::fromJson(FakeCatalogueBackOffice::product(999)).toMap()}));
        m_catalogue->setGarments(1, 80);
        awaitTask(m_repository->syncAllProducts());
        QCOMPARE(m_catalogue->pagesAsked(), QList<int>({1, 2, 3, 4}));
        QCOMPARE(cachedIds(), idRange(1, 80));
    }

    // Pages 1 and 2 are stored, giving ids 1 to 40, and nothing after the failed page 3 is.
    // Product 999 stays, because an incomplete listing cannot show that a product is gone.
    void failedPageDeletesNothing() {
        awaitTask(db().insertProducts(
            {GarmentProductModel::fromJson(FakeCatalogueBackOffice::product(999)).toMap()}));
        m_catalogue->setGarments(1, 80);
        m_catalogue->failingPages = {3};
        awaitTask(m_repository->syncAllProducts());
        std::set<qint64> expected = idRange(1, 40);
        expected.insert(999);
        QCOMPARE(cachedIds(), expected);
        QVERIFY(m_repository->usedCacheFallback());
    }

    // The catalogue has no garments set, so its first page is empty but successful. That counts as
    // a complete listing of nothing and 999 goes, unlike after a failed page.
    void emptyFirstPageEmptiesTheCatalogue() {
        awaitTask(db().insertProducts(
            {GarmentProductModel::fromJson(FakeCatalogueBackOffice::product(999)).toMap()}));
        awaitTask(m_repository->syncAllProducts());
        QVERIFY(cachedIds().empty());
    }

    // A raw # would begin the URL's fragment and cut the text short, and a raw % would be taken
    // for the start of an escape. Encoded, they become %23 and %25, and the office decodes the
    // same text that was typed.
    void searchTextStaysOneQueryValue() {
        m_catalogue->setGarments(1, 2);
        awaitTask(m_repository->searchProducts(QStringLiteral("50% off #2")));
        const auto request = m_office->lastRequest(productsPath);
        QVERIFY(request);
        QCOMPARE(request->query.query(QUrl::FullyEncoded), QStringLiteral("search=50%25%20off%20%232"));
        QCOMPARE(m_catalogue->searches(), QStringList({QStringLiteral("50% off #2")}));
    }

    // The cache read again beside the list read before: an unchanged table gives that list itself, a
    // changed one every row as read, and a shorter one the rows left.
    void cachedProductsReadAgainBesideTheLastRead() {
        awaitTask(db().insertProducts(
            {GarmentProductModel::fromJson(FakeCatalogueBackOffice::garmentProduct(1)).toMap(),
             GarmentProductModel::fromJson(FakeCatalogueBackOffice::product(2)).toMap(),
             GarmentProductModel::fromJson(FakeCatalogueBackOffice::product(3)).toMap()}));
        // With an empty list to compare against there is nothing to reuse, and the result must
        // equal the plain cache read.
        const QList<GarmentProductModel> first = awaitTask(m_repository->getCachedProductsBeside({}));
        QCOMPARE(first, awaitTask(m_repository->getCachedProducts(std::nullopt)));
        QCOMPARE(first.size(), 3);
        // isSharedWith is stricter than equality: it holds only when both lists use the same
        // storage, which shows that no second copy was kept.
        QVERIFY(awaitTask(m_repository->getCachedProductsBeside(first)).isSharedWith(first));

        awaitTask(db().updateProductQuantity(2, 9));
        const QList<GarmentProductModel> changed = awaitTask(m_repository->getCachedProductsBeside(first));
        QVERIFY(!changed.isSharedWith(first));
        QCOMPARE(changed, awaitTask(m_repository->getCachedProducts(std::nullopt)));
        // Proves that the new quantity of 9 is visible in the product. Without this the
        // comparisons above could hold even if the edit never showed.
        QVERIFY(!(changed == first));

        awaitTask(db().deleteProduct(changed.last().id));
        const QList<GarmentProductModel> shorter = awaitTask(m_repository->getCachedProductsBeside(changed));
        // Three rows less the last one must leave the first two, in the same order.
        QCOMPARE(shorter, changed.first(2));
    }

    // When the back office answers with an error, the search runs over the cached titles instead.
    // The text "shirt" finds "Blue Shirt", so part of a title is enough and case is ignored.
    void failedSearchFallsBackToTitles() {
        awaitTask(db().insertProducts(
            {GarmentProductModel::fromJson(FakeCatalogueBackOffice::product(7, "Blue Shirt")).toMap(),
             GarmentProductModel::fromJson(FakeCatalogueBackOffice::product(8, "Red Hat")).toMap()}));
        m_office->respond("GET", productsPath,
                          [](const FakeBackOffice::Request &) { return Reply::status(500); });
        const QList<GarmentProductModel> found =
            awaitTask(m_repository->searchProducts(QStringLiteral("shirt")));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].id, 7);
    }

    // Both product models share one cache table, and a garment's own row carries blanks for
    // add-ons, limits and sales count. Writing that row straight over a cached one would wipe what
    // the engine stored, so a fetched page must keep those columns while its own, such as the
    // title, win.
    void garmentPageKeepsTheEnginesColumns() {
        Json engineRow = FakeCatalogueBackOffice::product(40);
        engineRow["addons"] =
            Json::array({Json{{"addons_id", 1}, {"addons_name", "Belt"}, {"addons_amount", "1"}},
                         Json{{"addons_id", 2}, {"addons_name", "Tie"}, {"addons_amount", "2"}}});
        engineRow["min"] = 1;
        engineRow["max"] = 3;
        engineRow["num_sold"] = 7;
        engineRow["all_quantity"] = "90";
        engineRow["description_en"] = "Cotton shirt";
        engineRow["barcode_image"] = "uploads/b40.png";
        // Stored through the engine's model, so the row starts with real values in the columns a
        // garment knows nothing about.
        awaitTask(db().insertProducts({ProductModel::fromJson(engineRow).toMap()}));
        Json garment = FakeCatalogueBackOffice::garmentProduct(40);
        garment["title"] = "Garment title";
        m_catalogue->products = {garment};
        awaitTask(m_repository->fetchProducts(1));
        const SqlRow row = awaitTask(db().getProductById(40)).value();
        const ProductModel engineView = ProductModel::fromMap(row);
        QCOMPARE(engineView.addons.size(), 2);
        QVERIFY(engineView.addon_available);
        QCOMPARE(engineView.min, 1);
        QCOMPARE(engineView.max, 3);
        QCOMPARE(engineView.num_sold, std::optional<qint64>(7));
        QCOMPARE(engineView.all_quantity, std::optional<QString>(QStringLiteral("90")));
        QCOMPARE(engineView.description_en, std::optional<QString>(QStringLiteral("Cotton shirt")));
        QCOMPARE(engineView.barcode_image, std::optional<QString>(QStringLiteral("uploads/b40.png")));
        QCOMPARE(engineView.title, QStringLiteral("Garment title"));
        QCOMPARE(engineView.variations.size(), 2);
        // A product the engine never cached comes in whole, without add-ons.
        m_catalogue->products = {FakeCatalogueBackOffice::garmentProduct(41)};
        awaitTask(m_repository->fetchProducts(1));
        QCOMPARE(ProductModel::fromMap(awaitTask(db().getProductById(41)).value()).addons.size(), 0);
    }

    // The bodies are compared as dumped text, so field order counts as well as content. Ids and
    // quantity travel as text: "4", not 4.
    void cartEditsSendTheirBodies() {
        m_office->script("POST", updatePath, Reply::json({{"status", 200}}));
        m_office->script("DELETE", removePath, Reply::json({{"status", 200}}));
        QVERIFY(awaitTask(m_repository->updateCartQty("73", "6021", "4")));
        QVERIFY(awaitTask(m_repository->removeCartItem("73", "6021")));
        QCOMPARE(m_office->lastRequest(updatePath)->json()->dump(),
                 R"({"id":"73","qty":"4","order_id":"6021"})");
        const auto removal = m_office->lastRequest(removePath);
        QCOMPARE(removal->method, QByteArray("DELETE"));
        QCOMPARE(removal->json()->dump(), R"({"id":"73","order_id":"6021"})");
    }

    // An id sent as the number 517 is returned as text. A success without an id gives "SUCCESS",
    // which keeps it apart from the empty text a failed add returns.
    void addSendsItsBodyAndReadsTheOrder_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("result");
        QTest::newRow("order id as a number") << R"({"status": 200, "order_id": 517})"
                                              << "517";
        QTest::newRow("no order id") << R"({"status": 200})"
                                     << "SUCCESS";
    }
    void addSendsItsBodyAndReadsTheOrder() {
        QFETCH(QString, reply);
        m_office->script("POST", addPath, Reply::json(Json::parse(reply.toStdString())));
        QTEST(awaitTask(m_repository->addToCart(garmentAdd(QString()))).value_or("none"), "result");
        // The empty order id given to the request goes out as null, and list_id is sent as null
        // rather than left out.
        QCOMPARE(m_office->lastRequest(addPath)->json()->dump(),
                 R"({"product_id":40,"variation_id":4001,"sku":"SKU-40-1","barcode":"4001","quantity":2,)"
                 R"("order_id":null,"list_id":null})");
        QVERIFY(queued().empty());
    }

    // Status 0 stands for a connection dropped without a reply. A lost call, a 503 or a 429 may
    // succeed later and is queued; a 422 is a refusal that would only be repeated, so it leaves no
    // row.
    void liveAddQueuesOnlyWhatMayStillArrive_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::newRow("lost to the network") << 0 << 1;
        QTest::newRow("server error") << 503 << 1;
        QTest::newRow("too many requests") << 429 << 1;
        QTest::newRow("refused") << 422 << 0;
    }
    void liveAddQueuesOnlyWhatMayStillArrive() {
        QFETCH(int, status);
        m_office->script("POST", addPath, status == 0 ? Reply::dropped() : Reply::status(status));
        // The four failures return the same empty text, so the caller cannot tell from the result
        // whether the add was queued or refused.
        QCOMPARE(awaitTask(m_repository->addToCart(garmentAdd(QString()))),
                 std::optional<QString>(QString()));
        const SqlRows rows = queued();
        QTEST(int(rows.size()), "rows");
        // A refused add leaves no row, and front() on an empty list is undefined.
        if (rows.empty())
            return;
        const SqlRow &row = rows.front();
        QCOMPARE(row["action_type"], Json("add"));
        QCOMPARE(row["product_id"], Json(40));
        QCOMPARE(row["quantity"], Json(2));
        QCOMPARE(row["variation_id"], Json(4001));
        QCOMPARE(row["variation_sku"], Json("SKU-40-1"));
        // An empty order id is kept as it was given.
        QCOMPARE(row["order_id"], Json(""));
    }

    // An edit lost to the network returns false even though it has been queued, so false does not
    // mean the change is gone.
    void liveEditsQueueTheirRows() {
        m_office->script("POST", updatePath, Reply::dropped());
        m_office->script("DELETE", removePath, Reply::dropped());
        QVERIFY(!awaitTask(m_repository->updateCartQty("73", "6021", "abc")));
        QVERIFY(!awaitTask(m_repository->removeCartItem("74", "6021")));
        const SqlRows rows = queued();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0]["action_type"], Json("update"));
        // The quantity "abc" is not a number and is queued as 0 rather than stopping the row from
        // being written.
        QCOMPARE(rows[0]["quantity"], Json(0));
        QCOMPARE(rows[0]["cart_item_id"], Json("73"));
        QCOMPARE(rows[1]["action_type"], Json("remove"));
        // A removal knows its cart line but not the product, so the product column holds 0.
        QCOMPARE(rows[1]["product_id"], Json(0));
    }

    // The first three rows are kinds this replay does not handle. The fourth is an add, but
    // without the variation columns that the adds in the next test carry, so it is left as well.
    // All four must stay queued and no request may go out.
    void replayLeavesTheEnginesRowsAlone() {
        queue(queueRow("order_source", {{"payload", R"({"order_by": 2})"}}));
        queue(queueRow("apply_staff", {{"payload", R"({"staff_name": "Ann"})"}}));
        queue(queueRow("apply_delivery", {{"payload", R"({"address": "x"})"}}));
        queue(queueRow("add", {{"product_id", 5}, {"quantity", 1}}));
        awaitTask(m_repository->syncOfflineCart());
        QCOMPARE(queued().size(), size_t(4));
        QVERIFY(m_office->requests().isEmpty());
    }

    // Both adds were queued before any order existed. The first goes out with a null order id, the
    // id in its reply is stored as the current order, and the second row is sent with that id.
    // Without this each line would open an order of its own; the single cart at the end shows they
    // share one.
    void replayAdoptsTheFirstOrderForTheNext() {
        FakeOrderBackOffice shop(*m_office);
        queue(queueRow(
            "add", {{"product_id", 40}, {"quantity", 1}, {"variation_id", 4001}, {"variation_sku", "A"}}));
        queue(queueRow(
            "add", {{"product_id", 41}, {"quantity", 2}, {"variation_id", 4101}, {"variation_sku", "B"}}));
        awaitTask(m_repository->syncOfflineCart());
        const auto adds = m_office->requests(addPath);
        QCOMPARE(adds.size(), 2);
        QVERIFY(adds[0].json()->at("order_id").is_null());
        const QString stored = awaitTask(SharedPref::getCurrentOrderId());
        QVERIFY(!stored.isEmpty());
        QCOMPARE(QString::fromStdString(adds[1].json()->at("order_id").get<std::string>()), stored);
        // The queued rows have no barcode column, and the body then carries an empty text rather
        // than null.
        QCOMPARE(adds[1].json()->at("barcode"), Json(""));
        QVERIFY(queued().empty());
        QCOMPARE(shop.carts().size(), size_t(1));
    }

    // The engine and the garment repository read the same queue, so overlapping passes could each
    // send both rows and make four adds. Two requests in total show that a row taken by one pass
    // is not sent by the other; which pass sends it is not checked.
    void twoReplaysSendEachRowOnce() {
        FakeOrderBackOffice shop(*m_office);
        awaitTask(SharedPref::setCurrentOrderId(QString()));
        queue(queueRow(
            "add", {{"product_id", 40}, {"quantity", 1}, {"variation_id", 4001}, {"variation_sku", "A"}}));
        queue(queueRow(
            "add", {{"product_id", 41}, {"quantity", 1}, {"variation_id", 4101}, {"variation_sku", "B"}}));
        OrderRepositoryImpl engine(db());
        // Both replays are started before either is awaited. Awaiting the first one here would let
        // it empty the queue alone and the test would prove nothing.
        QCoro::Task<void> engineReplay = engine.syncOfflineCart();
        QCoro::Task<void> garmentReplay = m_repository->syncOfflineCart();
        awaitTask(std::move(engineReplay));
        awaitTask(std::move(garmentReplay));
        QCOMPARE(m_office->requests(addPath).size(), 2);
        QVERIFY(queued().empty());
    }

    void networkLossKeepsTheRestInPlace() {
        // The enqueued reply is used up by the first update; the scripted one then answers each
        // later update by dropping the connection.
        m_office->enqueue("POST", updatePath, Reply::json({{"status", 200}}));
        m_office->script("POST", updatePath, Reply::dropped());
        const qint64 first =
            queue(queueRow("update", {{"cart_item_id", "71"}, {"order_id", "6021"}, {"quantity", 2}}));
        const qint64 second =
            queue(queueRow("update", {{"cart_item_id", "72"}, {"order_id", "6021"}, {"quantity", 3}}));
        const qint64 third = queue(queueRow("remove", {{"cart_item_id", "73"}, {"order_id", "6021"}}));
        awaitTask(m_repository->syncOfflineCart());
        std::vector<qint64> left;
        for (const SqlRow &row : queued())
            left.push_back(row["id"].get<qint64>());
        // The first row was accepted and removed. The other two keep their original ids, so they
        // were left where they stood rather than queued again at the end.
        QCOMPARE(left, std::vector<qint64>({second, third}));
        QVERIFY(first < second);
        // The first row once, the second three times at least (the network layer may send an update
        // again on a closed connection); the pass ends there.
        QVERIFY(m_office->requests(updatePath).size() >= 4);
        // The removal behind the lost update must wait, since sending it ahead would change the
        // order in which the cart was edited.
        QVERIFY(m_office->requests(removePath).isEmpty());
    }

    void refusedRowIsDroppedAndTheNextSent() {
        m_office->enqueue("POST", updatePath, Reply::status(422));
        m_office->script("POST", updatePath, Reply::json({{"status", 200}}));
        queue(queueRow("update", {{"cart_item_id", "71"}, {"order_id", "6021"}, {"quantity", 2}}));
        queue(queueRow("update", {{"cart_item_id", nullptr}, {"order_id", "6021"}, {"quantity", 2}}));
        queue(queueRow("update", {{"cart_item_id", "72"}, {"order_id", "6021"}, {"quantity", 3}}));
        awaitTask(m_repository->syncOfflineCart());
        QVERIFY(queued().empty());
        // The row without a line id is done without a call.
        QCOMPARE(m_office->requests(updatePath).size(), 2);
    }
};

// Gives the tests a core application without a display; its event loop is what the awaited network
// calls run on.
QTEST_GUILESS_MAIN(TestGarmentRepository)
#include "test_garment_repository.moc"
