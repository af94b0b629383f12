/*
 * Exercises an order repository against a scripted back office and a local SQLite database,
 * checking what is requested, returned, stored and logged. Helper functions build the JSON
 * replies, seed local rows and reduce results to ids or text that compare easily. A test first
 * seeds rows or scripts replies, then runs a repository task to its end, then looks at the answer,
 * the recorded requests and the tables. Storage, currency, database and session are renewed before
 * each test run, so no test can lean on what another left behind. Where rows may be written after
 * the answer is given, the check retries instead of looking once.
 */
#include "core/database/database_test_support.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/currency_service.h"
#include "core/services/permission_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/models/scanned_code.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/registry.h"
#include "order_repository_session.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QtTest>

#include <atomic>
#include <memory>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using database_testing::awaitTask;
using database_testing::sqliteTool;

namespace {

// Replies and recorded requests are both looked up by these paths, so each must equal, letter for
// letter, the path the repository asks for.
const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");
const QString sourcesPath = QStringLiteral("/pos/api/mobile/peyment-sources");
const QString staffPath = QStringLiteral("/pos/api/mobile/get_staff_tables");

// Product `id`, newer the higher its id, so the local table's order (newest first) is by id, descending.
Json productJson(int id, const QString &title = {}) {
    // Several tests count on these derived values. The category is 1 + id % 3, so product 4 is in
    // category 2 and product 5 in category 3. The minute is padded to four digits, "0007" for
    // product 7, so that comparing dates as text gives the order of the ids: unpadded, "10" would
    // sort before "9".
    return Json{
        {"id", id},
        {"title", (title.isEmpty() ? QStringLiteral("Product %1").arg(id) : title).toStdString()},
        {"title_ar", "منتج"},
        {"category_id", 1 + id % 3},
        {"price", "1.500"},
        {"quantity", id % 4},
        {"created_date",
         QStringLiteral("2024-01-01 00:%1:00").arg(id, 4, 10, QLatin1Char('0')).toStdString()},
        {"addons", Json::array({Json{
                       {"addons_id", 3}, {"addons_name", "Milk"}, {"addons_amount", "0.100"}, {"min", 0}}})},
        {"variations",
         Json::array({Json{{"variation_id", id * 10}, {"price", 2}, {"stock_status", "in_stock"}}})},
        {"product_type", "variation"}};
}

// Builds the list from the highest id down, as the local table lists its rows. productList(1, 3)
// gives 3, 2, 1, so index 1 is product 2. A `from` above `to` gives an empty list.
Json productList(int from, int to) {
    Json list = Json::array();
    for (int id = to; id >= from; --id)
        list.push_back(productJson(id));
    return list;
}

// `nextPage` is a Json value so that a caller can pass either a link or null. The current page
// stays 1 whatever page was asked for, so a test has to tell pages apart by the request's query.
Json page(const Json &products, const Json &nextPage) {
    return Json{{"products", products},
                {"pagination", Json{{"current_page", 1}, {"next_page_url", nextPage}}}};
}

// Keeps the order of the requests and any repeats, so comparing the result with a list also checks
// how many requests were sent and in which order.
QStringList queriesOf(const QList<FakeBackOffice::Request> &requests) {
    QStringList queries;
    for (const auto &request : requests)
        queries.append(request.query.query());
    return queries;
}

// Order is kept, so a comparison of ids checks the sorting as well as which products came back.
QList<qint64> idsOf(const QList<ProductModel> &products) {
    QList<qint64> ids;
    for (const ProductModel &product : products)
        ids.append(product.id);
    return ids;
}

// `from` to `to`, both included, in either direction.
QList<qint64> idRange(qint64 from, qint64 to) {
    // The loop stops one step past `to`, which is what includes `to` itself: idRange(25, 6) counts
    // down through 20 ids, and equal ends give a single id.
    QList<qint64> ids;
    const qint64 step = from <= to ? 1 : -1;
    for (qint64 id = from; id != to + step; id += step)
        ids.append(id);
    return ids;
}

// Two products compare equal here when toMap gives the same columns for both. Fields that toMap
// leaves out go unnoticed, so a test that cares about them has to compare them itself.
QStringList rowsOf(const QList<ProductModel> &products) {
    QStringList rows;
    for (const ProductModel &product : products)
        rows.append(QString::fromStdString(product.toMap().dump()));
    return rows;
}

// Goes straight to the database helper, without a request or the repository, and returns once the
// insert has ended. The rows pass through fromJson and toMap, so they have the columns the model
// itself would write.
void seedProducts(int from, int to) {
    SqlRows rows;
    for (int id = from; id <= to; ++id)
        rows.push_back(ProductModel::fromJson(productJson(id)).toMap());
    awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
}

// Both arguments become part of the SQL text as they are, so they must be literals written in the
// test. The two-argument arg() fills both places in one pass, so a percent sign in the condition
// is not taken for a placeholder. Output that is not a number counts as 0.
int rowCount(const QString &table, const QString &where = {}) {
    return sqliteTool(QStringLiteral("SELECT count(*) FROM %1%2;")
                          .arg(table, where.isEmpty() ? QString() : " WHERE " + where))
        .toInt();
}

// `status` is Json so that a test can send 200 or "200". The ids mix a number and a text on
// purpose, and the second payment mode has no Arabic name, so reading this reply also covers those
// forms.
Json sourcesReply(const Json &status) {
    return Json{
        {"status", status},
        {"data", Json{{"orderspaymode", Json::array({Json{{"id", 1}, {"name", "Cash"}, {"name_ar", "نقد"}},
                                                     Json{{"id", "2"}, {"name", "Card"}}})},
                      {"ordersource",
                       Json::array({Json{{"id", 5}, {"name", "Dine in"}, {"sources_type", "POS"}}})}}}};
}

// The values vary in form: one option is a number and the other a text, and the table's id is 7.0.
// Staff are listed with zaid before amal, so a sorted result can be told from one in the order
// sent.
Json staffReply(const Json &options = nullptr) {
    Json reply{
        {"pos_staff_option", 1},
        {"pos_table_option", "0"},
        {"staff",
         Json::array({Json{{"id", 2}, {"username", "zaid"}}, Json{{"id", 1}, {"username", "amal"}}})},
        {"tables", Json::array({Json{
                       {"restaurant_tables_id", 7.0}, {"table_number", "12"}, {"table_type", "indoor"}}})}};
    // With no options given the key is left out altogether, rather than sent as null.
    if (!options.is_null())
        reply["get_options"] = options;
    return reply;
}

// The scanner's rule: a product carries a code as its barcode, SKU or item code, or as a variation's
// barcode or SKU.
bool carries(const ProductModel &product, const QString &normalisedCode) {
    // `normalisedCode` must already have gone through scanned_code::comparable, while the
    // product's own fields are passed as they are. The order of the checks does not affect the
    // answer, since one match is enough.
    for (const GarmentVariationModel &variation : product.variations)
        if (scanned_code::matches(variation.barcode, normalisedCode) ||
            scanned_code::matches(variation.sku, normalisedCode))
            return true;
    return scanned_code::matches(product.barcode_item, normalisedCode) ||
           scanned_code::matches(product.sku_no, normalisedCode) ||
           scanned_code::matches(product.item_code, normalisedCode);
}

// Products 1 to 12, newest the highest, five of them with codes of their own.
void seedCodedProducts() {
    // Products 1 and 6 both answer to 12345, one through leading zeros and one through a leading
    // space, so a search has to choose between them by age. The remaining codes try letter case, a
    // letter beyond ASCII, a quote inside a SKU and a code made of zeros alone.
    SqlRows rows;
    for (int id = 1; id <= 12; ++id) {
        Json product = productJson(id);
        if (id == 1)
            product["barcode_item"] = "0012345";
        if (id == 2)
            product["sku_no"] = "ABC-9";
        if (id == 3)
            product["item_code"] = "ÄB-7";
        // Replaces the variation that productJson gave, so product 4 has a single variation, and
        // its codes are found there rather than on the product.
        if (id == 4)
            product["variations"] = Json::array({Json{{"variation_id", 41},
                                                      {"sku", "Q\"1"},
                                                      {"barcode", "V-77"},
                                                      {"price", 2},
                                                      {"stock_status", "in_stock"}}});
        if (id == 5)
            product["barcode_item"] = "000";
        if (id == 6)
            product["barcode_item"] = " 12345";
        rows.push_back(ProductModel::fromJson(product).toMap());
    }
    awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data supplies its
// rows. The session base provides the fake office and the repository, m_office and m_repository,
// that the tests use.
class TestOrderRepository : public QObject, protected OrderRepositorySession {
    Q_OBJECT

    template <typename T> T run(QCoro::Task<T> task) { return awaitTask(std::move(task)); }

private slots:
    // Runs once, ahead of the first init, so the vault in memory is in place before any session
    // starts.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Runs before each test, and again before each data row. The session is started last so that
    // it begins with cleared storage, a reset currency and a reset database.
    void init() {
        AppStorage::box().clearExcept();
        awaitTask(CurrencyService::resetCurrency());
        database_testing::resetDatabase();
        startSession();
    }

    // Qt Test calls this after a failed check too, although such a check leaves the test function
    // early, so the session is ended either way.
    void cleanup() { endSession(); }

    // An `expected` of 0 means that no product is found. `mostBuilt` is the highest number of
    // products that may be handed to the predicate, which shows whether the search narrowed the
    // rows down before building models.
    void aCodeFindsTheProductALookThroughEveryRowFinds_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<int>("mostBuilt");
        QTest::newRow("two carry it: the newer") << "12345" << qint64(6) << 1;
        QTest::newRow("leading zeros in the code") << "0012345" << qint64(6) << 1;
        QTest::newRow("another case") << "abc-9" << qint64(2) << 1;
        QTest::newRow("another case beyond ASCII") << "äb-7" << qint64(3) << 1;
        QTest::newRow("a variation's SKU with a quote") << "q\"1" << qint64(4) << 1;
        QTest::newRow("a variation's barcode") << "v-77" << qint64(4) << 1;
        // For a code of zeros the whole table of 12 may be built. Product 5 has "000" and is found
        // by "000", but not by "0" in the next row.
        QTest::newRow("zeros as written") << "000" << qint64(5) << 12;
        QTest::newRow("zeros match only zeros as written") << "0" << qint64(0) << 12;
        // "1234" begins the codes of products 1 and 6 once their zeros and space are set aside, so
        // up to two candidates may be built, and the predicate has to turn both down.
        QTest::newRow("a prefix only") << "1234" << qint64(0) << 2;
        QTest::newRow("nobody's") << "777" << qint64(0) << 0;
    }
    // Works out the answer the slow way, over each cached product, and requires the repository's
    // search to agree with it while building no more models than the row allows.
    void aCodeFindsTheProductALookThroughEveryRowFinds() {
        QFETCH(QString, code);
        QFETCH(qint64, expected);
        QFETCH(int, mostBuilt);
        seedCodedProducts();
        const QString normalised = scanned_code::comparable(code);
        // The list is newest first and the value is set once, so the newest carrier is kept: for
        // 12345 that is product 6, not product 1.
        std::optional<ProductModel> throughEveryRow;
        for (const ProductModel &product : run(m_repository->getCachedProducts(std::nullopt, std::nullopt)))
            if (!throughEveryRow && carries(product, normalised))
                throughEveryRow = product;
        // The predicate shares ownership of the counter, so the counter lasts as long as any copy
        // of the predicate. Being atomic, it stays correct if products are checked on another
        // thread.
        auto built = std::make_shared<std::atomic_int>(0);
        const std::optional<ProductModel> found = run(m_repository->findCachedProductWithCode(
            normalised, [normalised, built](const ProductModel &product) {
                ++*built;
                return carries(product, normalised);
            }));
        QCOMPARE(found, throughEveryRow);
        // The slow search and the predicate both rely on carries, so they could agree on a wrong
        // product. The fixed id guards against that.
        QCOMPARE(found ? found->id : 0, expected);
        QVERIFY2(*built <= mostBuilt, qPrintable(QString::number(int(*built))));
    }

    // Asks for page 3 and checks the answer, the rows written afterwards and the requests sent
    // ahead. The link in each reply says page=4, yet the expected queries go on to page=6, so the
    // page number is counted up from the request and not taken from the link.
    void aPageWithANextPage() {
        m_office->script("GET", productsPath,
                         Reply::json(page(productList(41, 60), "https://bo.test/x?page=4")));
        const auto products = run(m_repository->fetchProducts(std::nullopt, 3));
        QCOMPARE(products.size(), 20);
        QVERIFY(m_repository->hasMore());
        QVERIFY(!m_repository->usedCacheFallback());
        // The page is answered before its rows are written; the write ends on its own.
        QTRY_COMPARE(rowCount("products"), 20);
        // Each page that follows is asked for as soon as the one before said so, ahead of the caller
        // (every answer here names a next page), up to three pages beyond the one it asked for.
        QTRY_COMPARE(queriesOf(m_office->requests(productsPath)),
                     QStringList({"page=3", "page=4", "page=5", "page=6"}));
    }

    // The next page is asked for ahead exactly when the reply, as JSON, names one after a list that
    // holds products; texts inside strings and keys at other depths do not count.
    void theNextPageIsAskedForAheadOnlyWhenTheReplyNamesOne_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("asked");
        const QStringList ahead{"page=3", "page=4", "page=5", "page=6"};
        const QStringList alone{"page=3"};
        const Json one = Json::array({Json{{"id", 1}}});
        // dump(1) spreads the JSON over indented lines, so finding the next page cannot depend on
        // compact text without spaces.
        const auto text = [](const Json &body) { return QByteArray::fromStdString(body.dump(1)); };
        QTest::newRow("a next page") << text(page(one, "u")) << ahead;
        QTest::newRow("pagination first")
            << text(Json{{"pagination", Json{{"total", 40}, {"next_page_url", "u"}}}, {"products", one}})
            << ahead;
        QTest::newRow("null") << text(page(one, nullptr)) << alone;
        QTest::newRow("no pagination") << text(Json{{"products", one}}) << alone;
        QTest::newRow("an empty list") << text(page(Json::array(), "u")) << alone;
        // The title holds a whole page as text, with a next page in it, while the real pagination
        // says null. Finding the key by its text alone would ask for page 4 here.
        QTest::newRow("the key inside a title")
            << text(page(Json::array({Json{{"id", 1}, {"title", page(one, "u").dump()}}}), nullptr)) << alone;
        // In JSON this title ends in an escaped backslash right before the closing quote. Taking
        // that quote for an escaped one would run the string on and hide the pagination after it.
        QTest::newRow("a title ending in a backslash")
            << text(page(Json::array({Json{{"id", 1}, {"title", "C:\\"}}}), "u")) << ahead;
        QTest::newRow("the key in a product")
            << text(Json{
                   {"products", Json::array({Json{{"id", 1}, {"pagination", {{"next_page_url", "u"}}}}})}})
            << alone;
    }
    void theNextPageIsAskedForAheadOnlyWhenTheReplyNamesOne() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, asked);
        m_office->script("GET", productsPath, Reply::text(body, "application/json"));
        QCOMPARE(run(m_repository->fetchProducts(std::nullopt, 3)).size(),
                 qsizetype(Json::parse(body.toStdString())["products"].size()));
        QStringList sent;
        // The requests are read anew at each retry, because the ones sent ahead may still arrive
        // after the fetch has answered. Keeping them in `sent` leaves the last list seen at hand.
        QTRY_VERIFY((sent = queriesOf(m_office->requests(productsPath))) == asked);
    }

    // Stored as sent, as far as the table can hold it, and never sold.
    void aPageWithANonNumberPriceCachesEveryProduct_data() {
        // `price` is the text sent and `stored` is what SQLite prints for the column. 1e400 is
        // above the largest double, about 1.8e308, and is expected as NaN, whereas the text "inf"
        // keeps its infinity.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("stored");
        QTest::newRow("NaN") << "NaN"
                             << "NaN";
        QTest::newRow("infinity") << "inf"
                                  << "Inf";
        QTest::newRow("beyond the finite range") << "1e400"
                                                 << "NaN";
    }

    // One odd price must not cost the page its other products: all three are returned, stored and
    // read back, and product 2 alone of the two checked reports a missing price.
    void aPageWithANonNumberPriceCachesEveryProduct() {
        QFETCH(QString, price);
        QFETCH(QString, stored);
        // The list runs 3, 2, 1, so index 1 is product 2, the row that the SQL below selects and
        // cached.at(1) reads back.
        Json products = productList(1, 3);
        products[1]["price"] = price.toStdString();
        // A plain product, which sells at its own price.
        products[1]["product_type"] = "simple";
        products[1].erase("variations");
        m_office->script("GET", productsPath, Reply::json(page(products, nullptr)));
        const auto fetched = run(m_repository->fetchProducts(std::nullopt, 1));
        QCOMPARE(fetched.size(), 3);
        QTRY_COMPARE(rowCount("products"), 3);
        QCOMPARE(sqliteTool("SELECT price FROM products WHERE id = 2;"), stored);
        const QList<ProductModel> cached = run(m_repository->getCachedProducts(std::nullopt, 1));
        QCOMPARE(idsOf(cached), (QList<qint64>{3, 2, 1}));
        QVERIFY(cached.at(1).isPriceMissing());
        QVERIFY(!cached.at(0).isPriceMissing());
    }

    // The deep part sits in a member of its own, beside a product list that could be read, and
    // still the reply as a whole is refused. With no local rows to fall back on, the answer is
    // empty and nothing is written.
    void aReplyNestedTooDeepIsRefused() {
        // The capture has to exist before the fetch, or the refusal would be logged before
        // anything listens.
        testing_support::LogCapture log;
        Json products = productList(1, 2);
        const std::string deep = std::string(70000, '[') + std::string(70000, ']');
        std::string body = page(products, nullptr).dump();
        // The last character of the dumped page is its closing brace, so inserting just before it
        // adds one more member and keeps the text well formed, with 70000 arrays inside each
        // other.
        body.insert(body.size() - 1, ",\"extra\":" + deep);
        m_office->script("GET", productsPath,
                         Reply::text(QByteArray::fromStdString(body), "application/json"));
        const auto fetched = run(m_repository->fetchProducts(std::nullopt, 1));
        QVERIFY(fetched.isEmpty());
        QVERIFY(log.contains("JSON nested deeper than 256 levels refused"));
        QCOMPARE(rowCount("products"), 0);
    }

    void theLastPageHasNoNextPage_data() {
        QTest::addColumn<bool>("withPagination");
        QTest::newRow("next page null") << true;
        QTest::newRow("no pagination") << false;
    }
    // hasMore has to follow the page the caller last received: true after page 1, then false after
    // page 2, whether its next page is null or the pagination is absent.
    void theLastPageHasNoNextPage() {
        QFETCH(bool, withPagination);
        m_office->enqueue("GET", productsPath, Reply::json(page(productList(1, 2), "next")));
        const Json last =
            withPagination ? page(productList(3, 4), nullptr) : Json{{"products", productList(3, 4)}};
        // Both replies are queued before the first fetch, because page 1 names a next page and
        // page 2 may therefore be requested before the test asks for it.
        m_office->enqueue("GET", productsPath, Reply::json(last));
        QVERIFY(!run(m_repository->fetchProducts(std::nullopt, 1)).isEmpty());
        QVERIFY(m_repository->hasMore());
        QCOMPARE(run(m_repository->fetchProducts(std::nullopt, 2)).size(), 2);
        QVERIFY(!m_repository->hasMore());
        QVERIFY(!m_repository->usedCacheFallback());
    }

    void anEmptyPageIsASuccessfulPage() {
        m_office->script("GET", productsPath, Reply::json(page(Json::array(), nullptr)));
        // Gives the fallback something to return. Without these rows an empty answer would look
        // the same whether it came from the reply or from the table.
        seedProducts(1, 3);
        QVERIFY(run(m_repository->fetchProducts(std::nullopt, 1)).isEmpty());
        QVERIFY(!m_repository->usedCacheFallback());
    }

    // Four of the rows answer with status 200 and fail by their content, so the status alone
    // cannot decide. One of them even names a next page, and hasMore must still end up false.
    void aFailedPageAnswersWithTheLocalRowsOfThatPage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("status 500") << QByteArray(R"({"message": "Server error"})") << 500;
        QTest::newRow("no products") << QByteArray(R"({"status": 200, "pagination": {"next_page_url": "x"}})")
                                     << 200;
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << 200;
        QTest::newRow("products not a list") << QByteArray(R"({"products": {"id": 1}})") << 200;
        QTest::newRow("an unreadable product")
            << QByteArray(R"({"products": [{"id": 1, "gallery": [{"image_path": "g.png"}]}]})") << 200;
    }
    void aFailedPageAnswersWithTheLocalRowsOfThatPage() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // With 20 rows to a page, 65 rows make page 3 a full page and leave five older rows behind
        // it. hasMore is expected to be false even so, after a fallback.
        seedProducts(1, 65);
        m_office->script("GET", productsPath, Reply::text(body, "application/json", status));
        testing_support::LogCapture log;
        const auto products = run(m_repository->fetchProducts(std::nullopt, 3));
        // Newest first: 65 … 1, so rows 41 to 60 are the ids 25 down to 6.
        QCOMPARE(idsOf(products), idRange(25, 6));
        QVERIFY(m_repository->usedCacheFallback());
        QVERIFY(!m_repository->hasMore());
        // The failed reply neither removes local rows nor adds any, not even from the list whose
        // product cannot be read.
        QCOMPARE(rowCount("products"), 65);
        if (status == 500)
            QVERIFY(log.contains(QStringLiteral("API failed (500):")));
    }

    // Checks that a product loses nothing on its way into the table and back. There is no wait
    // between the two fetches, so the offline read has to see the rows of the first page even if
    // their write had not ended when that page was answered.
    void aPageWrittenThenReadOfflineGivesTheSameProducts() {
        m_office->enqueue("GET", productsPath, Reply::json(page(productList(1, 20), "next")));
        const auto online = run(m_repository->fetchProducts(std::nullopt, 1));
        QCOMPARE(online.size(), 20);
        m_office->enqueue("GET", productsPath, Reply::dropped());
        const auto offline = run(m_repository->fetchProducts(std::nullopt, 1));
        QVERIFY(m_repository->usedCacheFallback());
        QCOMPARE(rowsOf(offline), rowsOf(online));
        // Variations and add-ons are compared as model lists too, so that a difference in nested
        // data shows up on its own.
        QCOMPARE(offline[0].variations, online[0].variations);
        QCOMPARE(offline[0].addons, online[0].addons);
    }

    // An ampersand left unescaped would split the text into two parameters, "tea " and " milk".
    // One decoded item with the whole text shows that it was escaped.
    void searchSendsTheTextAsOneParameter() {
        m_office->script("GET", productsPath,
                         Reply::json(Json{{"products", Json::array({productJson(5, "tea & milk")})}}));
        const auto found = run(m_repository->searchProducts(QStringLiteral("tea & milk")));
        QCOMPARE(idsOf(found), QList<qint64>{5});
        const auto request = m_office->lastRequest(productsPath);
        const auto items = request->query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].first, QStringLiteral("search"));
        QCOMPARE(items[0].second, QStringLiteral("tea & milk"));
        // Looked at once, without a retry, so the product found must already be in the table when
        // the search answers.
        QCOMPARE(rowCount("products"), 1);
    }

    void searchFallsBackToTheLocalSearch_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("status 500") << QByteArray("{}") << 500;
        QTest::newRow("no products") << QByteArray(R"({"data": []})") << 200;
        QTest::newRow("not JSON") << QByteArray("oops") << 200;
    }
    // Products 1 and 3 have "tea" in their titles and product 2 does not, so the local search is
    // expected to give 3, then 1, the newest first.
    void searchFallsBackToTheLocalSearch() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        SqlRows rows;
        rows.push_back(ProductModel::fromJson(productJson(1, "Green tea")).toMap());
        rows.push_back(ProductModel::fromJson(productJson(2, "Coffee")).toMap());
        rows.push_back(ProductModel::fromJson(productJson(3, "Iced tea")).toMap());
        awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
        m_office->script("GET", productsPath, Reply::text(body, "application/json", status));
        QCOMPARE(idsOf(run(m_repository->searchProducts(QStringLiteral("tea")))), (QList<qint64>{3, 1}));
    }

    // The first reply leaves products 7 and 8 in the table, so the empty answers that follow show
    // that these rows are not used in place of a failed reply or of one without a product list.
    void mostSellingHasNoLocalFallback() {
        const QString path = QStringLiteral("/pos/api/mobile/slider-most-selling");
        m_office->enqueue("GET", path, Reply::json(Json{{"products", productList(7, 8)}}));
        QCOMPARE(idsOf(run(m_repository->fetchMostSellingProducts())), (QList<qint64>{8, 7}));
        QCOMPARE(rowCount("products"), 2);
        m_office->enqueue("GET", path, Reply::status(500));
        QVERIFY(run(m_repository->fetchMostSellingProducts()).isEmpty());
        m_office->enqueue("GET", path, Reply::json(Json{{"items", Json::array()}}));
        QVERIFY(run(m_repository->fetchMostSellingProducts()).isEmpty());
    }

    void cachedProductsByCategoryAndPage() {
        // With 30 rows, page 2 holds the last ten, ids 10 to 1, and page 3 is empty rather than an
        // error. Category 0 stands for every category. Category 2 holds the ids that leave 1 when
        // divided by 3, from 28 down to 1.
        seedProducts(1, 30);
        QCOMPARE(idsOf(run(m_repository->getCachedProducts(0, std::nullopt))), idRange(30, 1));
        QCOMPARE(idsOf(run(m_repository->getCachedProducts(std::nullopt, 2))), idRange(10, 1));
        QCOMPARE(idsOf(run(m_repository->getCachedProducts(2, std::nullopt))),
                 (QList<qint64>{28, 25, 22, 19, 16, 13, 10, 7, 4, 1}));
        QVERIFY(run(m_repository->getCachedProducts(std::nullopt, 3)).isEmpty());
    }

    // The catalogue read again beside the list the grid shows: the same rows give that list itself
    // (no second list); a shown row with cart fields comes back as read, by its row; a table that
    // changed gives every row as read, shown rows before the change shared with the grid's.
    void cachedProductsReadAgainBesideTheShownList() {
        seedProducts(1, 30);
        const QList<ProductModel> shown = run(m_repository->getCachedProducts(std::nullopt, std::nullopt));
        ProductsReadAgain same = run(m_repository->getCachedProductsAgain(std::nullopt, shown));
        // isSharedWith compares the storage and not the values, so an equal copy would fail here.
        // This is how the test knows that no second list was built.
        QVERIFY(same.rows.isSharedWith(shown));
        QVERIFY(same.plainRows.isEmpty());

        // The copy shares its storage with `shown` until the first write through inCart[2], which
        // gives it storage of its own. `shown` therefore still holds the rows as read, to compare
        // with.
        QList<ProductModel> inCart = shown;
        inCart[2].cartQuantity = 3;
        inCart[2].cartItemId = 77;
        inCart[5].specialRequest = QStringLiteral("no sugar");
        const ProductsReadAgain withCart = run(m_repository->getCachedProductsAgain(std::nullopt, inCart));
        QVERIFY(withCart.rows.isSharedWith(inCart));
        QCOMPARE(withCart.plainRows.size(), 2);
        // Each entry pairs a position in the shown list with the row as the table has it. The
        // shown list itself comes back with its cart fields untouched.
        QCOMPARE(withCart.plainRows.at(0).first, 2);
        QCOMPARE(withCart.plainRows.at(0).second, shown.at(2));
        QCOMPARE(withCart.plainRows.at(1).first, 5);
        QCOMPARE(withCart.plainRows.at(1).second, shown.at(5));

        // Makes two kinds of change at once: a new product at the top, which moves each shown row
        // down by one, and a new quantity in the middle.
        seedProducts(31, 31);
        awaitTask(DatabaseHelper::instance().updateProductQuantity(20, 9));
        const ProductsReadAgain changed = run(m_repository->getCachedProductsAgain(std::nullopt, inCart));
        QCOMPARE(idsOf(changed.rows), idRange(31, 1));
        QVERIFY(changed.plainRows.isEmpty());
        QCOMPARE(changed.rows, run(m_repository->getCachedProducts(std::nullopt, std::nullopt)));
        // The ids run from 31 down, so product 20 is at index 31 - 20 = 11. Its seeded quantity
        // was 20 % 4 = 0, so 9 can only come from the update.
        QCOMPARE(changed.rows.at(11).quantity, std::optional<QString>(QStringLiteral("9")));

        // Fewer rows than shown, the rest the same: the shown rows that are left.
        const ProductsReadAgain prefix =
            run(m_repository->getCachedProductsAgain(std::nullopt, changed.rows + changed.rows.first(2)));
        QCOMPARE(prefix.rows, changed.rows);
    }

    // The first rows read again and the ids of the rest, together in the order the whole read gives,
    // rows of one creation time included; the add-on flags are those of every row listed.
    void theFirstRowsReadAgainWithTheIdsOfTheRest_data() {
        // `first` is how many rows to read in full. Category 0 is turned into no category by the
        // test. Asking for 50 rows where a category has 10 leaves no ids to come, and asking for
        // none leaves each id to come.
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("first");
        QTest::newRow("every category, a few rows") << 0 << 7;
        QTest::newRow("one category, a few rows") << 2 << 4;
        QTest::newRow("more rows than listed") << 3 << 50;
        QTest::newRow("no row") << 0 << 0;
    }

    void theFirstRowsReadAgainWithTheIdsOfTheRest() {
        QFETCH(int, category);
        QFETCH(int, first);
        SqlRows rows;
        for (int id = 1; id <= 30; ++id) {
            Json product = productJson(id);
            // Three runs of products made at the same moment.
            if (id % 10 < 3)
                product["created_date"] = "2024-01-01 00:0010:00";
            // Add-ons stay on the multiples of 5, which makes the flags easy to work out from the
            // id.
            if (id % 5 != 0)
                product["addons"] = Json::array();
            rows.push_back(ProductModel::fromJson(product).toMap());
        }
        awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
        const std::optional<qint64> categoryId =
            category > 0 ? std::optional<qint64>(category) : std::nullopt;
        const QList<ProductModel> whole = run(m_repository->getCachedProducts(categoryId, std::nullopt));

        const ProductsReadAgain again = run(m_repository->getCachedProductsAgain(categoryId, {}, first));
        // Limits the count to the rows there are, since QList::first must not be asked for more
        // than the list holds. For category 2 with 4 rows, 4 products come in full and the other 6
        // as ids.
        const qsizetype read = std::min<qsizetype>(first, whole.size());
        QCOMPARE(again.rows, whole.first(read));
        QCOMPARE(again.idsToCome, idsOf(whole).mid(read));
        QSet<qint64> withAddons;
        for (const ProductModel &product : whole) {
            QCOMPARE(product.addon_available, product.id % 5 == 0);
            if (product.addon_available)
                withAddons.insert(product.id);
        }
        // The set is gathered from the whole list, so add-on flags are also required for products
        // of which just the id was returned.
        QCOMPARE(again.addonIds, withAddons);
    }

    // No reply is set up, as the answer comes from the table. An id without a row gives an empty
    // optional.
    void oneProductFromTheLocalTable() {
        seedProducts(4, 5);
        const auto found = run(m_repository->getProductById(5));
        QVERIFY(found);
        QCOMPARE(found->title, QStringLiteral("Product 5"));
        QVERIFY(!run(m_repository->getProductById(6)));
    }

    // Besides the status, this covers ids sent as text, "2" read as 2, and the source type "POS"
    // read as "pos". The two lists share one table, told apart by its type column, and the rows
    // are already there when the fetch answers.
    void checkoutListsAcceptTheStatusAsText() {
        m_office->script("GET", sourcesPath, Reply::json(sourcesReply("200")));
        const auto sources = run(m_repository->fetchPaymentSources());
        QVERIFY(sources);
        QCOMPARE(sources->orderspaymode.size(), 2);
        QCOMPARE(sources->orderspaymode[1].id, qint64(2));
        QCOMPARE(sources->ordersource[0].sources_type, std::optional<QString>(QStringLiteral("pos")));
        QCOMPARE(m_office->lastRequest(sourcesPath)->header("Accept"), QByteArray("application/json"));
        QCOMPARE(rowCount("checkout_sources_cache", "type = 'pay_mode'"), 2);
        QCOMPARE(rowCount("checkout_sources_cache", "type = 'order_source'"), 1);
    }

    void checkoutListsFallBackToTheCache_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The HTTP status is 200 and the 500 stands in the body, so the body's own status has to
        // be checked before its empty list is believed.
        QTest::newRow("status 500 in a 2xx")
            << QByteArray(R"({"status": 500, "data": {"orderspaymode": []}})") << 200;
        QTest::newRow("a failure") << QByteArray("{}") << 503;
        QTest::newRow("data not an object") << QByteArray(R"({"status": 200, "data": []})") << 200;
        QTest::newRow("not JSON") << QByteArray("oops") << 200;
    }
    // The first fetch fills the cache and the second has to give an equal value from it, so a
    // field lost in storing would show as well as a missing fallback.
    void checkoutListsFallBackToTheCache() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        m_office->enqueue("GET", sourcesPath, Reply::json(sourcesReply(200)));
        const auto fresh = run(m_repository->fetchPaymentSources());
        QVERIFY(fresh);
        m_office->enqueue("GET", sourcesPath, Reply::text(body, "application/json", status));
        QCOMPARE(run(m_repository->fetchPaymentSources()), fresh);
    }

    // With neither a reply nor a cache there is no value at all. The staff fetch differs in this:
    // it gives a value with empty lists.
    void checkoutListsWithNothingCachedGiveNone() {
        m_office->script("GET", sourcesPath, Reply::status(500));
        QVERIFY(!run(m_repository->fetchPaymentSources()));
    }

    // Follows one reply into the tables and back out again after the connection drops, with the
    // options stored as 1 and 0 whether they were sent as a number or as text.
    void staffAndTablesAreCached() {
        m_office->script("GET", staffPath, Reply::json(staffReply()));
        const auto fresh = run(m_repository->fetchStaffTables());
        QVERIFY(fresh);
        QVERIFY(fresh->pos_staff_option);
        QVERIFY(!fresh->pos_table_option);
        QCOMPARE(sqliteTool("SELECT key || '=' || value FROM pos_options ORDER BY key;"),
                 QStringLiteral("pos_staff_option=1\npos_table_option=0"));
        // The id was sent as 7.0 and must be stored as the whole number 7.
        QCOMPARE(sqliteTool("SELECT id || ' ' || table_number FROM pos_tables;"), QStringLiteral("7 12"));
        m_office->script("GET", staffPath, Reply::dropped());
        const auto cached = run(m_repository->fetchStaffTables());
        QVERIFY(cached);
        // The reply listed zaid first, so amal coming first shows that the cached staff are read
        // in sorted order.
        QCOMPARE(cached->staff, (QList<StaffModel>{{1, "amal"}, {2, "zaid"}}));
        QCOMPARE(cached->tables, fresh->tables);
        QVERIFY(cached->pos_staff_option);
        QVERIFY(!cached->pos_table_option);
    }

    // A caller can rely on getting a value here even on a first start without a connection: both
    // options are off and both lists are empty.
    void aFailedStaffFetchWithNothingCachedIsEmptyNotNone() {
        m_office->script("GET", staffPath, Reply::status(500));
        const auto cached = run(m_repository->fetchStaffTables());
        QVERIFY(cached);
        QVERIFY(!cached->pos_staff_option);
        QVERIFY(!cached->pos_table_option);
        QVERIFY(cached->staff.isEmpty());
        QVERIFY(cached->tables.isEmpty());
    }

    // The second reply has a single staff entry. Getting two staff back shows that it did not
    // replace the cached ones before it failed.
    void anUnreadableStaffReplyFallsBackToTheCache() {
        m_office->enqueue("GET", staffPath, Reply::json(staffReply()));
        QVERIFY(run(m_repository->fetchStaffTables()));
        m_office->enqueue("GET", staffPath, Reply::json(Json{{"staff", Json::array({Json{{"id", "9"}}})}}));
        testing_support::LogCapture log;
        const auto cached = run(m_repository->fetchStaffTables());
        QCOMPARE(cached->staff.size(), 2);
        QVERIFY(log.contains(QStringLiteral("fetchStaffTables error:")));
    }

    // The flag is kept in two places, the stored preference and the permission service, and both
    // are checked after each reply. The order matters: the first reply sets the flag, the second
    // has options that do not name it and must leave it set, and the third clears it with the text
    // "0".
    void theAdminFlagFollowsOnlyARepliesThatNameIt() {
        // The service is registered before the first fetch so that the flag has somewhere to go
        // when the reply arrives.
        PermissionService *permissions = kit::Registry::instance().put(new PermissionService);
        m_office->enqueue("GET", staffPath, Reply::json(staffReply(Json{{"admin_panel", 1}})));
        QVERIFY(run(m_repository->fetchStaffTables()));
        QCOMPARE(awaitTask(SharedPref::getAdminAccess()), 1);
        QVERIFY(permissions->hasAdminAccess());
        m_office->enqueue("GET", staffPath, Reply::json(staffReply(Json{{"other", 1}})));
        QVERIFY(run(m_repository->fetchStaffTables()));
        QCOMPARE(awaitTask(SharedPref::getAdminAccess()), 1);
        QVERIFY(permissions->hasAdminAccess());
        m_office->enqueue("GET", staffPath, Reply::json(staffReply(Json{{"admin_panel", "0"}})));
        QVERIFY(run(m_repository->fetchStaffTables()));
        QCOMPARE(awaitTask(SharedPref::getAdminAccess()), 0);
        QVERIFY(!permissions->hasAdminAccess());
    }

    // The second reply carries options without a currency and must not reset the one already taken
    // over. init resets the currency beforehand, so SAR cannot be left from an earlier test.
    void theCurrencyFollowsARepliesThatCarryIt() {
        m_office->enqueue("GET", staffPath, Reply::json(staffReply(Json{{"currency", "SAR"}})));
        QVERIFY(run(m_repository->fetchStaffTables()));
        QCOMPARE(CurrencyService::current(), QStringLiteral("SAR"));
        m_office->enqueue("GET", staffPath, Reply::json(staffReply(Json{{"admin_panel", 0}})));
        QVERIFY(run(m_repository->fetchStaffTables()));
        QCOMPARE(CurrencyService::current(), QStringLiteral("SAR"));
    }
};

// Starts the tests with a QCoreApplication, which gives the asynchronous tasks an event loop
// without needing a display. The moc output is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrderRepository)
#include "test_order_repository.moc"
