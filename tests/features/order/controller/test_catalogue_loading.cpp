/*
 * Tests how the product catalogue travels between the back office, the local products table, the
 * grid model and the controller's catalogue cache. Each test runs a real OrderController and
 * repository against a fake back office, a switchable network and a virtual clock; init() builds
 * them and cleanup() takes them down. Tests seed the table or the fake server, start a search,
 * load, download or scan, wait for the asynchronous work, then compare the grid, the table and the
 * requests made. The last tests cover logout, switching branch and choosing a category.
 */
#include "core/database/database_test_support.h"
#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/database/sql_database.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/connectivity_service.h"
#include "core/services/session_service.h"
#include "core/utils/app_routes.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"
#include "support/test_network.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using database_testing::awaitTask;
using database_testing::sqliteTool;
using Json = FakeBackOffice::Json;

namespace {

const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");

// Adds rows without emptying the table, so a test can call it again later to slip in one more
// product. The insert is awaited, so the rows can be read as soon as this returns.
void seedLocal(const QList<qint64> &ids) {
    SqlRows rows;
    for (const qint64 id : ids)
        rows.push_back(ProductModel::fromJson(FakeCatalogueBackOffice::product(id)).toMap());
    awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
}

// Reads the table with plain SQL instead of through the controller, in ascending order so that the
// result compares directly with range(). Skipping empty parts matters for an empty table, whose
// blank output would otherwise become an id of 0.
QList<qint64> localIds() {
    QList<qint64> ids;
    const QString out = sqliteTool(QStringLiteral("SELECT id FROM products ORDER BY id;"));
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids.append(line.toLongLong());
    return ids;
}

// Lists the rows already built, in grid order. Ids the grid has yet to fetch are not in it; those
// are in idsToCome().
QList<qint64> idsOf(const ProductListModel &model) {
    QList<qint64> ids;
    for (const ProductModel &product : model.items())
        ids.append(product.id);
    return ids;
}

// Both ends are included, and the list is empty when to is below from.
QList<qint64> range(qint64 from, qint64 to) {
    QList<qint64> ids;
    for (qint64 id = from; id <= to; ++id)
        ids.append(id);
    return ids;
}

void seedProducts(const QList<Json> &products) {
    SqlRows rows;
    for (const Json &product : products)
        rows.push_back(ProductModel::fromJson(product).toMap());
    awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
}

// The product with a given id sits at index id - from, which a test relies on when it changes one
// product by its position.
QList<Json> fullProducts(qint64 from, qint64 to) {
    QList<Json> products;
    for (qint64 id = from; id <= to; ++id)
        products.append(FakeCatalogueBackOffice::fullProduct(id));
    return products;
}

// The ids of a category (0 for all; category 1 + id % 3), newest first.
QList<qint64> newestFirst(qint64 from, qint64 to, int category = 0) {
    QList<qint64> ids;
    // For ids 1 to 6 and category 2 this keeps 4 and 1, since 1 + 4 % 3 and 1 + 1 % 3 are both 2.
    for (qint64 id = to; id >= from; --id)
        if (category == 0 || 1 + id % 3 == category)
            ids.append(id);
    return ids;
}

// Scrolls the grid to its end: its next rows asked for and waited for, one batch after another.
void scrollToTheEnd(ProductListModel &grid) {
    while (grid.canFetchMore()) {
        // fetchMore() only starts the read, so progress is measured by the ids still to come
        // getting fewer. Without the wait the loop would ask again before the answer arrived.
        const qsizetype toCome = grid.idsToCome().size();
        grid.fetchMore();
        QTRY_VERIFY(grid.idsToCome().size() < toCome);
    }
}

} // namespace

