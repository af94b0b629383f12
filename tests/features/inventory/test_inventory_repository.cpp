/*
 * Runs InventoryRepository against a fake back office and the local SQLite tables, and judges each
 * call by the value it returns, the requests that reached the office and the rows left behind. A
 * test seeds tables through DatabaseHelper, scripts the office's replies, awaits one repository
 * call and then compares. Replies have to be scripted before the call, since the call sends its
 * requests at once and the test waits for the result. Slots ending in _data fill the table for the
 * slot of the same name, which then runs once per row. Session, office and repository are set up
 * anew for each such run.
 */
#include "core/services/api/api_client.h"
#include "features/inventory/repository/inventory_repository.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"

#include "inventory_test_session.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using database_testing::awaitTask;
using database_testing::sqliteTool;
using inventory_testing::fieldOf;
using inventory_testing::filePartsOf;
using inventory_testing::path;

// QTest can only carry a type it knows as a metatype in a data column, and the stock update table
// has a WriteOutcome column. Tables with a bool "done" column turn it into a WriteOutcome inside
// the test instead.
Q_DECLARE_METATYPE(WriteOutcome)

namespace {

// Prefix for endpoints whose name is only known from a data row. It is also compared with the path
// the office recorded, so both slashes matter: "add-category" has to give exactly the requested
// path.
const QString mobile = QStringLiteral("/pos/api/mobile/");

// Keeps the order of the list, so comparing the result checks the sorting as well as which
// products came back.
QList<qint64> idsOf(const QList<ProductModel> &products) {
    QList<qint64> ids;
    for (const ProductModel &product : products)
        ids.append(product.id);
    return ids;
}

// Keeps the list's order, as idsOf does for products.
QList<qint64> addonIds(const QList<AddonModel> &addons) {
    QList<qint64> ids;
    for (const AddonModel &addon : addons)
        ids.append(addon.id);
    return ids;
}

// The id goes under "addons_id", the key the save and delete requests use too. Status defaults to
// 1, so a test of the status filter has to pass 0 itself.
Json addon(qint64 id, const char *name, int status = 1) {
    return Json{{"addons_id", id}, {"addons_name", name}, {"addons_name_ar", name}, {"status", status}};
}

// Replaces only the creation date, leaving products that differ in id and date. The newest-first
// test needs that to tell the two orders apart.
Json productWithDate(qint64 id, const char *created) {
    Json product = FakeCatalogueBackOffice::product(id);
    product["created_date"] = created;
    return product;
}

// Builds the rows through ProductModel, so a seeded row has the columns the model itself produces.
// The insert is awaited, so the rows are in the table when this returns.
void storeProducts(const QList<Json> &products) {
    SqlRows rows;
    for (const Json &product : products)
        rows.push_back(ProductModel::fromJson(product).toMap());
    awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
}

// The inner SELECT sorts before the ids are joined, so the text does not depend on insertion
// order: rows 4 and 3 give "3,4". Tests expecting no rows compare it with an empty string.
QString storedIds() {
    return sqliteTool(
        QStringLiteral("SELECT group_concat(id, ',') FROM (SELECT id FROM products ORDER BY id);"));
}

QString cachedAddonIds() {
    return sqliteTool(
        QStringLiteral("SELECT group_concat(id, ',') FROM (SELECT id FROM addons_cache ORDER BY id);"));
}

} // namespace

class TestInventoryRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<inventory_testing::InventorySession> m_session;
    // Both raw pointers are borrowed from m_session and hold only between init and cleanup.
    FakeBackOffice *m_office = nullptr;
    TestNetwork *m_network = nullptr;
    std::unique_ptr<InventoryRepository> m_repository;

