/*
 * Runs the catalogue's refresh after an order through the real repository and a real database,
 * with a fake back office answering the network calls. Before each test, init builds the chain
 * from the back office through network, repositories and catalogue, and cleanup takes it down
 * again. A test seeds the table and the add-on id set, sets what the back office will answer,
 * waits for the refresh and then reads the table through the sqlite3 tool, outside the code under
 * test. The add-on id set belongs to the fixture and is shared with the catalogue, so a test sees
 * the refresh change it.
 */
#include "core/database/database_test_support.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "features/order/controller/order_catalogue.h"
#include "features/order/controller/order_catalogue_host.h"
#include "features/order/repository/category_repository.h"
#include "features/order/repository/order_repository_impl.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"
#include "support/test_network.h"
#include "support/test_support.h"

#include <QtTest>

using database_testing::awaitTask;
using database_testing::sqliteTool;
using Json = FakeBackOffice::Json;

namespace {

// A host that is online, or not, and otherwise asks for nothing.
class QuietHost : public OrderCatalogueHost {
public:
    // A test may flip this after the catalogue is built, because the answer is read at each call
    // and not copied here.
    bool online = true;
    bool isNetworkAvailable() const override { return online; }
    void showCatalogueLoading(bool) override {}
    void showCatalogueLoadingMore(bool) override {}
    void showSearchFailed() override {}
    void restoreCartQuantitiesOf(ProductListModel &) override {}
    void showCatalogueNotice(const QString &, const QString &, const QColor &) override {}
    QString baseWebsiteUrl() const override { return {}; }
};

// The local table as the sqlite3 tool prints it, row by row in id order.
QString localTable() {
    // Sorting by id makes two prints equal whenever the rows are equal, whatever order they were
    // inserted in, and the star brings each column into the comparison.
    return sqliteTool(QStringLiteral("SELECT * FROM products ORDER BY id;"));
}

} // namespace

// The catalogue's refresh after a placed order, on the real repository over the fake back office.
class TestOrderCatalogue : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<FakeCatalogueBackOffice> m_catalogue;
    std::unique_ptr<TestNetwork> m_network;
    std::unique_ptr<OrderRepositoryImpl> m_repository;
    std::unique_ptr<CategoryRepository> m_categories;
    CatalogCache m_cache;
    // Filled by the tests before a refresh and replaced by the catalogue during it.
    QSet<qint64> m_addonIds;
    QuietHost m_host;
    std::unique_ptr<OrderCatalogue> m_orderCatalogue;

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Storage and database are cleared before anything is built on them, so no rows or preferences
    // leak in from the previous test.
    void init() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        AppStorage::box().clearExcept();
        database_testing::resetDatabase();
        m_office = testing_support::startFakeBackOffice();
        m_catalogue = std::make_unique<FakeCatalogueBackOffice>(*m_office);
        m_network = std::make_unique<TestNetwork>();
        m_network->setOnline(true);
        m_repository = std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance());
        m_categories = std::make_unique<CategoryRepository>(DatabaseHelper::instance());
        m_addonIds = {};
        // The host, repositories, cache and id set are handed over by the fixture, so they have to
        // exist before this line.
        m_orderCatalogue =
            std::make_unique<OrderCatalogue>(m_host, *m_repository, *m_categories, m_cache, m_addonIds);
    }

    // Taken down in the reverse order of init, so each object goes before the ones it was built
    // from.
    void cleanup() {
        m_orderCatalogue.reset();
        m_categories.reset();
        m_repository.reset();
        m_network.reset();
        m_catalogue.reset();
        m_office.reset();
        testing_support::resetKit();
    }

    // The table ends as the back office's catalogue written row by row, whatever it held; the grid
    // and the add-on ids follow it.
    void theRefreshAfterASaleLeavesTheTableTheCatalogueWrites() {
        // These rows must leave no trace of their old state. Id 90 is also put in the add-on set,
        // and both have to be gone afterwards.
        SqlRows old;
        for (const qint64 id : {3, 70, 90})
            old.push_back(ProductModel::fromJson(FakeCatalogueBackOffice::fullProduct(id)).toMap());
        awaitTask(DatabaseHelper::instance().insertProducts(std::move(old)));
        m_addonIds = {90};
        m_catalogue->setProducts(1, 45, true);
        SqlRows expected;
        for (const Json &product : m_catalogue->products)
            expected.push_back(ProductModel::fromJson(product).toMap());

        // The refreshed table is printed before it is emptied and filled again with the expected
        // rows. Both prints then come from the same database and the same insert path, so a
        // difference can only come from what the refresh wrote.
        awaitTask(m_orderCatalogue->refreshProductsAfterOrder());
        const QString refreshed = localTable();
        awaitTask(DatabaseHelper::instance().deleteAllProducts());
        awaitTask(DatabaseHelper::instance().insertProducts(std::move(expected)));
        QCOMPARE(refreshed, localTable());
        // Forty-five products take three pages here, each asked for once and in order.
        QCOMPARE(m_catalogue->pagesAsked(), QList<int>({1, 2, 3}));
        ProductListModel &grid = *m_orderCatalogue->products();
        // The grid need not have built all its rows yet: those still waiting are held as ids, and
        // the two parts together must make 45.
        QCOMPARE(grid.size() + grid.idsToCome().size(), 45);
        QVERIFY(!m_addonIds.contains(90));
        // The expected set is worked out from the same JSON the back office serves, parsed by the
        // same model, so it follows whichever products carry the flag.
        QSet<qint64> withAddons;
        for (const Json &product : m_catalogue->products)
            if (ProductModel::fromJson(product).addon_available)
                withAddons.insert(product["id"].get<qint64>());
        QCOMPARE(m_addonIds, withAddons);
    }

    // A page the back office does not answer leaves the table and the add-on ids as they were.
    void aFailedPageLeavesTheTable() {
        awaitTask(DatabaseHelper::instance().insertProducts(
            {ProductModel::fromJson(FakeCatalogueBackOffice::fullProduct(90)).toMap()}));
        m_addonIds = {90};
        m_catalogue->setProducts(1, 45, true);
        // The failure comes in the middle of the download, so rows from a page already received
        // must not reach the table on their own.
        m_catalogue->failingPages.insert(2);
        testing_support::LogCapture log;
        awaitTask(m_orderCatalogue->refreshProductsAfterOrder());
        QVERIFY(
            log.contains("⚠️ [Post-Order Sync] API request failed or returned cache. Aborting refresh."));
        // The sqlite3 tool ends its output with a line break, which has to be trimmed before the
        // comparison.
        QVERIFY(sqliteTool(QStringLiteral("SELECT count(*) FROM products WHERE id = 90;")).trimmed() == "1");
        QCOMPARE(m_addonIds, QSet<qint64>({90}));
    }

    void offlineNothingIsAsked() {
        // The test network stays online from init, so it is the host's answer alone that keeps the
        // refresh from asking.
        m_host.online = false;
        awaitTask(m_orderCatalogue->refreshProductsAfterOrder());
        QVERIFY(m_office->requests().isEmpty());
    }
};

QTEST_MAIN(TestOrderCatalogue)
#include "test_order_catalogue.moc"