class TestCatalogueLoading : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Built on *m_office, so it is created after it and reset before it. The members are declared
    // in creation order, so plain destruction would follow the same order as cleanup().
    std::unique_ptr<FakeCatalogueBackOffice> m_catalogue;
    std::unique_ptr<TestNetwork> m_network;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<OrderController> m_engine;

    OrderController &engine() { return *m_engine; }

    // Moves the virtual clock past the search pause and lets the search finish.
    void settleSearch() {
        // The clock's jump is virtual but the wait after it is real: QTRY_VERIFY keeps the event
        // loop running so that replies and table reads can arrive. It relies on the search having
        // set isLoading by the time the jump returns, or the wait would end at once.
        m_clock->advance(OrderController::searchDebounce);
        QTRY_VERIFY(!engine().isLoading());
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Runs before each test and each data row. Preferences, the storage box and the database
    // outlive a single test, so they are emptied before the controller is built; otherwise
    // products or settings of an earlier test would show up in this one.
    void init() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        kit::Notices::instance().overlayAttached();
        AppStorage::preferences().clearExcept();
        AppStorage::box().clearExcept();
        database_testing::resetDatabase();
        m_office = testing_support::startFakeBackOffice();
        // Answers the category request with a single active category, which is what the forced
        // refresh test counts afterwards.
        m_office->script(
            "GET", "/pos/api/mobile/categoryAjax",
            FakeBackOffice::Reply::json(Json{
                {"status", 200},
                {"categories", Json::array({Json{{"id", 1}, {"name", "Drinks"}, {"is_active", "yes"}}})}}));
        m_catalogue = std::make_unique<FakeCatalogueBackOffice>(*m_office);
        m_network = std::make_unique<TestNetwork>();
        m_clock = std::make_unique<VirtualClock>();
        m_engine = std::make_unique<OrderController>(
            std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance()));
        // Tests start online, and those about offline work switch the network off themselves.
        m_network->setOnline(true);
    }

    // Takes things down in the reverse order of init(), the controller first, so that it is gone
    // before the clock, network and back office it works with. QTest calls this after a failed
    // test too.
    void cleanup() {
        m_engine.reset();
        m_clock.reset();
        m_network.reset();
        m_catalogue.reset();
        m_office.reset();
        kit::Notices::instance().overlayDetached();
        testing_support::resetKit();
    }

    // Each keystroke restarts the pause. The texts arrive at 0, 200 and 400 ms, nothing has been
    // sent 499 ms after the last one, and one more millisecond sends a single request for "abc".
    void typingSearchesOnceForTheLastText() {
        m_catalogue->products = {FakeCatalogueBackOffice::product(1, "abc tea"),
                                 FakeCatalogueBackOffice::product(2, "ab coffee")};
        engine().searchProducts("a");
        m_clock->advance(std::chrono::milliseconds(200));
        engine().searchProducts("ab");
        m_clock->advance(std::chrono::milliseconds(200));
        engine().searchProducts("abc");
        m_clock->advance(std::chrono::milliseconds(499));
        // Gives a request sent too early the chance to get going before the list of searches is
        // checked for being empty.
        QCoreApplication::processEvents();
        QVERIFY(m_catalogue->searches().isEmpty());
        m_clock->advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(m_catalogue->searches(), QStringList({"abc"}));
        QTRY_COMPARE(idsOf(*engine().products()), QList<qint64>({1}));
        QVERIFY(!engine().isLoading());
        // The search is not held to the selected category, which stays.
        QCOMPARE(engine().selectedCategoryId(), 0);
    }

    // An ampersand that was not encoded would split the query into two parameters and shorten the
    // search to "tea ". One query item and the missing product 2 show that the text arrived whole.
    void aSearchTextReachesTheBackOfficeAsOneParameter() {
        m_catalogue->products = {FakeCatalogueBackOffice::product(1, "tea & milk"),
                                 FakeCatalogueBackOffice::product(2, "tea")};
        engine().searchProducts("tea & milk");
        settleSearch();
        QCOMPARE(m_catalogue->searches(), QStringList({"tea & milk"}));
        const auto request = m_office->lastRequest(productsPath);
        QCOMPARE(request->query.queryItems().size(), 1);
        QCOMPARE(idsOf(*engine().products()), QList<qint64>({1}));
    }

    void clearingTheSearchReloadsTheGridFromTheLocalTable() {
        seedLocal({5, 6, 7});
        m_catalogue->products = {FakeCatalogueBackOffice::product(9, "zz")};
        engine().searchProducts("zz");
        settleSearch();
        QCOMPARE(idsOf(*engine().products()), QList<qint64>({9}));
        // Forgets the request made by the search, so the check at the end concerns only what
        // clearing the text caused.
        m_office->clearRequests();
        engine().searchProducts("");
        m_clock->advance(OrderController::searchDebounce);
        // Newest first, and the search's product was stored locally too.
        QTRY_COMPARE(idsOf(*engine().products()), QList<qint64>({9, 7, 6, 5}));
        QVERIFY(m_office->requests(productsPath).isEmpty());
    }

    // The seeded titles are "Product" and the id, so "Product 1" matches 1 and 12 but not 2. The
    // result is newest first, like the online grid after a reload.
    void offlineTheLocalTableIsSearched() {
        seedLocal({1, 2, 12});
        m_network->setOnline(false);
        engine().searchProducts("Product 1");
        settleSearch();
        QTRY_COMPARE(idsOf(*engine().products()), QList<qint64>({12, 1}));
        QVERIFY(m_office->requests(productsPath).isEmpty());
    }

    // A search that finds most of the catalogue builds the cards of the first screens only; the rest
    // come as the grid asks for them, in the order the whole search gives, with their cart quantities.
    void aWideSearchBuildsItsRowsAsTheGridAsksForThem() {
        // More than one first build, so rows are left to come whatever searchRowsAtOnce is.
        const qsizetype catalogue = 2 * OrderController::searchRowsAtOnce + 30;
        seedLocal(range(1, catalogue));
        // Product 5 is among the oldest and so near the end of the list. Its card is built by a
        // later fetch, which shows that cart quantities reach late rows as well as the first ones.
        ProductModel line = ProductModel::fromJson(FakeCatalogueBackOffice::product(5));
        line.cartQuantity = 2;
        line.cartItemId = 77;
        engine().cartItems()->setItems({line});
        m_network->setOnline(false);
        engine().searchProducts("Product");
        settleSearch();
        ProductListModel &grid = *engine().products();
        QCOMPARE(grid.size(), OrderController::searchRowsAtOnce);
        QCOMPARE(grid.idsToCome().size(), catalogue - OrderController::searchRowsAtOnce);
        while (grid.canFetchMore()) {
            const int before = grid.size();
            grid.fetchMore();
            QTRY_VERIFY(grid.size() > before);
        }
        // Newest first, as the whole search lists them.
        QList<qint64> newestFirst = range(1, catalogue);
        std::reverse(newestFirst.begin(), newestFirst.end());
        QCOMPARE(idsOf(grid), newestFirst);
        QCOMPARE(grid.at(grid.indexOfId(5)).cartQuantity, 2);
        QCOMPARE(grid.at(grid.indexOfId(6)).cartQuantity, 0);

        // A new search while the grid's next rows are read drops them.
        engine().searchProducts("roduct");
        settleSearch();
        QVERIFY(grid.canFetchMore());
        grid.fetchMore();
        engine().searchProducts("Product 2");
        settleSearch();
        // Real time for a late answer to arrive. Without it the checks could pass before outdated
        // rows had a chance to be appended.
        QTest::qWait(50);
        // Counts the titles that hold "Product 2", such as 2, 20 to 29 and 200. The number has to
        // fit in the first build, because the grid is expected to hold them all with nothing left
        // to fetch.
        qsizetype holding = 0;
        for (qint64 id = 1; id <= catalogue; ++id)
            holding += QStringLiteral("Product %1").arg(id).contains(QLatin1String("Product 2")) ? 1 : 0;
        QCOMPARE(grid.size(), holding);
        for (const ProductModel &product : grid.items())
            QVERIFY2(product.title.startsWith(QLatin1String("Product 2")), qPrintable(product.title));
        QVERIFY(!grid.canFetchMore());
    }

    // In failingPage and unreadablePage 0 means that no page is disturbed. The asked column lists
    // the pages requested, in order, which shows where the download stopped.
    void theDownloadPrunesWhatTheBackOfficeNoLongerHas_data() {
        QTest::addColumn<QList<qint64>>("local");
        QTest::addColumn<QList<qint64>>("server");
        QTest::addColumn<int>("failingPage");
        QTest::addColumn<int>("unreadablePage");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("server {1, 2}: row 3 goes") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2} << 0 << 0
                                                   << QList<qint64>{1, 2} << QList<int>{1};
        // An empty answer that succeeds counts as a complete catalogue without products, so all
        // local rows are pruned. A failure must not be taken for this.
        QTest::newRow("an empty first page empties the table")
            << QList<qint64>{1, 2, 3} << QList<qint64>{} << 0 << 0 << QList<qint64>{} << QList<int>{1};
        // With 20 products to a page, 45 products make pages of 20, 20 and 5. Local row 500 is not
        // among them and goes once the last page is in.
        QTest::newRow("three pages") << QList<qint64>{1, 500} << range(1, 45) << 0 << 0 << range(1, 45)
                                     << QList<int>{1, 2, 3};
        // What a download broken off at page 2 leaves: the 20 products of page 1, already stored,
        // and old row 500, which may be pruned only after a complete download.
        QList<qint64> firstPageAndOld = range(1, 20);
        firstPageAndOld.append(500);
        QTest::newRow("a failing page 2 prunes nothing")
            << QList<qint64>{1, 500} << range(1, 45) << 2 << 0 << firstPageAndOld << QList<int>{1, 2};
        // Page 3 was already asked for when page 2 turned out unreadable; its answer is not used.
        QTest::newRow("an unreadable page 2 prunes nothing")
            << QList<qint64>{1, 500} << range(1, 45) << 0 << 2 << firstPageAndOld << QList<int>{1, 2, 3};
    }
    void theDownloadPrunesWhatTheBackOfficeNoLongerHas() {
        QFETCH(QList<qint64>, local);
        QFETCH(QList<qint64>, server);
        QFETCH(int, failingPage);
        QFETCH(int, unreadablePage);
        QFETCH(QList<qint64>, expected);
        QFETCH(QList<int>, asked);
        seedLocal(local);
        for (const qint64 id : server)
            m_catalogue->products.push_back(FakeCatalogueBackOffice::product(id));
        if (failingPage > 0)
            m_catalogue->failingPages.insert(failingPage);
        // Spoils the first product of the chosen page with a gallery entry that is an empty
        // object. For page 2 the index is (2 - 1) * 20 = 20, which is product 21. The page still
        // arrives, but its content cannot be read.
        if (unreadablePage > 0)
            m_catalogue->products[size_t(unreadablePage - 1) * FakeCatalogueBackOffice::perPage]["gallery"] =
                FakeCatalogueBackOffice::Json::array({FakeCatalogueBackOffice::Json::object()});
        awaitTask(engine().syncAllProductsFromApi());
        QCOMPARE(localIds(), expected);
        // A page asked for ahead may reach the back office after the download ended.
        QTRY_COMPARE(m_catalogue->pagesAsked(), asked);
    }

    void offlineTheDownloadIsSkipped() {
        seedLocal({1, 2});
        m_network->setOnline(false);
        // Has to exist before the download starts, or the message would be written before anything
        // captures it.
        testing_support::LogCapture log;
        awaitTask(engine().syncAllProductsFromApi());
        QVERIFY(log.contains("Offline: skipping full sync of products."));
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(localIds(), QList<qint64>({1, 2}));
    }

    // Unlike the download above, which only writes to the log, this refresh tells the user with a
    // notice. No dialog may be left open, and no request of any kind may have gone out.
    void theForcedRefreshRefusesOffline() {
        m_network->setOnline(false);
        awaitTask(engine().forceRefreshProducts());
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.front().title, QString("offline"));
        QCOMPARE(shown.front().message, QString("Cannot refresh products while offline."));
        QCOMPARE(shown.front().background, QColor(0xFF, 0x98, 0x00));
        QCOMPARE(shown.front().textColor, QColor(Qt::white));
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
    }

    // The catalogue builds the cards of the first screens only; the rest come as the grid asks for
    // them, newest first as the whole table lists them, with their cart quantities.
    void theCatalogueBuildsItsRowsAsTheGridAsksForThem_data() {
        QTest::addColumn<int>("category");
        QTest::newRow("every category") << 0;
        QTest::newRow("one category") << 2;
    }

    void theCatalogueBuildsItsRowsAsTheGridAsksForThem() {
        QFETCH(int, category);
        // With n rows per fetch this makes 3n + 30 products, of which n + 10 are in category 2.
        // Both data rows therefore list more than the first build and have something left to
        // fetch.
        const qint64 catalogue = 3 * ProductListModel::rowsPerFetch + 30;
        seedProducts(fullProducts(1, catalogue));
        // The oldest product is listed last in either list.
        ProductModel line = ProductModel::fromJson(FakeCatalogueBackOffice::fullProduct(1));
        line.cartQuantity = 2;
        line.cartItemId = 77;
        engine().cartItems()->setItems({line});
        if (category != 0) {
            engine().selectCategory(category);
            QTRY_VERIFY(!engine().isLoading());
        } else {
            awaitTask(engine().loadProducts(true));
        }
        const QList<qint64> listed = newestFirst(1, catalogue, category);
        ProductListModel &grid = *engine().products();
        QCOMPARE(grid.size(), ProductListModel::rowsPerFetch);
        QCOMPARE(grid.idsToCome(), listed.sliced(ProductListModel::rowsPerFetch));
        QVERIFY(grid.indexOfId(1) < 0);
        // The add-on flags are those of the whole list, built or not.
        for (const qint64 id : listed)
            QCOMPARE(engine().addonProductIds.contains(id), id % 3 == 0);

        scrollToTheEnd(grid);
        QCOMPARE(idsOf(grid), listed);
        QCOMPARE(grid.at(grid.indexOfId(1)).cartQuantity, 2);
        QCOMPARE(grid.at(grid.indexOfId(1)).cartItemId, std::optional<qint64>(77));
        // The second product listed is not in the cart, so its quantity must stay 0 while product
        // 1 shows 2.
        QCOMPARE(grid.at(grid.indexOfId(listed.at(1))).cartQuantity, 0);
        QCOMPARE(engine().catalogCache.size(), listed.size());

        // A reload builds as many rows as the grid holds, so it keeps its place.
        QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
        awaitTask(engine().loadProducts(true));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(idsOf(grid), listed);
        QCOMPARE(grid.at(grid.indexOfId(1)).cartQuantity, 2);
    }

    // A scanned code is looked for among the grid's products first, the ones not built yet included,
    // in the order it lists them, before the rest of the table.
    void aScannedCodeFindsAGridProductNotBuiltYet_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("code");
        // The id expected in the cart, or 0 when the code belongs to no product.
        QTest::addColumn<qint64>("added");
        // Product 200 (category 3) carries the code of product 4 (category 2) too, and is newer.
        QTest::newRow("shared code, its category shown") << 2 << "628104" << qint64(4);
        QTest::newRow("shared code, every category") << 0 << "628104" << qint64(200);
        QTest::newRow("oldest product, every category") << 0 << "628101" << qint64(1);
        QTest::newRow("oldest product, its category") << 2 << "628101" << qint64(1);
        QTest::newRow("no product") << 2 << "999999" << qint64(0);
    }

    void aScannedCodeFindsAGridProductNotBuiltYet() {
        QFETCH(int, category);
        QFETCH(QString, code);
        QFETCH(qint64, added);
        QList<Json> products = fullProducts(1, 3 * ProductListModel::rowsPerFetch + 30);
        // The list starts at id 1, so index 199 is product 200. This needs at least 200 products,
        // hence a rowsPerFetch of 57 or more.
        products[199]["barcode_item"] = "628104";
        seedProducts(products);
        // With the network off, the match has to come from what is stored locally.
        m_network->setOnline(false);
        engine().setSelectedCategoryId(category);
        awaitTask(engine().loadProducts(true));
        // Makes sure the product looked for has no card yet, otherwise the scan would prove
        // nothing about unbuilt rows. Product 200 is exempt because it is new enough that it may
        // be in the first build.
        QVERIFY(engine().products()->indexOfId(added) < 0 || added == 200);
        const bool found = awaitTask(engine().processScannedBarcode(code, false));
        QCOMPARE(found, added != 0);
        QList<qint64> inCart;
        for (const ProductModel &cartLine : engine().cartItems()->items())
            inCart.append(cartLine.id);
        QCOMPARE(inCart, added != 0 ? QList<qint64>({added}) : QList<qint64>());
    }

    // The grid's next rows still being read when the grid is read again: the answer is kept when the
    // list still lists them next, and dropped when the list changed.
    void aReloadWhileTheNextRowsAreReadKeepsThemOnlyForTheSameList_data() {
        QTest::addColumn<bool>("productAdded");
        QTest::newRow("same list") << false;
        QTest::newRow("a product added") << true;
    }

    // With n rows per fetch, an unchanged list ends at 2n rows: the reload keeps the first n and
    // the answer adds the next n. With product 500 on top each row moves down by one, so the rows
    // read no longer come next, and the grid stays at n.
    void aReloadWhileTheNextRowsAreReadKeepsThemOnlyForTheSameList() {
        QFETCH(bool, productAdded);
        const qint64 catalogue = 2 * ProductListModel::rowsPerFetch + 30;
        seedLocal(range(1, catalogue));
        awaitTask(engine().loadProducts(true));
        ProductListModel &grid = *engine().products();
        QCOMPARE(grid.size(), ProductListModel::rowsPerFetch);
        // Done before the worker is held, since this insert is awaited and would otherwise wait
        // for a job that cannot end. Id 500 has to be above the catalogue's last id to be listed
        // first.
        if (productAdded)
            seedLocal({500});
        // The worker is held, so the reload's read and the next rows' read both wait, in this order.
        SqlDatabase *database = awaitTask(DatabaseHelper::instance().database());
        QSemaphore released;
        // Occupies the database worker until the semaphore is released. The lambda refers to the
        // local semaphore, so this job is awaited before the test ends.
        auto holding = database->run([&released](SqlConnection &) { released.acquire(); });
        // Started but not awaited, so its read is queued behind the held job. The grid still has
        // its old list when fetchMore() is called below.
        auto reload = engine().loadProducts(true);
        QVERIFY(grid.canFetchMore());
        grid.fetchMore();
        released.release();
        awaitTask(std::move(holding));
        awaitTask(std::move(reload));
        // Nothing can be awaited for the grid's own fetch, so real time is given for its answer to
        // arrive and be kept or dropped.
        QTest::qWait(50);
        QList<qint64> listed = newestFirst(1, catalogue);
        if (productAdded) {
            listed.prepend(500);
            QCOMPARE(idsOf(grid), listed.first(ProductListModel::rowsPerFetch));
        } else {
            QCOMPARE(idsOf(grid), listed.first(2 * ProductListModel::rowsPerFetch));
        }
        QVERIFY(grid.canFetchMore());
        scrollToTheEnd(grid);
        QCOMPARE(idsOf(grid), listed);
    }

    // The forced re-download lists the catalogue in the order the back office sent it, building the
    // first screens' cards; the rest are read from the table it wrote.
    void theForcedRefreshListsTheCatalogueAsReceived() {
        const qint64 catalogue = 2 * ProductListModel::rowsPerFetch + 30;
        m_catalogue->setProducts(1, catalogue, true);
        awaitTask(engine().forceRefreshProducts());
        ProductListModel &grid = *engine().products();
        QCOMPARE(grid.size(), ProductListModel::rowsPerFetch);
        QCOMPARE(localIds(), range(1, catalogue));
        scrollToTheEnd(grid);
        QCOMPARE(idsOf(grid), range(1, catalogue));
        QCOMPARE(grid.at(grid.indexOfId(9)).addons.size(), 3);
        // With add-ons on the ids that divide by 3, the last id of 2 * rowsPerFetch + 30 carries
        // some only while rowsPerFetch is a multiple of 3. The id before it then has none.
        QVERIFY(engine().addonProductIds.contains(catalogue));
        QVERIFY(!engine().addonProductIds.contains(catalogue - 1));
    }

    // Starts with a selected category and with a local product the back office lacks, so the test
    // can show that the refresh returns to all categories and removes that product.
    void theForcedRefreshShowsEveryProduct() {
        seedLocal({400});
        m_catalogue->setProducts(1, 45);
        engine().selectCategory(2);
        QTRY_VERIFY(!engine().isLoading());
        // The watches end with this test.
        QObject scope;
        QList<int> counts;
        connect(&engine(), &OrderController::refreshedProductCountChanged, &scope,
                [&] { counts.append(engine().refreshedProductCount()); });
        QList<bool> blocking;
        connect(&kit::Dialogs::instance(), &kit::Dialogs::openRequested, &scope,
                [&](int, const QUrl &, bool, const QVariantMap &properties) {
                    blocking.append(properties.value("blocking").toBool());
                });
        awaitTask(engine().forceRefreshProducts());
        QCOMPARE(blocking, QList<bool>({true}));
        // The count is a running total announced after each page: 20, then 40, then 45.
        QCOMPARE(counts, QList<int>({20, 40, 45}));
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.back().title, QString("Success"));
        QCOMPARE(shown.back().message, QString("Products refreshed successfully."));
        QCOMPARE(engine().selectedCategoryId(), 0);
        QCOMPARE(engine().products()->size(), 45);
        QCOMPARE(engine().categories().size(), 1);
        // Emptied and refilled: the row the back office no longer has is gone.
        QCOMPARE(localIds(), range(1, 45));
    }

    // Prices the back office should not have sent: the products stay listed and stored as sent, but
    // nothing sells at them and the other lines add up.
    void aProductWithoutAUsablePriceCannotBeSold() {
        // Makes an ordinary product and replaces only its price, so the price is the one thing
        // that can stop a sale.
        const auto priced = [](qint64 id, Json price) {
            Json product = FakeCatalogueBackOffice::product(id);
            product["price"] = std::move(price);
            return product;
        };
        // The price of 2.000 is usable, but the offer is on and its price is not a number. The
        // product must be refused instead of falling back to its normal price.
        Json badOffer = priced(6, "2.000");
        badOffer["is_offer"] = "yes";
        badOffer["offer_price"] = "NaN";
        // "1e309" is beyond the largest double, about 1.8e308, and "abc" is no number; both are
        // stored as NaN. 1e308 is finite and stored as sent, yet it cannot be sold either.
        m_catalogue->products = {priced(1, "1.250"), priced(2, "NaN"), priced(3, "1e309"), priced(4, "-5"),
                                 priced(5, 1e308),   badOffer,         priced(7, 0.5),     priced(8, "abc")};
        awaitTask(engine().forceRefreshProducts());
        QCOMPARE(engine().products()->size(), 8);
        QCOMPARE(sqliteTool(QStringLiteral("SELECT id || ' ' || price FROM products ORDER BY id;")),
                 QStringLiteral("1 1.25\n2 NaN\n3 NaN\n4 -5.0\n5 1.0e+308\n6 2.0\n7 0.5\n8 NaN"));

        m_network->setOnline(false);
        // A separate copy of the list, so the loop does not depend on what the product actions do
        // to the grid.
        const QList<ProductModel> shown = engine().products()->items();
        for (const ProductModel &product : shown) {
            const qsizetype before = kit::Notices::instance().shown().size();
            // The action runs once with each value of its flag. Products 1 and 7 therefore enter
            // the cart twice, and a refused product raises two notices.
            engine().handleProductAction(product, false);
            engine().handleProductAction(product, true);
            const bool sellable = product.id == 1 || product.id == 7;
            QCOMPARE(product.isPriceMissing(), !sellable);
            if (!sellable) {
                const auto &notices = kit::Notices::instance().shown();
                QCOMPARE(notices.size(), before + 2);
                QCOMPARE(notices.back().title, QStringLiteral("Price Missing"));
                QVERIFY(notices.back().message.startsWith(product.localizedTitle() + " has no price"));
            }
        }
        QList<qint64> inCart;
        for (const ProductModel &line : engine().cartItems()->items())
            inCart.append(line.id);
        std::sort(inCart.begin(), inCart.end());
        QCOMPARE(inCart, QList<qint64>({1, 7}));
        // Two of product 1 and two of product 7 give a count of 4 and 2 * 1.25 + 2 * 0.5 = 3.5.
        // One NaN price among the lines would have turned the whole sum into NaN.
        QCOMPARE(engine().cartCount(), 4);
        QCOMPARE(engine().subtotal(), 3.5);
        QCOMPARE(engine().totalAmount(), 3.5);
    }

    // The last of the three pages fails, after 40 products have already arrived. Row 400, which a
    // successful refresh removes, must still be there, and the progress dialog must be closed on
    // failure too.
    void aFailedForcedRefreshLeavesTheTable() {
        seedLocal({400});
        m_catalogue->setProducts(1, 45);
        m_catalogue->failingPages.insert(3);
        awaitTask(engine().forceRefreshProducts());
        QCOMPARE(kit::Notices::instance().shown().back().message, QString("Failed to refresh products."));
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        QVERIFY(localIds().contains(400));
    }

    void aGridReloadKeepsItsRows() {
        seedLocal({1, 2, 3});
        awaitTask(engine().loadProducts(true));
        QCOMPARE(idsOf(*engine().products()), QList<qint64>({3, 2, 1}));
        QVERIFY(!engine().hasMore());
        // Changes the price behind the controller's back, so only a fresh read of the table can
        // show it. Product 2 is at row 1 of the list 3, 2, 1, and the one dataChanged signal
        // stands for it.
        sqliteTool(QStringLiteral("UPDATE products SET price = 9.0 WHERE id = 2;"));
        QSignalSpy resets(engine().products(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(engine().products(), &QAbstractItemModel::dataChanged);
        awaitTask(engine().loadProducts(true));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(engine().products()->at(1).price, 9.0);
    }

    void aProductStoredWhileALongListIsCachedIsKept() {
        QList<ProductModel> catalogue;
        // The list is longer than offThreadMerge so that the merge leaves the UI thread. The
        // product added later has id 9000, which must not be in this list, as the size check
        // expects one entry more.
        for (qint64 id = 1; id <= CatalogCache::offThreadMerge + 100; ++id)
            catalogue.append(ProductModel::fromJson(FakeCatalogueBackOffice::product(id)));
        ProductModel lineProduct = ProductModel::fromJson(FakeCatalogueBackOffice::product(9000));
        lineProduct.variations.append(GarmentVariationModel{});
        // Started without awaiting, which leaves a gap for the insert below. The merged result
        // must be combined with that entry and not replace the cache as it was when the merge
        // began.
        auto caching = engine().cacheCatalogProducts(catalogue);
        // A cart line's product arrives while the list is merged off the UI thread.
        engine().catalogCache.insert(9000, lineProduct);
        awaitTask(std::move(caching));
        QCOMPARE(engine().catalogCache.size(), catalogue.size() + 1);
        QCOMPARE(engine().catalogCache.value(9000).variations.size(), 1);
        QCOMPARE(engine().catalogCache.value(42).title, QStringLiteral("Product 42"));
    }

    // The grid's rows are the cache's own; a product the grid stops showing is still found, with
    // its add-ons, and the grid showing it again frees the copy.
    void aProductLeavingTheGridStaysFound_data() {
        QTest::addColumn<int>("catalogueSize");
        // A short list that left is copied in, a long one kept whole.
        QTest::addColumn<int>("copiesWhileSearched");
        // Of products 1 to 6 the search shows only product 1, so the other 5 are copied. The long
        // list is kept whole, so its copies equal its full size, including products the grid still
        // shows.
        QTest::newRow("short list") << 6 << 5;
        const int longList = int(CatalogCache::offThreadMerge) + 10;
        QTest::newRow("long list") << longList << longList;
    }

    void aProductLeavingTheGridStaysFound() {
        QFETCH(int, catalogueSize);
        QFETCH(int, copiesWhileSearched);
        SqlRows rows;
        for (qint64 id = 1; id <= catalogueSize; ++id)
            rows.push_back(ProductModel::fromJson(FakeCatalogueBackOffice::fullProduct(id)).toMap());
        awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
        awaitTask(engine().loadProducts(true));
        scrollToTheEnd(*engine().products());
        QCOMPARE(engine().products()->size(), catalogueSize);
        // While the grid holds the whole catalogue the cache reads the grid's own rows: it finds
        // each product but holds no copy.
        QCOMPARE(engine().catalogCache.copiesHeld(), 0);
        QCOMPARE(engine().catalogCache.size(), catalogueSize);

        m_network->setOnline(false);
        engine().searchProducts("Product 1");
        settleSearch();
        // Product 3 has left the grid, so the lookups below can be answered only by what the cache
        // kept.
        QVERIFY(engine().products()->indexOfId(3) < 0);
        QCOMPARE(engine().catalogCache.value(3).addons.size(), 3);
        QCOMPARE(engine().findCatalogProduct(3, ProductModel()).addons.size(), 3);
        QCOMPARE(engine().catalogCache.size(), catalogueSize);
        QCOMPARE(engine().catalogCache.copiesHeld(), copiesWhileSearched);

        engine().searchProducts("");
        m_clock->advance(OrderController::searchDebounce);
        // After the reload a long list is again only partly built, so built rows and ids to come
        // are added up before scrolling to the end.
        QTRY_COMPARE(engine().products()->size() + engine().products()->idsToCome().size(), catalogueSize);
        scrollToTheEnd(*engine().products());
        QTRY_COMPARE(engine().products()->size(), catalogueSize);
        QCOMPARE(engine().catalogCache.copiesHeld(), 0);
        QCOMPARE(engine().catalogCache.value(3).addons.size(), 3);
    }

    // Signing out locally must not depend on the back office. The name of the user goes and
    // IsLoggedIn is stored as false, while tenant_slug stays for the next sign-in.
    void logoutEndsOnTheSignInScreenWhenTheBackOfficeFails() {
        auto &navigator = kit::Navigator::instance();
        navigator.setRoutes({{AppRoutes::loginView, QUrl(QStringLiteral("qrc:/login.qml")), {}},
                             {AppRoutes::dashboard, QUrl(QStringLiteral("qrc:/dashboard.qml")), {}}});
        navigator.replaceAll(AppRoutes::dashboard);
        AppStorage::preferences().setValue("user_name", "sara");
        AppStorage::preferences().setValue("tenant_slug", "shop1");
        int signOuts = 0;
        SessionService::setStoreSignOut([&signOuts]() -> QCoro::Task<void> {
            ++signOuts;
            throw std::runtime_error("the back office did not answer");
            // Never reached, but a co_return makes the lambda a coroutine. The exception then
            // travels in the returned task and surfaces where that is awaited, not at the call.
            co_return;
        });
        awaitTask(engine().logout());
        // The hook is static and refers to the local counter, so it is cleared before the test
        // ends.
        SessionService::setStoreSignOut({});
        QCOMPARE(signOuts, 1);
        QCOMPARE(navigator.stack(), QStringList{AppRoutes::loginView});
        QVERIFY(!AppStorage::preferences().contains("user_name"));
        QCOMPARE(AppStorage::preferences().string("tenant_slug"), QString("shop1"));
        QCOMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
    }

    void aBranchSwitchDropsTheCartButKeepsTheSalesAndLoadsAgain() {
        m_catalogue->setProducts(1, 2);
        // The tables exist once the handle is open.
        awaitTask(DatabaseHelper::instance().database());
        // One waiting cart change and one finished sale go into separate tables. Switching branch
        // has to empty the first and leave the second.
        const QString inserted = sqliteTool(
            QStringLiteral("INSERT INTO cart_offline (action_type, product_id, quantity, created_at) "
                           "VALUES ('add', 1, 1, '2026-01-01T10:00:00Z');"
                           "INSERT INTO offline_orders (action_type, cart_snapshot, created_at) "
                           "VALUES ('place_order', '[]', '2026-01-01T10:00:00Z');"));
        // An INSERT prints nothing, so any output here means the rows were not stored as intended.
        QCOMPARE(inserted, QString());
        // The order id is kept both in the preferences and in the controller, and the switch has
        // to clear both.
        AppStorage::preferences().setValue("current_order_id", "77");
        engine().setCurrentOrderId("77");
        ProductModel line = ProductModel::fromJson(FakeCatalogueBackOffice::product(1));
        line.cartQuantity = 2;
        line.cartItemId = -1;
        engine().cartItems()->append(line);
        engine()._recalcTotalsLocally();
        engine().setSplitPayments({{QStringLiteral("cash"), 1.0}});
        engine().setCollectedAmount(5);
        engine().setDiscountValue(10);
        // Puts a change for the same unsaved line, key -1, in the sync queue. Left there, it could
        // be sent for a cart that no longer exists.
        engine()._enqueueImmediateCartSync(PendingCartSyncOp{.lineKey = -1, .productId = 1, .quantity = 2});
        // Confirms that there is something to clear, so the zeros checked later come from the
        // switch.
        QVERIFY(engine().subtotal() > 0);

        awaitTask(engine().flushAndRefreshData());
        QCOMPARE(engine().cartItems()->size(), 0);
        QCOMPARE(engine().subtotal(), 0.0);
        QCOMPARE(engine().totalAmount(), 0.0);
        QCOMPARE(engine().cartCount(), 0);
        QCOMPARE(engine().collectedAmount(), 0.0);
        QCOMPARE(engine().discountValue(), 0.0);
        QVERIFY(engine().splitPayments().isEmpty());
        QVERIFY(engine().cartSync().queue().queued().isEmpty());
        QCOMPARE(engine().currentOrderId(), QString());
        QVERIFY(!AppStorage::preferences().contains("current_order_id"));
        QCOMPARE(sqliteTool(QStringLiteral("SELECT count(*) FROM cart_offline;")), QString("0"));
        // A sale kept offline is never dropped with the cart.
        QCOMPARE(sqliteTool(QStringLiteral("SELECT count(*) FROM offline_orders;")), QString("1"));
        // The start-up load ran again.
        QCOMPARE(m_office->requests(QStringLiteral("/pos/api/mobile/get_staff_tables")).size(), 1);
        QVERIFY(!engine().isLoading());
    }

    void choosingTheSelectedCategoryAgainDoesNothing() {
        seedLocal({1, 2, 3, 4});
        engine().selectCategory(2);
        QTRY_VERIFY(!engine().isLoading());
        // Category 1 + id % 3: ids 1 and 4.
        QCOMPARE(idsOf(*engine().products()), QList<qint64>({4, 1}));
        // Attached after the first load has finished, so any signal it records comes from the
        // second selection. The processEvents() call below gives a queued load time to start.
        QSignalSpy loading(&engine(), &OrderController::isLoadingChanged);
        engine().selectCategory(2);
        QCoreApplication::processEvents();
        QCOMPARE(loading.size(), 0);
    }
};

// Provides the QCoreApplication event loop that the network replies, timers and QTRY waits above
// depend on.
QTEST_GUILESS_MAIN(TestCatalogueLoading)
#include "test_catalogue_loading.moc"