private slots:
    // Runs once, ahead of the first init, so the in-memory vault is in place before a session is
    // created.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // QTest calls this before each test function and again for each data row, so replies scripted
    // for one row are not carried into the next.
    void init() {
        m_session = std::make_unique<inventory_testing::InventorySession>();
        m_office = m_session->office.get();
        m_network = m_session->network.get();
        m_repository = std::make_unique<InventoryRepository>(DatabaseHelper::instance());
    }

    // The reverse of init: the repository goes first, while the office and network it talks to
    // still exist. After this, m_office and m_network must not be used until init sets them again.
    void cleanup() {
        m_repository.reset();
        m_session.reset();
    }

    // A 200 reply holding readable JSON counts as an answer even when it has no usable list: the
    // result is empty and no second endpoint is asked. A failing status, a body that does not
    // parse or a list element that is not an object leads to the fall-back, whose expected product
    // is 7.
    void productRepliesAreReadByTheirKeyOrder_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("fellBack");
        const Json p1 = FakeCatalogueBackOffice::product(1);
        const Json p2 = FakeCatalogueBackOffice::product(2);
        QTest::newRow("empty data list") << 200 << QByteArray(R"({"data":[]})") << QList<qint64>{} << false;
        // The "products" key decides as soon as it is present. Being an object here, it gives an
        // empty result, and product 1 under "data" is not used in its place.
        QTest::newRow("products not a list, beside a data list")
            << 200 << QByteArray::fromStdString(Json{{"products", Json::object()}, {"data", {p1}}}.dump())
            << QList<qint64>{} << false;
        // "data" stands first in the body, yet 1 and 2 are expected: precedence goes by key name,
        // not by position.
        QTest::newRow("products before data")
            << 200 << QByteArray::fromStdString(Json{{"data", {p2}}, {"products", {p1, p2}}}.dump())
            << QList<qint64>{1, 2} << false;
        QTest::newRow("a bare list") << 200 << QByteArray::fromStdString(Json::array({p2}).dump())
                                     << QList<qint64>{2} << false;
        QTest::newRow("neither key") << 200 << QByteArray(R"({"message":"ok"})") << QList<qint64>{} << false;
        QTest::newRow("500") << 500 << QByteArray("down") << QList<qint64>{7} << true;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QList<qint64>{7} << true;
        // One bad element discards the whole reply. The add-on list is more lenient and skips such
        // an element.
        QTest::newRow("an element not an object")
            << 200 << QByteArray(R"({"products":[1]})") << QList<qint64>{7} << true;
    }
    void productRepliesAreReadByTheirKeyOrder() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, fellBack);
        m_office->script("GET", path("productAjax"), Reply::text(body, "application/json", status));
        // The fall-back names "data" first.
        m_office->script("GET", path("fetch-products"),
                         Reply::json(Json{{"products", {FakeCatalogueBackOffice::product(8)}},
                                          {"data", {FakeCatalogueBackOffice::product(7)}}}));

        const QList<ProductModel> products = awaitTask(m_repository->fetchProducts());

        QCOMPARE(idsOf(products), ids);
        // The count shows which path was taken, which the ids alone would not prove for an empty
        // result.
        QCOMPARE(m_office->requests(path("fetch-products")).size(), fellBack ? 1 : 0);
        // storedIds sorts by id, so the expected ids in the table have to be listed in ascending
        // order. For {1, 2} both sides are "1,2"; for an empty list both are empty.
        QStringList stored;
        for (qint64 id : ids)
            stored.append(QString::number(id));
        QCOMPARE(storedIds(), stored.join(QLatin1Char(',')));
    }

    // Replies of a catalogue's size are checked and read off the UI thread; the outcome is the same.
    void aLongProductReplyIsReadAsAShortOne_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        Json products = Json::array();
        for (qint64 id = 1; id <= 600; ++id)
            products.push_back(
                FakeCatalogueBackOffice::product(id, QStringLiteral("شاي بالنعناع %1").arg(id)));
        const QByteArray arabic = QByteArray::fromStdString(Json{{"products", products}}.dump());
        // Guards the premise of the test: the body has to stay above 65,536 bytes to count as a
        // long one. Fewer products or shorter titles could drop it below that, and the rows would
        // then prove nothing about long replies.
        QVERIFY(arabic.size() > 64 * 1024);
        QTest::newRow("Arabic titles") << arabic << 600 << QStringLiteral("شاي بالنعناع 600");
        // 0xD8 opens a two-byte UTF-8 sequence, but the closing quote follows instead of a
        // continuation byte. The expected title ends in U+FFFD, with the quote still closing the
        // string, so one bad byte does not cost the whole catalogue.
        QByteArray broken = arabic;
        broken.replace("600\"", "600\xD8\"");
        QTest::newRow("a broken byte becomes a replacement character")
            << broken << 600 << QStringLiteral("شاي بالنعناع 600\uFFFD");
        // The 70,000 spaces keep this body above the same size, so the parse failure happens on a
        // long reply too. The single expected product is the one from the second endpoint.
        QTest::newRow("not JSON falls back")
            << QByteArray("<html>") + QByteArray(70000, ' ') + "</html>" << 1 << QStringLiteral("Fallback");
    }
    void aLongProductReplyIsReadAsAShortOne() {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        QFETCH(QString, title);
        m_office->script("GET", path("productAjax"), Reply::text(body, "application/json"));
        m_office->script("GET", path("fetch-products"),
                         Reply::json(Json{{"data", {FakeCatalogueBackOffice::product(7, "Fallback")}}}));

        const QList<ProductModel> products = awaitTask(m_repository->fetchProducts());

        QCOMPARE(products.size(), count);
        // The last product is number 600, so this also checks that the reply's order survives.
        QCOMPARE(products.constLast().title, title);
        // Reads the same title back from the table, so the text is checked after the write as well
        // as in the returned list. In the fall-back row the id looked up is 7.
        QCOMPARE(
            sqliteTool(
                QStringLiteral("SELECT title FROM products WHERE id = %1;").arg(products.constLast().id)),
            title);
    }

    // Loading merges into the table instead of replacing it: row 3 stays and row 4 is added. The
    // returned list holds only what the reply held, so list and table can differ after a load.
    void aLoadKeepsLocalRowsTheReplyLacks() {
        storeProducts({FakeCatalogueBackOffice::product(3)});
        m_office->script("GET", path("productAjax"),
                         Reply::json(Json{{"products", {FakeCatalogueBackOffice::product(4, "Fresh")}}}));
        QCOMPARE(idsOf(awaitTask(m_repository->fetchProducts())), QList<qint64>({4}));
        QCOMPARE(storedIds(), QStringLiteral("3,4"));
        QCOMPARE(sqliteTool(QStringLiteral("SELECT title FROM products WHERE id = 4;")),
                 QStringLiteral("Fresh"));
    }

    // The dates are January, March and February for ids 1, 2 and 3, so 2, 3, 1 matches neither id
    // order nor insertion order. Both product endpoints are on the same office, so stopListening
    // takes away the fall-back as well.
    void anUnreachableBackOfficeGivesTheLocalRowsNewestFirst() {
        storeProducts({productWithDate(1, "2024-01-01 10:00:00"), productWithDate(2, "2024-03-01 10:00:00"),
                       productWithDate(3, "2024-02-01 10:00:00")});
        m_office->stopListening();
        QCOMPARE(idsOf(awaitTask(m_repository->fetchProducts())), QList<qint64>({2, 3, 1}));
    }

    // Categories are stricter than products: a 200 reply without a "categories" list is treated
    // like a failure and the local table answers, where a product reply without its keys gives an
    // empty list.
    void categoriesWithoutAListComeFromTheLocalTable_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no categories key") << 200 << QByteArray(R"({"data":[]})");
        QTest::newRow("categories not a list") << 200 << QByteArray(R"({"categories":{}})");
        QTest::newRow("500") << 500 << QByteArray("{}");
        QTest::newRow("not JSON") << 200 << QByteArray("oops");
    }
    void categoriesWithoutAListComeFromTheLocalTable() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        SqlRows rows;
        // Tea is inserted first but has priority 2, so it is expected last, after the two
        // categories with priority 1. A result in insertion order would fail.
        for (const auto &[id, name, priority] : std::vector<std::tuple<int, const char *, int>>{
                 {1, "Tea", 2}, {2, "Cake", 1}, {3, "Bread", 1}}) {
            CategoryModel category;
            category.id = id;
            category.name = QString::fromUtf8(name);
            category.priority = priority;
            rows.push_back(category.toJson());
        }
        awaitTask(DatabaseHelper::instance().insertCategories(std::move(rows)));
        m_office->script("GET", path("categoryAjax"), Reply::text(body, "application/json", status));

        QStringList names;
        for (const CategoryModel &category : awaitTask(m_repository->fetchCategories()))
            names.append(category.name);
        QCOMPARE(names, QStringList({"Bread", "Cake", "Tea"}));
    }

    // Unlike products, categories from a reply are returned without being written to the table.
    // The local fall-back can therefore only give rows that were inserted by some other route.
    void categoriesOfTheReplyAreNotStored() {
        m_office->script("GET", path("categoryAjax"),
                         Reply::json(Json{{"categories", {Json{{"id", 5}, {"name", "Juice"}}}}}));
        const QList<CategoryModel> categories = awaitTask(m_repository->fetchCategories());
        QCOMPARE(categories.size(), 1);
        QCOMPARE(categories.first().name, QStringLiteral("Juice"));
        QCOMPARE(sqliteTool(QStringLiteral("SELECT count(*) FROM categories;")), QStringLiteral("0"));
    }

    // Each add-on tests one part of the filter. With " Extra " and status 1, add-on 2 matches by
    // name but has status 0, and add-on 3 has the status but not the name, so 1 remains. The
    // spaces around the search text have to be trimmed for it to match at all.
    void offlineAddonsComeFromTheCacheFilteredAlike() {
        awaitTask(DatabaseHelper::instance().saveAddons({AddonModel::fromJson(addon(1, "Extra Shot")),
                                                         AddonModel::fromJson(addon(2, "Extra Milk", 0)),
                                                         AddonModel::fromJson(addon(3, "Cream"))}));
        m_network->setOnline(false);
        // Drops whatever was recorded earlier, so the closing check speaks only of the two offline
        // fetches.
        m_office->clearRequests();
        QCOMPARE(addonIds(awaitTask(m_repository->fetchAddons(QStringLiteral(" Extra "), 1))),
                 QList<qint64>({1}));
        QCOMPARE(addonIds(awaitTask(m_repository->fetchAddons(std::nullopt, 0))), QList<qint64>({2}));
        QVERIFY(m_office->requests().isEmpty());
    }

    // The cache column gives the ids in the cache after the fetch, which starts with add-on 9.
    // Only a fetch without filters replaces it, giving "4,5" with 9 gone; a filtered reply is
    // partial and would otherwise remove add-ons the offline list still needs.
    void addonQueriesAndTheCache_data() {
        QTest::addColumn<std::optional<QString>>("search");
        QTest::addColumn<std::optional<qint64>>("status");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("cache");
        QTest::newRow("search and status") << std::optional<QString>("Extra Shot") << std::optional<qint64>(1)
                                           << "search=Extra%20Shot&status=1"
                                           << "9";
        // Status 0 is a real filter value and has to be sent, not taken for a missing one.
        QTest::newRow("status 0 alone") << std::optional<QString>() << std::optional<qint64>(0) << "status=0"
                                        << "9";
        // A blank search adds nothing to the query, yet the cache is left as it was. An empty
        // query string is therefore not enough to have the cache replaced.
        QTest::newRow("a blank search") << std::optional<QString>("   ") << std::optional<qint64>() << ""
                                        << "9";
        QTest::newRow("unfiltered") << std::optional<QString>() << std::optional<qint64>() << ""
                                    << "4,5";
    }
    // The office answers with add-ons 4 and 5 whatever is asked, and both are expected in each
    // row, even for status 0 although their status is 1. Online filtering is thus left to the
    // office and not repeated on the reply.
    void addonQueriesAndTheCache() {
        QFETCH(std::optional<QString>, search);
        QFETCH(std::optional<qint64>, status);
        QFETCH(QString, query);
        QFETCH(QString, cache);
        awaitTask(DatabaseHelper::instance().saveAddons({AddonModel::fromJson(addon(9, "Old"))}));
        m_office->script("GET", path("addons"),
                         Reply::json(Json{{"data", {addon(4, "Extra Shot"), addon(5, "Cream")}}}));

        QCOMPARE(addonIds(awaitTask(m_repository->fetchAddons(search, status))), QList<qint64>({4, 5}));

        const auto request = m_office->lastRequest(path("addons"));
        QVERIFY(request);
        // FullyEncoded keeps the space as %20, which makes the comparison exact about what is
        // sent.
        QCOMPARE(request->query.toString(QUrl::FullyEncoded), query);
        QCOMPARE(cachedAddonIds(), cache);
    }

    // The list may be the body itself or sit under one of several keys, and the rows fix which
    // place wins when more than one is present.
    void addonListShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("ids");
        // The bare 2 is skipped without losing its neighbours, and the last element shows that
        // "id" is read when "addons_id" is absent.
        QTest::newRow("a list") << QByteArray(R"([{"addons_id":1},2,{"id":3}])") << QList<qint64>{1, 3};
        QTest::newRow("data list") << QByteArray(R"({"data":[{"addons_id":1}]})") << QList<qint64>{1};
        QTest::newRow("data.list") << QByteArray(R"({"data":{"list":[{"addons_id":2}]}})")
                                   << QList<qint64>{2};
        // The inner "data" wins although "addons" comes first in the text.
        QTest::newRow("data.data before data.addons")
            << QByteArray(R"({"data":{"addons":[{"addons_id":3}],"data":[{"addons_id":4}]}})")
            << QList<qint64>{4};
        // Once "data" is an object, the search ends inside it: the filled "items" list beside it
        // is not used.
        QTest::newRow("data object without a list")
            << QByteArray(R"({"data":{"total":3},"items":[{"id":1}]})") << QList<qint64>{};
        QTest::newRow("items") << QByteArray(R"({"items":[{"addons_id":5}]})") << QList<qint64>{5};
        QTest::newRow("addons before items")
            << QByteArray(R"({"items":[{"addons_id":5}],"addons":[{"addons_id":6}]})") << QList<qint64>{6};
        QTest::newRow("a number") << QByteArray("7") << QList<qint64>{};
    }
    void addonListShapes() {
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, ids);
        m_office->script("GET", path("addons"), Reply::text(body, "application/json"));
        QCOMPARE(addonIds(awaitTask(m_repository->fetchAddons(std::nullopt, std::nullopt))), ids);
    }

    // The cache has to survive the first failure to answer the second fetch. The second reply has
    // status 200 but no JSON, so a successful status alone does not make a load count.
    void aFailedAddonLoadFallsBackToTheCache() {
        awaitTask(DatabaseHelper::instance().saveAddons({AddonModel::fromJson(addon(9, "Old"))}));
        m_office->script("GET", path("addons"), Reply::status(500));
        QCOMPARE(addonIds(awaitTask(m_repository->fetchAddons(std::nullopt, std::nullopt))),
                 QList<qint64>({9}));
        m_office->script("GET", path("addons"), Reply::text("<html>", "text/html"));
        QCOMPARE(addonIds(awaitTask(m_repository->fetchAddons(std::nullopt, std::nullopt))),
                 QList<qint64>({9}));
    }

    // An id of -1 stands for "no add-on found". The nested "data" object is tried before the outer
    // one, so the first row gives 5 and not 6.
    void singleAddonShapes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("id");
        QTest::newRow("data.data") << 200 << QByteArray(R"({"data":{"data":{"addons_id":5},"addons_id":6}})")
                                   << qint64(5);
        QTest::newRow("data") << 200 << QByteArray(R"({"data":{"addons_id":6}})") << qint64(6);
        // A list under "data" is not searched for its first element; the result is empty.
        QTest::newRow("data not an object")
            << 200 << QByteArray(R"({"data":[{"addons_id":6}]})") << qint64(-1);
        QTest::newRow("addon") << 200 << QByteArray(R"({"addon":{"addons_id":7}})") << qint64(7);
        // The body itself is taken as an add-on when it carries add-on keys. The next row has only
        // a status, which must not produce an add-on with empty fields.
        QTest::newRow("the body itself")
            << 200 << QByteArray(R"({"addons_name":"Milk","addons_id":8})") << qint64(8);
        QTest::newRow("none of the keys") << 200 << QByteArray(R"({"status":200})") << qint64(-1);
        QTest::newRow("a list") << 200 << QByteArray(R"([{"addons_id":8}])") << qint64(-1);
        QTest::newRow("500") << 500 << QByteArray(R"({"addons_id":8})") << qint64(-1);
    }
    void singleAddonShapes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, id);
        m_office->script("POST", path("addon_get"), Reply::text(body, "application/json", status));
        // The request asks for 12 while the replies carry other ids, so a match proves that the id
        // was read from the reply and not copied from the argument.
        const std::optional<AddonModel> found = awaitTask(m_repository->getAddon(12));
        QCOMPARE(found ? found->id : -1, id);
        QCOMPARE(m_office->lastRequest(path("addon_get"))->body, QByteArray(R"({"addons_id":12})"));
    }

    // The HTTP status comes first: a 500 fails even with 200 in its body. After that the body has
    // to be a JSON object, so false, a list and an empty body all fail.
    void addonSaveAndDeleteReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("done");
        QTest::newRow("status error") << 200 << QByteArray(R"({"status":"error"})") << false;
        QTest::newRow("false") << 200 << QByteArray("false") << false;
        QTest::newRow("a list") << 200 << QByteArray("[]") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
        QTest::newRow("status text 400") << 200 << QByteArray(R"({"status":"400"})") << false;
        QTest::newRow("success false") << 200 << QByteArray(R"({"success":false})") << false;
        // One favourable key is enough. Status 400 with success true counts as done, and so does
        // status 200 with success false in the next row; a single unfavourable key fails.
        QTest::newRow("status 400, success true")
            << 200 << QByteArray(R"({"status":400,"success":true})") << true;
        QTest::newRow("status 200, success false")
            << 200 << QByteArray(R"({"status":200,"success":false})") << true;
        QTest::newRow("status success") << 200 << QByteArray(R"({"status":"success"})") << true;
        // An object that names neither key is taken as success.
        QTest::newRow("neither key") << 200 << QByteArray(R"({"message":"ok"})") << true;
        QTest::newRow("500") << 500 << QByteArray(R"({"status":200})") << false;
    }
    // Both endpoints get the same reply because save and delete are expected to judge it alike.
    // Comparing the bodies byte for byte also shows that the form goes out as given, with no key
    // added.
    void addonSaveAndDeleteReplies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, done);
        m_office->script("POST", path("addon_save"), Reply::text(body, "application/json", status));
        m_office->script("POST", path("addon_delete"), Reply::text(body, "application/json", status));
        Json form = Json::object();
        form["addons_id"] = 4;
        form["addons_name"] = "Milk";
        const WriteOutcome expected = done ? WriteOutcome::done : WriteOutcome::failed;
        QCOMPARE(awaitTask(m_repository->saveAddon(form)), expected);
        QCOMPARE(awaitTask(m_repository->deleteAddon(4)), expected);
        QCOMPARE(m_office->lastRequest(path("addon_save"))->body,
                 QByteArray(R"({"addons_id":4,"addons_name":"Milk"})"));
        QCOMPARE(m_office->lastRequest(path("addon_delete"))->body, QByteArray(R"({"addons_id":4})"));
    }

    // Columns first and second are the statuses of the two endpoints, and fallbacks is how many
    // requests the second one should see. Refusals other than 404 lead on as well, as the 500 in
    // the last row shows.
    void deletesFallBackToTheirSecondEndpoint_data() {
        QTest::addColumn<bool>("product");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("fallbacks");
        // The second endpoint is set to refuse, so asking it needlessly would show in the outcome
        // as well as in the count.
        QTest::newRow("product, first takes it") << true << 200 << 500 << true << 0;
        QTest::newRow("product, 404 then taken") << true << 404 << 200 << true << 1;
        QTest::newRow("product, both refuse") << true << 404 << 500 << false << 1;
        QTest::newRow("category, 404 then taken") << false << 404 << 200 << true << 1;
        QTest::newRow("category, both refuse") << false << 500 << 422 << false << 1;
    }
    void deletesFallBackToTheirSecondEndpoint() {
        QFETCH(bool, product);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, done);
        QFETCH(int, fallbacks);
        // The two addresses differ in method as well as in name: the first takes DELETE, the
        // second POST, both with the id in a JSON body.
        const QString firstPath = path(product ? "product/delete" : "category/delete");
        const QString secondPath = path(product ? "delete-product" : "delete-category");
        m_office->script("DELETE", firstPath, Reply::json(Json::object(), first));
        m_office->script("POST", secondPath, Reply::json(Json::object(), second));
        const WriteOutcome deleted =
            awaitTask(product ? m_repository->deleteProduct(19) : m_repository->deleteCategory(19));
        QCOMPARE(deleted, done ? WriteOutcome::done : WriteOutcome::failed);
        const auto firstRequest = m_office->lastRequest(firstPath);
        QVERIFY(firstRequest);
        QCOMPARE(firstRequest->method, QByteArray("DELETE"));
        QCOMPARE(firstRequest->body, QByteArray(R"({"id":19})"));
        QCOMPARE(m_office->requests(secondPath).size(), fallbacks);
        // With no fall-back expected there is no recorded request to look at, so the body is read
        // only when there is one.
        if (fallbacks)
            QCOMPARE(m_office->lastRequest(secondPath)->body, QByteArray(R"({"id":19})"));
    }

    void aStockUpdateWritesTheLocalRowFirst_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<WriteOutcome>("outcome");
        QTest::newRow("taken") << true << WriteOutcome::done;
        // A refused connection: nothing was sent.
        QTest::newRow("unreachable") << false << WriteOutcome::failed;
    }
    void aStockUpdateWritesTheLocalRowFirst() {
        QFETCH(bool, reachable);
        QFETCH(WriteOutcome, outcome);
        storeProducts({FakeCatalogueBackOffice::product(5)});
        QString quantityWhenAsked;
        // The reply handler reads the table while the request is still waiting for its answer, so
        // finding 7 there proves that the local write came before the send. It holds a reference
        // to a local variable and is good only for requests made before this test returns.
        m_office->respond("POST", path("update-product-stock"), [&](const FakeBackOffice::Request &) {
            quantityWhenAsked = sqliteTool(QStringLiteral("SELECT quantity FROM products WHERE id = 5;"));
            return Reply::json(Json{{"status", 200}});
        });
        if (!reachable)
            m_office->stopListening();

        QCOMPARE(awaitTask(m_repository->updateStockQuantity(5, 7)), outcome);

        // Checked in both rows: the local quantity stays 7 even when the outcome is failed. The
        // write is not rolled back, so the local row can be ahead of the back office.
        QCOMPARE(sqliteTool(QStringLiteral("SELECT quantity FROM products WHERE id = 5;")),
                 QStringLiteral("7"));
        if (reachable) {
            QCOMPARE(quantityWhenAsked, QStringLiteral("7"));
            QCOMPARE(m_office->lastRequest(path("update-product-stock"))->body,
                     QByteArray(R"({"product_id":5,"quantity":7})"));
        }
    }

    // The back office carries a write out and the connection closes before its answer: the network
    // layer does not send it again, nor does the repository try its second address, and the outcome
    // is unknown.
    void aWriteWhoseConnectionClosesIsSentOnce_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("reused");
        // Each write runs twice, on a new and on a reused connection. HTTP clients may resend a
        // request by themselves when a kept-alive connection closes without an answer, and here
        // that could carry the write out a second time.
        for (const char *write : {"product/save", "category/save", "addon_save", "addon_delete",
                                  "update-product-stock", "product/delete", "category/delete"}) {
            QTest::addRow("%s, new connection", write) << QString::fromLatin1(write) << false;
            QTest::addRow("%s, reused connection", write) << QString::fromLatin1(write) << true;
        }
    }
    void aWriteWhoseConnectionClosesIsSentOnce() {
        QFETCH(QString, write);
        QFETCH(bool, reused);
        storeProducts({FakeCatalogueBackOffice::product(5)});
        // The slash matters: "product/delete" is sent as DELETE, while "addon_delete" does not end
        // in "/delete" and goes out as POST.
        const QByteArray method = write.endsWith(QLatin1String("/delete")) ? "DELETE" : "POST";
        m_office->script(method, mobile + write, Reply::dropped());
        // A finished GET leaves a connection open that the write can pick up. It has to be
        // awaited, or the write could start on a connection of its own.
        if (reused) {
            m_office->script("GET", path("warm"), Reply::status(200));
            QVERIFY(awaitTask(ApiClient::request(APIType::get, m_office->url(path("warm")))).isSuccess());
        }
        // Gives the two saves a file to send, so forms with a picture fall under the same rule as
        // the plain JSON writes.
        const QString picture =
            "data:image/png;base64," + QString::fromLatin1(QByteArray("\x89PNG").toBase64());
        Json values = Json::object();
        values["name"] = "Tea";
        // Starts from a value the check below refuses, so the test cannot pass without an outcome
        // from the repository.
        WriteOutcome outcome = WriteOutcome::done;
        if (write == QLatin1String("product/save"))
            outcome = awaitTask(m_repository->saveProduct(values, std::nullopt, picture));
        else if (write == QLatin1String("category/save"))
            outcome = awaitTask(m_repository->saveCategory(values, std::nullopt, picture));
        else if (write == QLatin1String("addon_save"))
            outcome = awaitTask(m_repository->saveAddon(addon(0, "Milk")));
        else if (write == QLatin1String("addon_delete"))
            outcome = awaitTask(m_repository->deleteAddon(4));
        else if (write == QLatin1String("update-product-stock"))
            outcome = awaitTask(m_repository->updateStockQuantity(5, 9));
        else if (write == QLatin1String("product/delete"))
            outcome = awaitTask(m_repository->deleteProduct(5));
        else
            outcome = awaitTask(m_repository->deleteCategory(5));
        // Unknown, not failed: the office may have carried the write out, and a caller told
        // "failed" could repeat it.
        QCOMPARE(outcome, WriteOutcome::unknown);
        QCOMPARE(m_office->requests(mobile + write).size(), 1);
        // These are the second addresses used after a plain refusal. A lost answer must not lead
        // to them; a repeat at the first address would already show in the count above.
        for (const char *second : {"add-category", "delete-product", "delete-category"})
            QVERIFY(m_office->requests(path(second)).isEmpty());
    }

    // fileName is a regular expression for the name of the uploaded file, and an empty one means
    // that no file part is expected. A web address, a missing file and an empty path all let the
    // save succeed without a picture.
    void aProductSaveSendsItsPicture_data() {
        QTest::addColumn<QString>("imagePath");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a data URL") << "data:image/png;base64," +
                                           QString::fromLatin1(QByteArray("PNGDATA").toBase64())
                                    << "^product_\\d{13}\\.png$" << QByteArray("PNGDATA");
        QTest::newRow("a web address") << "https://cdn.example/p.png"
                                       << "" << QByteArray();
        QTest::newRow("a missing file") << "/nowhere/p.png"
                                        << "" << QByteArray();
        QTest::newRow("none") << ""
                              << "" << QByteArray();
    }
    void aProductSaveSendsItsPicture() {
        QFETCH(QString, imagePath);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        Json form = Json::object();
        // With a null id in the form and no id argument, the field has to be left out altogether,
        // not sent as the text "null".
        form["id"] = nullptr;
        form["title"] = "Latte";
        form["price"] = 7.0;
        form["quantity"] = 3;
        form["image"] = "uploads/old.png";

        QCOMPARE(awaitTask(m_repository->saveProduct(form, std::nullopt, imagePath)), WriteOutcome::done);

        const auto request = m_office->lastRequest(path("product/save"));
        QVERIFY(request);
        // A floating-point value keeps its decimal part as "7.0", while the integer quantity is
        // sent as "3".
        QCOMPARE(fieldOf(*request, "price"), QStringLiteral("7.0"));
        QCOMPARE(fieldOf(*request, "quantity"), QStringLiteral("3"));
        QCOMPARE(fieldOf(*request, "id"), QStringLiteral("<absent>"));
        // Holds in each row, with a file or without one. A category save differs here: it drops
        // the stored address when it sends a file.
        QCOMPARE(fieldOf(*request, "image"), QStringLiteral("uploads/old.png"));
        const auto files = filePartsOf(*request);
        QCOMPARE(files.size(), fileName.isEmpty() ? 0 : 1);
        // first() needs a non-empty list, so the file is looked at only in the row that expects
        // one.
        if (!fileName.isEmpty()) {
            QCOMPARE(files.first().name, QStringLiteral("image"));
            QVERIFY2(QRegularExpression(fileName).match(files.first().fileName).hasMatch(),
                     qPrintable(files.first().fileName));
            QCOMPARE(files.first().contentType, QByteArray("application/octet-stream"));
            QCOMPARE(files.first().data, bytes);
        }
    }

    // The form is empty, so the id can only come from the argument. A picture from disk keeps its
    // own file name, where one from a data URL gets a generated name. The 422 makes the save fail,
    // but the request is still recorded and can be checked.
    void anEditedProductCarriesItsIdAndItsFile() {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("latte.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG-bytes");
        // QFile buffers what is written, so the file is closed to have its bytes on disk before
        // the repository reads them.
        file.close();
        m_office->script("POST", path("product/save"), Reply::status(422));
        QCOMPARE(awaitTask(m_repository->saveProduct(Json::object(), qint64(31), picture)),
                 WriteOutcome::failed);
        const auto request = m_office->lastRequest(path("product/save"));
        QCOMPARE(fieldOf(*request, "id"), QStringLiteral("31"));
        const auto files = filePartsOf(*request);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().fileName, QStringLiteral("latte.png"));
        QCOMPARE(files.first().data, QByteArray("\x89PNG-bytes"));
    }

    // The category form is made of its own keys: the stored address goes only where no file does.
    void aCategoryKeepsItsStoredAddressOnlyWithoutAFile_data() {
        QTest::addColumn<QString>("imagePath");
        QTest::addColumn<QString>("imageField");
        QTest::newRow("a web address") << "https://cdn.example/c.png"
                                       << "uploads/c.png";
        QTest::newRow("none") << ""
                              << "uploads/c.png";
        QTest::newRow("a data URL") << "data:image/png;base64,Q0FU"
                                    << "<absent>";
        // A path that cannot be read counts as no file, so the stored address is sent and the
        // category keeps its picture. Only the data URL row yields a file and loses the field.
        QTest::newRow("a missing file") << "/nowhere/c.png"
                                        << "uploads/c.png";
        QTest::newRow("a relative path") << "uploads/c.png"
                                         << "uploads/c.png";
    }
    void aCategoryKeepsItsStoredAddressOnlyWithoutAFile() {
        QFETCH(QString, imagePath);
        QFETCH(QString, imageField);
        m_office->script("POST", path("category/save"), Reply::json(Json{{"status", 200}}));
        Json values = Json::object();
        values["name"] = "Tea";
        values["image"] = "uploads/c.png";
        QCOMPARE(awaitTask(m_repository->saveCategory(values, std::nullopt, imagePath)), WriteOutcome::done);
        QCOMPARE(fieldOf(*m_office->lastRequest(path("category/save")), "image"), imageField);
    }

    // A new category is tried the second time at "add-category", while an edited one goes to
    // "category/save" again. In both cases the outcome is that of the second attempt.
    void aFailedCategorySaveIsSentOnceMore_data() {
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<QString>("secondPath");
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<bool>("done");
        QTest::newRow("new, taken the second time")
            << std::optional<qint64>() << "add-category" << 200 << true;
        QTest::newRow("new, refused twice") << std::optional<qint64>() << "add-category" << 500 << false;
        QTest::newRow("edited") << std::optional<qint64>(6) << "category/save" << 200 << true;
    }
    void aFailedCategorySaveIsSentOnceMore() {
        QFETCH(std::optional<qint64>, id);
        QFETCH(QString, secondPath);
        QFETCH(int, secondStatus);
        QFETCH(bool, done);
        // The queued 500 answers the first request and the scripted reply those after it. The
        // edited row depends on this, as both of its requests go to the same path and must get
        // different answers.
        m_office->enqueue("POST", path("category/save"), Reply::status(500));
        m_office->script("POST", path("category/save"), Reply::status(secondStatus));
        m_office->script("POST", path("add-category"), Reply::status(secondStatus));
        Json values = Json::object();
        values["name"] = "Tea";
        values["priority"] = 3;
        // A key outside the category form; the exact field list below fails if it is sent.
        values["extra"] = "left out";
        const QString image = "data:image/png;base64," + QString::fromLatin1(QByteArray("CAT").toBase64());

        QCOMPARE(awaitTask(m_repository->saveCategory(values, id, image)),
                 done ? WriteOutcome::done : WriteOutcome::failed);

        const auto requests = m_office->requests();
        // Counts requests to any path, so a third attempt anywhere would fail here.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[1].path, mobile + secondPath);
        // Compared as a list, so order and number of fields count too. Keys missing from the
        // values are still sent with defaults: is_active as "1", the others as empty text. The id
        // comes last and only for an edited category.
        QList<QPair<QString, QString>> expected{{"name", "Tea"},    {"name_ar", ""}, {"priority", "3"},
                                                {"is_active", "1"}, {"thumb", ""},   {"encode_image", ""}};
        if (id)
            expected.append(qMakePair(QStringLiteral("id"), QStringLiteral("6")));
        // Both attempts have to carry the same fields and the whole picture; a second request sent
        // without its file would lose the image while still being reported as done.
        for (const auto &request : requests) {
            QCOMPARE(request.formFields(), expected);
            const auto files = filePartsOf(request);
            QCOMPARE(files.size(), 1);
            QCOMPARE(files.first().data, QByteArray("CAT"));
            QVERIFY(files.first().fileName.startsWith(QLatin1String("category_")));
        }
    }
};

// Runs the tests on a QCoreApplication, which gives the awaited network calls an event loop
// without needing a display. The .moc include is required because a class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestInventoryRepository)
#include "test_inventory_repository.moc"
