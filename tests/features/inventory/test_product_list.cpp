/*
 * Tests the product list from the back office's replies through the local database to the page a
 * manager sees: paging, filters, stock steps, deletes and the CSV export. A test usually calls
 * load(), which scripts the catalogue and waits for the controller to take it in, then acts on the
 * controller and checks the page model, the notices, the requests sent or the local table. Page
 * rows are read asynchronously, so checks on them often wait with QTRY, while page numbers and
 * count texts can be compared at once. Several tests hold replies or keep the database busy to fix
 * the order in which answers arrive.
 */
#include "core/database/database_helper.h"
#include "core/platform/database/sql_connection.h"
#include "core/platform/database/sql_database.h"
#include "core/platform/downloader/file_downloader.h"
#include "core/services/currency_service.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/product_list_rules.h"
#include "kit/notices.h"
#include "kit/task.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include "inventory_test_session.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using database_testing::awaitTask;
using inventory_testing::path;

namespace {

// The quantity is sent as text, not as a number. Tests that don't care about stock get 5.
Json product(qint64 id, const char *title, const char *quantity = "5") {
    Json json = FakeCatalogueBackOffice::product(id, QString::fromUtf8(title));
    json["quantity"] = quantity;
    return json;
}

// Keeps the order of the rows, so comparing with a list of ids checks the sorting as well as the
// content.
QList<qint64> pageIds(const InventoryController &controller) {
    QList<qint64> ids;
    for (const ProductPageModel::Row &row : controller.productPage()->rows())
        ids.append(row.productId);
    return ids;
}

// Reads the stored value without going through the controller, so a stale model cannot hide what
// the table holds.
QString sqliteToolQuantity(qint64 id) {
    return database_testing::sqliteTool(
        QStringLiteral("SELECT quantity FROM products WHERE id = %1;").arg(id));
}

// A catalogue in no order of id or date, whose texts tell the table's LIKE from a search in any case:
// non-ASCII capitals, LIKE's own wildcards, a SKU or none, statuses in any case.
QList<Json> unevenCatalogue() {
    // A missing SKU becomes a JSON null, which is a different input from an empty text.
    const auto make = [](qint64 id, const char *title, const char *titleAr, std::optional<const char *> sku,
                         qint64 category, const char *active) {
        Json json = FakeCatalogueBackOffice::product(id, QString::fromUtf8(title));
        json["title_ar"] = titleAr;
        json["sku_no"] = sku ? Json(*sku) : Json();
        json["category_id"] = category;
        json["is_active"] = active;
        return json;
    };
    return {make(9, "ÉCLAIR Royale", "إكلير", "PAT-9", 2, "YES"),
            make(2, "éclair nature", "إكلير", std::nullopt, 2, "no"),
            make(14, "Latte 50%", "لاتيه", "LAT_1", 1, "yes"),
            make(5, "Flat white", "فلات وايت", "lat-5", 1, ""),
            make(31, "Mint tea", "شاي بالنعناع", "TEA-31", 3, "Yes"),
            make(7, "Iced latte", "لاتيه مثلج", std::nullopt, 1, "yes")};
}

// Keeps the database worker busy for a moment, so the reads asked for meanwhile are all still
// travelling when the next one is asked for.
QCoro::Task<void> busyDatabase() {
    // The database is awaited here, before the sleeping job is passed to run(). A caller should
    // start this before the reads it wants delayed, keep the task, and await it later.
    SqlDatabase *database = awaitTask(DatabaseHelper::instance().database());
    return database->run([](SqlConnection &) { QThread::msleep(100); });
}

// Needs at least one notice shown since the last reset, because back() has no answer for an empty
// list.
const kit::Notice &lastNotice() {
    return kit::Notices::instance().shown().back();
}

} // namespace

class TestProductList : public QObject {
    Q_OBJECT

    std::unique_ptr<inventory_testing::InventorySession> m_session;
    // Points into m_session and must not be used after cleanup() has reset it.
    FakeBackOffice *m_office = nullptr;
    std::unique_ptr<InventoryController> m_controller;
    std::unique_ptr<QTemporaryDir> m_downloads;
    // Paths handed to the opener that init() installs, in order. An empty list means that no
    // export got as far as opening a file.
    QStringList m_opened;

    // The three replies are scripted before the load starts, since it asks for all of them.
    // Category 1 is called Latte drinks on purpose: a search for "lat" that looked into category
    // names would give itself away.
    void load(const QList<Json> &products) {
        Json list = Json::array();
        for (const Json &item : products)
            list.push_back(item);
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", list}}));
        m_office->script("GET", path("categoryAjax"),
                         Reply::json(Json{{"categories",
                                           {Json{{"id", 1}, {"name", "Latte drinks"}},
                                            Json{{"id", 2}, {"name", "Teas"}}}}}));
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
        awaitTask(m_controller->loadAllInventoryData());
    }

    // Ids run from 1 to count and the titles are all alike, so the id alone tells a row's place:
    // with ten rows a page, page 3 starts at id 21.
    QList<Json> many(int count) {
        QList<Json> products;
        for (int id = 1; id <= count; ++id)
            products.append(product(id, "Item"));
        return products;
    }

    // The quantity the page shows for the product.
    qint64 quantityOf(qint64 id) const {
        for (const ProductModel &shown : m_controller->paginatedProducts())
            if (shown.id == id)
                return shown.quantity.value_or(QString()).toLongLong();
        return -1;
    }

    // Returns a copy of the row as it is now. The row counts within the current page, so the page
    // must have been read before this is called.
    ProductModel shown(int row) const { return m_controller->paginatedProducts().at(row); }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<inventory_testing::InventorySession>();
        m_office = m_session->office.get();
        m_controller = std::make_unique<InventoryController>();
        m_downloads = std::make_unique<QTemporaryDir>();
        // Exports go into a temporary folder of this test's own, so counting the files in it is
        // reliable.
        qputenv("VALDRIN_DOWNLOADS_DIR", m_downloads->path().toUtf8());
        m_opened.clear();
        // Stands in for the desktop: it notes the path and reports success, so no real program
        // starts. A test that needs a failed opening replaces it.
        FileDownloader::setOpener([this](const QString &opened) {
            m_opened.append(opened);
            return true;
        });
        kit::Notices::instance().reset();
    }

    void cleanup() {
        // The opener set in init() captures this object, and some tests install another, so it is
        // taken out before the rest is torn down.
        FileDownloader::setOpener({});
        m_controller.reset();
        m_session.reset();
    }

    void theLastPageOf37() {
        // At ten rows a page, 37 products make three full pages and a fourth with 7 rows, ids 31
        // to 37.
        load(many(37));
        QCOMPARE(m_controller->filteredProductCount(), 37);
        m_controller->goToNextPage();
        m_controller->goToNextPage();
        m_controller->goToNextPage();
        QCOMPARE(m_controller->currentPage(), 4);
        QVERIFY(!m_controller->canGoToNextPage());
        // A step past the last page changes nothing; the page stays at 4.
        m_controller->goToNextPage();
        QCOMPARE(m_controller->currentPage(), 4);
        QCOMPARE(m_controller->productCountText(), QStringLiteral("Showing 31-37 of 37 products"));
        QCOMPARE(m_controller->productPageText(), QStringLiteral("Page 4 of 4"));
        QCOMPARE(m_controller->productPageTextShort(), QStringLiteral("Page 4 / 4"));
        QTRY_COMPARE(pageIds(*m_controller), QList<qint64>({31, 32, 33, 34, 35, 36, 37}));
        QCOMPARE(m_controller->paginatedProducts().size(), 7);

        // Page 4 would not exist with 50 rows a page, as all 37 fit on the first. The page number
        // and the count text change at once, while the rows follow when the table has been read.
        m_controller->chooseRowsPerPage(50);
        QCOMPARE(m_controller->currentPage(), 1);
        QCOMPARE(m_controller->productCountText(), QStringLiteral("Showing 1-37 of 37 products"));
        QTRY_COMPARE(m_controller->productPage()->rowCount(), 37);
    }

    void everyFilterGoesBackToPageOne_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("search") << 0;
        QTest::newRow("category") << 1;
        QTest::newRow("status") << 2;
        QTest::newRow("page size") << 3;
    }
    void everyFilterGoesBackToPageOne() {
        QFETCH(int, change);
        load(many(30));
        // Starts away from page 1, otherwise the return to it would prove nothing. value(0) gives
        // 0 for an empty page, so the wait can go on while no rows are there.
        m_controller->setCurrentPage(3);
        QTRY_COMPARE(pageIds(*m_controller).value(0), 21);
        // Attached only after page 3 has arrived, so the resets counted are those of the change
        // under test.
        QSignalSpy pages(m_controller->productPage(), &QAbstractItemModel::modelReset);
        if (change == 0)
            m_controller->searchProducts(QStringLiteral("item"));
        else if (change == 1)
            m_controller->filterProductsByCategory(2);
        else if (change == 2)
            m_controller->filterProductsByStatus(QStringLiteral("Active"));
        else
            m_controller->chooseRowsPerPage(25);
        QCOMPARE(m_controller->currentPage(), 1);
        // One change of the inputs, one new page.
        QTRY_COMPARE(pages.size(), 1);
        // The QTRY above passes at the first reset. The pause gives an unwanted second one time to
        // show up before the count is compared again.
        QTest::qWait(50);
        QCOMPARE(pages.size(), 1);
    }

    void theSearchFindsSkusNotCategoryNames() {
        // Mocha matches " lat " only by its SKU, LAT-2. Tea matches only by the name of its
        // category, Latte drinks, and so must stay out.
        Json mocha = product(1, "Mocha");
        mocha["sku_no"] = "LAT-2";
        Json tea = product(2, "Tea");
        tea["category_id"] = 1;
        Json idle = product(3, "Idle");
        // An empty status counts as inactive, so this is the one product the Inactive filter below
        // finds.
        idle["is_active"] = "";
        load({mocha, tea, idle});
        m_controller->searchProducts(QStringLiteral(" lat "));
        QTRY_COMPARE(pageIds(*m_controller), QList<qint64>({1}));
        // The filters add up, so the search has to be cleared first. With "lat" still set, Idle
        // would not pass.
        m_controller->searchProducts(QString());
        m_controller->filterProductsByStatus(QStringLiteral("Inactive"));
        QTRY_COMPARE(pageIds(*m_controller), QList<qint64>({3}));
    }

    void theRowsShowTheirCategories() {
        Json known = product(1, "Tea");
        known["category_id"] = 2;
        Json unknown = product(2, "Cake");
        // No category 9 is scripted, so the row falls back to the name General.
        unknown["category_id"] = 9;
        load({known, unknown});
        const auto rows = m_controller->productPage()->rows();
        QCOMPARE(rows.at(0).categoryName, QStringLiteral("Teas"));
        QCOMPARE(rows.at(1).categoryName, QStringLiteral("General"));
        // Two categories are scripted; the third choice is one the controller adds itself.
        QCOMPARE(m_controller->productCategoryChoices().size(), 3);
    }

    // Each case on the real table against the rules the list used to apply in memory, in list order.
    void theTableFiltersAsTheListRulesDo_data() {
        // Category 0 and status All leave those two filters open. For "all three", the search
        // "lat" matches products 14, 5 and 7, all in category 1; product 5 has an empty status and
        // drops out, which leaves 14 and 7.
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("status");
        QTest::newRow("everything") << QString() << 0 << QStringLiteral("All");
        QTest::newRow("a capital beyond ASCII") << QStringLiteral("éclair") << 0 << QStringLiteral("All");
        QTest::newRow("written in capitals") << QStringLiteral(" ÉCLAIR ") << 0 << QStringLiteral("All");
        QTest::newRow("a SKU in any case") << QStringLiteral("lat") << 0 << QStringLiteral("All");
        QTest::newRow("LIKE's percent") << QStringLiteral("50%") << 0 << QStringLiteral("All");
        QTest::newRow("LIKE's underscore") << QStringLiteral("t_1") << 0 << QStringLiteral("All");
        QTest::newRow("Arabic") << QStringLiteral("لاتيه") << 0 << QStringLiteral("All");
        QTest::newRow("a category") << QString() << 2 << QStringLiteral("All");
        QTest::newRow("active in any case") << QString() << 0 << QStringLiteral("Active");
        QTest::newRow("inactive, empty included") << QString() << 0 << QStringLiteral("Inactive");
        QTest::newRow("all three") << QStringLiteral("lat") << 1 << QStringLiteral("Active");
        QTest::newRow("nothing passes") << QStringLiteral("croissant") << 0 << QStringLiteral("All");
    }
    void theTableFiltersAsTheListRulesDo() {
        QFETCH(QString, search);
        QFETCH(int, category);
        QFETCH(QString, status);
        const QList<Json> catalogue = unevenCatalogue();
        QList<ProductModel> inMemory;
        for (const Json &json : catalogue)
            inMemory.append(ProductModel::fromJson(json));
        QList<qint64> expected;
        // filteredRows() gives positions in the list it was passed, not product ids, so each one
        // is turned into an id here. The order is kept, because the page has to match it too.
        for (const int row : product_list::filteredRows(inMemory, search, category, status))
            expected.append(inMemory.at(row).id);

        load(catalogue);
        // With 50 rows a page all matches stand on one page, so pageIds() gives the whole result
        // and not a slice of it.
        m_controller->chooseRowsPerPage(50);
        m_controller->searchProducts(search);
        m_controller->filterProductsByCategory(category);
        m_controller->filterProductsByStatus(status);
        // Three filter calls in a row can each start a read, so the wait lasts until the page
        // shows the result of all three together.
        QTRY_COMPARE(pageIds(*m_controller), expected);
        QCOMPARE(m_controller->filteredProductCount(), int(expected.size()));
    }

    // A search answered after the list changed is dropped: the page never shows the old list's rows.
    void aSearchOfAReplacedListIsDropped() {
        load({product(1, "Latte"), product(2, "Tea"), product(3, "Mint Tea")});
        QSignalSpy pages(m_controller->productPage(), &QAbstractItemModel::modelReset);
        // The worker is made busy before the search is asked for. The search then has to wait
        // behind it and is still unanswered when the list is replaced.
        auto busy = busyDatabase();
        m_controller->searchProducts(QStringLiteral("tea"));
        // On the old list "tea" gives 2 and 3. The new list holds 3 and 1, of which only 3
        // matches, so a 2 on the page would betray the old answer.
        awaitTask(m_controller->showProducts({3, 1}));
        awaitTask(std::move(busy));
        QCOMPARE(pageIds(*m_controller), QList<qint64>({3}));
        QCOMPARE(m_controller->filteredProductCount(), 1);
        // Leaves time for the old search's answer to do harm. A single reset shows that it never
        // reached the page.
        QTest::qWait(50);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pageIds(*m_controller), QList<qint64>({3}));
    }

    // The page turned twice before the first is read shows the second, and only it.
    void aPageOvertakenBeforeItIsReadIsDropped() {
        load(many(30));
        QSignalSpy pages(m_controller->productPage(), &QAbstractItemModel::modelReset);
        // Holds up the read of page 2 until page 3 has been asked for as well. The one reset
        // counted at the end must be page 3's, which starts at id 21.
        auto busy = busyDatabase();
        m_controller->goToNextPage();
        m_controller->goToNextPage();
        awaitTask(std::move(busy));
        QTRY_COMPARE(pageIds(*m_controller).value(0), 21);
        QTest::qWait(50);
        QCOMPARE(pages.size(), 1);
    }

    // The list holds ids; a product whose row left the local table leaves the page too.
    void anIdWithoutARowIsLeftOut() {
        load({product(1, "Latte"), product(2, "Tea")});
        // Id 99 has no row in the table. It vanishes from the page and from the count, which says
        // 2, while the others keep the order of the list and not that of their ids.
        awaitTask(m_controller->showProducts({2, 99, 1}));
        QCOMPARE(pageIds(*m_controller), QList<qint64>({2, 1}));
        QCOMPARE(m_controller->productCountText(), QStringLiteral("Showing 1-2 of 2 products"));
    }

    void aStockStepSendsTheNewQuantity() {
        load({product(41, "Latte", "5")});
        m_office->script("POST", path("update-product-stock"), Reply::json(Json{{"status", true}}));
        QSignalSpy changed(m_controller->productPage(), &QAbstractItemModel::dataChanged);
        // The second argument is a step, but the request carries the resulting quantity: 5 and -1
        // send 4.
        awaitTask(m_controller->updateProductStock(shown(0), -1));
        QCOMPARE(m_office->lastRequest(path("update-product-stock"))->json(),
                 std::optional<Json>(Json{{"product_id", 41}, {"quantity", 4}}));
        QCOMPARE(quantityOf(41), 4);
        // The controller's product list and the page model are checked apart, as the screen may
        // read either. The model must also announce the change through dataChanged, or a view
        // would keep the old number.
        QCOMPARE(m_controller->productPage()->rows().at(0).quantity, 4);
        QVERIFY(changed.size() >= 1);
        // A step that succeeds is silent; only trouble brings a notice.
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void twoQuickStepsCountFromWhatIsShown() {
        load({product(41, "Latte", "5")});
        // Both answers are held, so the second step is taken before the back office has confirmed
        // the first.
        m_office->script("POST", path("update-product-stock"), Reply::json(Json{{"status", true}}).held());
        m_controller->stepProductStock(41, 1);
        m_controller->stepProductStock(41, 1);
        // Each step starts from the number on the page, which changes before any answer: 5 becomes
        // 6, then 7. Counting from the last confirmed quantity would send 6 twice.
        QCOMPARE(quantityOf(41), 7);
        QTRY_COMPARE(m_office->heldCount(), 2);
        m_office->releaseAll();
        QTRY_COMPARE(m_office->requests(path("update-product-stock")).size(), 2);
        const auto sent = m_office->requests(path("update-product-stock"));
        QCOMPARE(sent.at(0).json()->at("quantity"), 6);
        QCOMPARE(sent.at(1).json()->at("quantity"), 7);
    }

    void aRefusedStepPutsTheQuantityBack() {
        load({product(41, "Latte", "5")});
        m_office->script("POST", path("update-product-stock"), Reply::status(500));
        // The page goes to 6 ahead of the answer, and the 500 takes it back to 5. The list, the
        // page model and the local table are each checked, since all three must agree again.
        awaitTask(m_controller->updateProductStock(shown(0), 1));
        QCOMPARE(quantityOf(41), 5);
        QCOMPARE(m_controller->productPage()->rows().at(0).quantity, 5);
        QCOMPARE(lastNotice().title, QStringLiteral("Error"));
        QCOMPARE(lastNotice().message, QStringLiteral("Failed to update stock"));
        QCOMPARE(lastNotice().background, QColor(0xD3, 0x2F, 0x2F));
        auto reading = DatabaseHelper::instance().getAllProducts();
        const SqlRows local = awaitTask(std::move(reading));
        QCOMPARE(local.size(), size_t(1));
        const SqlValue &stored = local.front().at("quantity");
        // SQLite may hand the value back as text or as a number. dump() gives a plain 5 for a
        // number but would put quotes around a text, so a text is taken as it is.
        QCOMPARE(stored.is_string() ? stored.get<std::string>() : stored.dump(), std::string("5"));
    }

    // The back office takes the step, then the connection closes unanswered: sent once, the manager
    // hears the result is not known, and the list read again shows what the back office holds.
    void aStepWhoseAnswerIsLostIsSentOnceAndReadAgain() {
        load({product(41, "Latte", "5")});
        // Plays the back office's own stock, written by the POST handler and read by the GET
        // handler. It is shared because the office keeps both handlers after this function has
        // returned.
        auto quantity = std::make_shared<QByteArray>("5");
        m_office->respond("POST", path("update-product-stock"),
                          [quantity](const FakeBackOffice::Request &request) {
                              *quantity = QByteArray::number(request.json()->at("quantity").get<qint64>());
                              // The new quantity is already stored above when the connection
                              // drops, so the step has taken effect although the controller gets
                              // no answer.
                              return Reply::dropped();
                          });
        m_office->respond("GET", path("productAjax"), [quantity](const FakeBackOffice::Request &) {
            return Reply::json(Json{{"products", {product(41, "Latte", quantity->constData())}}});
        });
        awaitTask(m_controller->updateProductStock(shown(0), 1));
        QCOMPARE(m_office->requests(path("update-product-stock")).size(), 1);
        QCOMPARE(lastNotice().title, QStringLiteral("Result Not Known"));
        // One list request comes from load(), the second from the controller reading the list
        // again after the lost answer.
        QCOMPARE(m_office->requests(path("productAjax")).size(), 2);
        QCOMPARE(m_controller->productIds().size(), 1);
        QCOMPARE(quantityOf(41), 6);
        // The 6 must reach the local table too, not only the page.
        QCOMPARE(sqliteToolQuantity(41), QStringLiteral("6"));
    }

    void aLateRefusalLeavesALaterStepAlone() {
        load({product(41, "Latte", "5")});
        // The replies are used in turn: the first step gets the held refusal, the second gets the
        // success.
        m_office->enqueue("POST", path("update-product-stock"), Reply::status(500).held());
        m_office->enqueue("POST", path("update-product-stock"), Reply::json(Json{{"status", true}}));
        auto first = m_controller->updateProductStock(shown(0), 1);
        // The first request must have taken the refusal before the second is sent, or the two
        // answers could be swapped.
        QTRY_COMPARE(m_office->heldCount(), 1);
        // shown(0) already holds 6 here, so this step makes 7. When the refusal of the first step
        // comes in afterwards, putting back its 5 would wipe out this newer step.
        awaitTask(m_controller->updateProductStock(shown(0), 1));
        m_office->releaseAll();
        awaitTask(std::move(first));
        QCOMPARE(quantityOf(41), 7);
    }

    void aDeleteFallsBackAndRemovesTheRow() {
        load({product(7, "Mint Tea"), product(8, "Latte")});
        QCOMPARE(m_controller->deleteQuestion(7),
                 QStringLiteral("Are you sure you want to delete \"Mint Tea\"?"));
        // The DELETE request is refused, so the controller tries the POST route, and that success
        // is enough for the product to go. One product is left on the page and in the local table.
        m_office->script("DELETE", path("product/delete"), Reply::status(500));
        m_office->script("POST", path("delete-product"), Reply::json(Json{{"status", true}}));
        awaitTask(m_controller->deleteProduct(shown(0)));
        QCOMPARE(pageIds(*m_controller), QList<qint64>({8}));
        QCOMPARE(lastNotice().title, QStringLiteral("Success"));
        QCOMPARE(lastNotice().message, QStringLiteral("Product deleted"));
        QCOMPARE(lastNotice().background, QColor(0xF5, 0x7C, 0x00));
        QVERIFY(!m_controller->isLoading());
        auto reading = DatabaseHelper::instance().getAllProducts();
        const SqlRows local = awaitTask(std::move(reading));
        QCOMPARE(local.size(), size_t(1));
    }

    void aRefusedDeleteKeepsTheRowAndSaysSo() {
        load({product(7, "Mint Tea")});
        // With both routes refused nothing may be removed. The loading flag has to be cleared on
        // this path as well, or the screen would stay busy.
        m_office->script("DELETE", path("product/delete"), Reply::status(500));
        m_office->script("POST", path("delete-product"), Reply::status(500));
        awaitTask(m_controller->deleteProduct(shown(0)));
        QCOMPARE(pageIds(*m_controller), QList<qint64>({7}));
        QCOMPARE(lastNotice().title, QStringLiteral("Error"));
        QCOMPARE(lastNotice().message, QStringLiteral("Failed to delete product"));
        QVERIFY(!m_controller->isLoading());
    }

    void deletingTheLastPagesOnlyRowStepsBack() {
        load(many(11));
        m_controller->goToNextPage();
        // The page must have been read before shown(0) is used below, so that it means product 11
        // and not the first row of page 1.
        QTRY_COMPARE(pageIds(*m_controller), QList<qint64>({11}));
        m_office->script("DELETE", path("product/delete"), Reply::json(Json{{"status", true}}));
        awaitTask(m_controller->deleteProduct(shown(0)));
        // Ten products are left, which is one full page. Page 2 no longer exists, so the
        // controller steps back and shows those ten.
        QCOMPARE(m_controller->currentPage(), 1);
        QCOMPARE(m_controller->productPage()->rowCount(), 10);
    }

    void theExportWritesTheFilteredList() {
        // The currency code goes into the header of the price column, so it is fixed before the
        // export and reset at the end for the tests that follow.
        awaitTask(CurrencyService::applyCurrency(Json("QAR")));
        load({product(1, "Latte"), product(2, "Tea")});
        m_controller->searchProducts(QStringLiteral("tea"));
        // The export takes the filtered list as it stands, so the search must have been answered
        // first.
        QTRY_COMPARE(m_controller->filteredProductCount(), 1);
        awaitTask(m_controller->exportProductList());
        QCOMPARE(m_opened.size(), 1);
        // The name carries eight digits and six digits that differ from run to run, so only its
        // pattern can be checked.
        static const QRegularExpression name(QStringLiteral("^products_export_\\d{8}_\\d{6}\\.csv$"));
        QVERIFY2(name.match(QFileInfo(m_opened.front()).fileName()).hasMatch(), qPrintable(m_opened.front()));
        QFile written(m_opened.front());
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        // The header, one product and the empty piece after the final line break make three parts.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QByteArray("ID,SKU,Title (EN),Title (AR),Price (QAR),Quantity,Status,Type"));
        QVERIFY(lines.at(1).startsWith("\"2\","));
        QCOMPARE(lastNotice().title, QStringLiteral("Export Successful"));
        QCOMPARE(lastNotice().message, QFileInfo(m_opened.front()).fileName() +
                                           QStringLiteral(" is saved in ") +
                                           QDir::toNativeSeparators(m_downloads->path()) + ".");
        QCOMPARE(lastNotice().background, QColor(76, 175, 80));
        awaitTask(CurrencyService::resetCurrency());
    }

    void aFilterMatchingNothingExportsAll() {
        load({product(1, "Latte"), product(2, "Tea")});
        m_controller->searchProducts(QStringLiteral("nothing like it"));
        QTRY_COMPARE(m_controller->filteredProductCount(), 0);
        awaitTask(m_controller->exportProductList());
        // value(0) gives an empty path if nothing was opened. The test then fails at open()
        // instead of reading past the end of the list.
        QFile written(m_opened.value(0));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A header and both products end in three line breaks. A filter that finds nothing is
        // dropped for the export, in contrast to the empty catalogue in the next test, which
        // writes no file.
        QCOMPARE(written.readAll().count('\n'), 3);
    }

    void noProductsNoFile() {
        load({});
        awaitTask(m_controller->exportProductList());
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(lastNotice().title, QStringLiteral("Export"));
        QCOMPARE(lastNotice().message, QStringLiteral("No products to export"));
    }

    // Saved whole with nothing here to open it: the one green notice says where it is.
    void aListNothingOpensIsSavedAndSaysWhere() {
        load({product(1, "Latte")});
        // Replaces the opener from init() with one that refuses, so m_opened stays empty and the
        // file name has to be read from the folder instead.
        FileDownloader::setOpener([](const QString &) { return false; });
        awaitTask(m_controller->exportProductList());
        // The failed opening must not add a notice of its own; it is told in the last sentence of
        // the success message.
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        const QStringList files = QDir(m_downloads->path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(lastNotice().title, QStringLiteral("Export Successful"));
        QCOMPARE(lastNotice().message, files.first() + QStringLiteral(" is saved in ") +
                                           QDir::toNativeSeparators(m_downloads->path()) +
                                           QStringLiteral(". No program here opens .csv files."));
        QCOMPARE(lastNotice().background, QColor(76, 175, 80));
    }

    void noDownloadsFolderSaysWhy() {
        load({product(1, "Latte")});
        const QString folder = m_downloads->filePath(QStringLiteral("missing/deeper"));
        // Set after the controller was made, so the export has to look the folder up when it runs.
        qputenv("VALDRIN_DOWNLOADS_DIR", folder.toUtf8());
        // A plain file now has the name that the parent folder would need, so the path below it
        // cannot be created, whatever rights the user has.
        QFile blocker(m_downloads->filePath(QStringLiteral("missing")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        awaitTask(m_controller->exportProductList());
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(lastNotice().title, QStringLiteral("Error"));
        // The message begins with the name of the file, which changes with each run, so only its
        // end is compared.
        QVERIFY2(lastNotice().message.endsWith(QStringLiteral(" could not be saved in ") +
                                               QDir::toNativeSeparators(folder) +
                                               QStringLiteral(": the folder cannot be made.")),
                 qPrintable(lastNotice().message));
        QCOMPARE(lastNotice().background, QColor(244, 67, 54));
    }
};

QTEST_MAIN(TestProductList)
#include "test_product_list.moc"
