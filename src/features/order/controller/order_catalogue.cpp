/*
 * Fills the order screen's product grid, best-seller list and categories, and brings the local
 * product table in line with the back office. The grid is replaced by a read of the local table,
 * by a search or by a forced refresh; after each, the cart quantities are put back and the
 * catalogue cache is told what is shown. Only the first rows are built at once, and the list asks
 * for the others by id through fetchProductRows(). Full downloads run page by page in
 * downloadCatalogue(), whose result the callers use to prune or replace the table. The coroutines
 * check after their waits that the object still exists before they use its members.
 */
#include "features/order/controller/order_catalogue.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/services/garment_cart_access.h"
#include "core/services/local_image_service.h"
#include "features/order/controller/order_catalogue_host.h"
#include "features/order/order_log.h"
#include "features/order/repository/category_repository.h"
#include "features/order/repository/order_repository.h"
#include "kit/dialogs.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

const QColor offlineOrange(0xFF, 0x98, 0x00);
const QColor successGreen(0x43, 0xA0, 0x47);
const QColor errorRed(0xD3, 0x2F, 0x2F);

const QUrl refreshDialogPage(QStringLiteral("qrc:/Valdrin/Order/widgets/ProductRefreshDialog.qml"));

QVariantMap blockingDialog() {
    return {{QStringLiteral("blocking"), true}};
}

QFuture<SqlRows> rowsOnThreadPool(QList<QList<ProductModel>> pages) {
    // The lambda owns the pages and is mutable, so it can empty them one by one while it writes
    // the rows.
    return QtConcurrent::run([pages = std::move(pages)]() mutable {
        // Counted first so the rows get their room in one go: pages of 50, 50 and 20 products
        // reserve 120.
        size_t count = 0;
        for (const QList<ProductModel> &page : std::as_const(pages))
            count += size_t(page.size());
        SqlRows made;
        made.reserve(count);
        for (QList<ProductModel> &page : pages) {
            for (const ProductModel &product : std::as_const(page))
                made.push_back(product.toMap());
            // Each page goes once written out, so the catalogue is never held twice whole.
            page = {};
        }
        return made;
    });
}

// With a count of 60 and pages of 50, it takes 50 from the first page and 10 from the second, then
// stops. Fewer products than the count are all returned.
QList<ProductModel> firstProductsOf(const QList<QList<ProductModel>> &pages, qsizetype count) {
    QList<ProductModel> first;
    for (const QList<ProductModel> &page : pages) {
        first.append(page.first(std::min(page.size(), count - first.size())));
        if (first.size() == count)
            break;
    }
    return first;
}

void appendNonEmpty(QStringList &addresses, const std::optional<QString> &address) {
    if (address && !address->isEmpty())
        addresses.append(*address);
}

} // namespace

OrderCatalogue::OrderCatalogue(OrderCatalogueHost &host, OrderRepository &orderRepository,
                               CategoryRepository &categoryRepository, CatalogCache &cache,
                               QSet<qint64> &addonProductIds, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_orderRepository(orderRepository)
    , m_categoryRepository(categoryRepository)
    , m_catalogCache(cache)
    , m_addonProductIds(addonProductIds)
    , m_products(new ProductListModel(this))
    , m_mostSellingProducts(new ProductListModel(this)) {
    // The grid's rows are the cache's own copies of them; only the rows it lets go of are copied in.
    m_catalogCache.setShown({[this](qint64 id) -> const ProductModel * {
                                 const int row = m_products->indexOfId(id);
                                 return row >= 0 ? &m_products->at(row) : nullptr;
                             },
                             [this]() -> const QList<ProductModel> & { return m_products->items(); }});
    m_products->setLeftRowsSink(
        [this](QList<ProductModel> rows) { m_catalogCache.holdLeft(std::move(rows)); });
    // The list calls this when it needs rows it knows only by id. The read runs on its own, so the
    // list does not wait for it.
    m_products->setRowsFetcher([this](QList<qint64> ids) {
        kit::spawn(fetchProductRows(std::move(ids)), QStringLiteral("Error reading the next products:"));
    });
}

void OrderCatalogue::setCategories(QList<CategoryModel> categories) {
    assign(m_categories, std::move(categories), &OrderCatalogue::categoriesChanged);
}

void OrderCatalogue::setSelectedCategoryId(int id) {
    assign(m_selectedCategoryId, id, &OrderCatalogue::selectedCategoryIdChanged);
}

void OrderCatalogue::setHasMore(bool value) {
    assign(m_hasMore, value, &OrderCatalogue::hasMoreChanged);
}

// Has to follow a replacement of either list, because rows that were just read do not come with
// what the cart holds of them.
void OrderCatalogue::restoreCartQuantities() {
    m_host.restoreCartQuantitiesOf(*m_products);
    m_host.restoreCartQuantitiesOf(*m_mostSellingProducts);
}

void OrderCatalogue::setRefreshedProductCount(int value) {
    assign(m_refreshedProductCount, value, &OrderCatalogue::refreshedProductCountChanged);
}

// The flag decides which loading indicator is shown and whether hasMore is raised, not what is
// read. Both indicators are switched off at the end, whichever was switched on.
QCoro::Task<void> OrderCatalogue::loadProducts(bool refresh) {
    const kit::Liveness alive(this);
    if (refresh) {
        setHasMore(true);
        m_host.showCatalogueLoading(true);
    } else {
        m_host.showCatalogueLoadingMore(true);
    }
    auto loading = m_productsLoad.run();
    co_await std::move(loading);
    if (!alive)
        co_return;
    m_host.showCatalogueLoading(false);
    m_host.showCatalogueLoadingMore(false);
}

QCoro::Task<void> OrderCatalogue::readShownProducts() {
    const kit::Liveness alive(this);
    try {
        // Ids below 1 stand for no category, so 0 reads the products of all categories.
        const std::optional<qint64> category =
            m_selectedCategoryId >= 1 ? std::optional<qint64>(m_selectedCategoryId) : std::nullopt;
        // Read beside the shown list: coming back to the order screen reads the catalogue it shows again.
        // As many rows are built as the grid holds now, so a reload keeps the place it scrolled to.
        const qsizetype built = std::max(ProductListModel::rowsPerFetch, qsizetype(m_products->size()));
        ProductsReadAgain loaded =
            co_await m_orderRepository.getCachedProductsAgain(category, m_products->items(), built);
        if (alive) {
            // Added to the known ids instead of replacing them, since a read of one category need
            // not name the add-ons of the others.
            m_addonProductIds.unite(loaded.addonIds);
            m_products->updateItems(std::move(loaded.rows), std::move(loaded.idsToCome));
            // A plain row goes in only where its index still holds the same product id. A row that
            // has moved or gone is skipped, so no other product is overwritten.
            for (auto &[row, plain] : loaded.plainRows)
                if (row < m_products->size() && m_products->at(row).id == plain.id)
                    m_products->replaceAt(row, std::move(plain));
            // Nothing is left to load by page: the remaining rows are already known by their ids
            // and are fetched through the list.
            setHasMore(false);
            restoreCartQuantities();
            m_catalogCache.noteShown();
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error loading products from local DB: " + errorText(error);
    }
}

QCoro::Task<void> OrderCatalogue::loadCategories() {
    const kit::Liveness alive(this);
    try {
        QList<CategoryModel> loaded = co_await m_categoryRepository.fetchCategories();
        if (!alive)
            co_return;
        setCategories(std::move(loaded));
    } catch (const std::exception &error) {
        // A failed read leaves the categories that were shown before in place.
        qCWarning(lcOrder).noquote() << "Error loading categories: " + errorText(error);
    }
}

QCoro::Task<void> OrderCatalogue::loadMostSellingProducts() {
    const kit::Liveness alive(this);
    try {
        QList<ProductModel> loaded = co_await m_orderRepository.fetchMostSellingProducts();
        if (!alive)
            co_return;
        m_mostSellingProducts->updateItems(std::move(loaded));
        restoreCartQuantities();
        // The cache looks up the grid's rows through the callbacks set in the constructor. The
        // best sellers are a separate list it cannot see that way, so they are merged into it.
        co_await cacheCatalogProducts(m_mostSellingProducts->items());
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error loading most selling products: " + errorText(error);
    }
}

// A short list is merged at once on the calling thread. From offThreadMerge products on, the merge
// runs on the thread pool against a snapshot and the result is swapped in afterwards. The products
// are taken by value, so a list that changes during the wait does not affect the merge.
QCoro::Task<void> OrderCatalogue::cacheCatalogProducts(QList<ProductModel> products) {
    if (products.size() < CatalogCache::offThreadMerge) {
        m_catalogCache.merge(products);
        co_return;
    }
    const kit::Liveness alive(this);
    CatalogCache::Snapshot base = m_catalogCache.snapshot();
    QFuture<CatalogCache::Entries> merging = CatalogCache::mergedOnThreadPool(base.entries, products);
    CatalogCache::Entries merged = co_await merging;
    if (!alive) {
        // The merged entries are of no use now; they are given up on the thread pool so that
        // freeing a large catalogue does not hold up this thread.
        CatalogCache::releaseOnThreadPool(std::move(merged));
        co_return;
    }
    // An entry stored meanwhile (a cart line's product) must not be lost to the swap.
    if (!m_catalogCache.adopt(std::move(base), std::move(merged)))
        m_catalogCache.merge(products);
}

// Fetches pages from 1 upwards until one is empty or the repository reports no more. With
// keepProducts the full products are collected too, for a caller that rewrites the table;
// otherwise only what CataloguePage keeps is held, such as the ids and image addresses. An answer
// from the local cache ends the download, as an exception or as an interrupted result depending on
// throwOnFallback.
QCoro::Task<OrderCatalogue::CatalogueDownload> OrderCatalogue::downloadCatalogue(bool throwOnFallback,
                                                                                 bool keepProducts) {
    const kit::Liveness alive(this);
    CatalogueDownload download;
    for (qint64 page = 1;; ++page) {
        QList<ProductModel> received;
        CataloguePage kept;
        if (keepProducts) {
            received = co_await m_orderRepository.fetchProducts(std::nullopt, page);
            for (const ProductModel &product : std::as_const(received))
                kept.add(product);
        } else {
            kept = co_await m_orderRepository.fetchCataloguePage(page);
        }
        // Thrown, not returned: a partial download handed back as a result would look complete,
        // and a caller pruning by its ids would delete the products of the pages not yet read.
        if (!alive)
            throw std::runtime_error("the order screen closed during the download");
        // Checked before the page is looked at, because an empty answer from the local cache would
        // otherwise pass for the end of the catalogue.
        if (m_orderRepository.usedCacheFallback()) {
            if (throwOnFallback)
                throw std::runtime_error("API request failed");
            download.interrupted = true;
            co_return download;
        }
        if (kept.ids.isEmpty()) {
            // Only an empty page 1 means that the back office has no products. An empty page 4
            // just ends a catalogue of three pages.
            download.firstPageEmpty = page == 1;
            break;
        }
        download.kept.append(std::move(kept));
        if (keepProducts)
            download.pages.append(std::move(received));
        // Moves the counter on after each page: pages of 50, 50 and 20 show 50, 100 and 120.
        setRefreshedProductCount(int(download.kept.ids.size()));
        if (!m_orderRepository.hasMore())
            break;
    }
    co_return download;
}

// The addresses are taken by value because the category images are appended to them. Categories
// without an image add nothing, and with no address at all the image service is not called.
void OrderCatalogue::syncCatalogueImages(QStringList productAddresses) {
    for (const CategoryModel &category : std::as_const(m_categories))
        appendNonEmpty(productAddresses, category.image);
    if (productAddresses.isEmpty())
        return;
    LocalImageService::to()->syncProductImages(productAddresses, m_host.baseWebsiteUrl());
}

// Updates the table and the images but does not reload the grid. Offline it does nothing, and an
// interrupted download ends it before anything is deleted.
QCoro::Task<void> OrderCatalogue::syncAllProductsFromApi() {
    const kit::Liveness alive(this);
    if (!m_host.isNetworkAvailable()) {
        qCInfo(lcOrder).noquote() << "Offline: skipping full sync of products.";
        co_return;
    }
    try {
        CatalogueDownload download = co_await downloadCatalogue(false, false);
        if (download.interrupted) {
            qCWarning(lcOrder).noquote()
                << "⚠️ API sync interrupted due to network/server failure. Aborting sync to "
                   "prevent wiping local DB cache.";
            co_return;
        }
        DatabaseHelper &database = DatabaseHelper::instance();
        if (!download.kept.ids.isEmpty()) {
            m_addonProductIds.unite(download.kept.addonIds);
            // Read now, because the ids are moved into the delete call below and the log still
            // needs their number.
            const qsizetype count = download.kept.ids.size();
            // Deletes the rows whose id was not received: if the table holds 1, 2 and 3 and the
            // download brought 1 and 3, product 2 goes. The list must therefore come from a
            // complete download.
            co_await database.deleteProductsNotIn(std::move(download.kept.ids));
            qCInfo(lcOrder).noquote() << "✅ Synced all " + QString::number(count) +
                                             " products to SQLite DB and cleaned up deleted items.";
            // The delete is finished even if the screen closes during it, but the image sync reads
            // members and needs the object alive.
            if (alive)
                syncCatalogueImages(std::move(download.kept.imageAddresses));
        } else if (download.firstPageEmpty) {
            // Reached only when the back office itself answered page 1 with no products, so
            // emptying the table matches its catalogue.
            co_await database.deleteAllProducts();
            qCInfo(lcOrder).noquote() << "✅ Local products database cleared because server catalog is empty.";
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error during product database sync: " + errorText(error);
    }
}

QCoro::Task<void> OrderCatalogue::refreshProductsAfterOrder() {
    const kit::Liveness alive(this);
    if (!m_host.isNetworkAvailable()) {
        qCInfo(lcOrder).noquote() << "Offline: skipping post-order product refresh.";
        co_return;
    }
    try {
        qCInfo(lcOrder).noquote() << "🔄 [Post-Order Sync] Fetching updated products from API...";
        // Each page is in the local table once it is read; only the ids are kept for the prune.
        CatalogueDownload download = co_await downloadCatalogue(false, false);
        if (!alive)
            co_return;
        if (download.interrupted) {
            qCWarning(lcOrder).noquote()
                << "⚠️ [Post-Order Sync] API request failed or returned cache. Aborting refresh.";
            co_return;
        }
        // Unlike syncAllProductsFromApi(), an empty catalogue leaves the table and the grid as
        // they are here.
        if (download.kept.ids.isEmpty())
            co_return;
        const qsizetype count = download.kept.ids.size();
        co_await DatabaseHelper::instance().deleteProductsNotIn(std::move(download.kept.ids));
        if (!alive)
            co_return;
        // Replaced instead of extended, because the ids come from the whole catalogue and those of
        // deleted products have to go.
        m_addonProductIds = download.kept.addonIds;
        // Comes after the prune, so the grid is read from a table that no longer has the deleted
        // products.
        co_await loadProducts(true);
        if (!alive)
            co_return;
        co_await loadMostSellingProducts();
        if (!alive)
            co_return;
        co_await loadCategories();
        if (!alive)
            co_return;
        // The garment cart is optional; without a registered implementation its two reloads are
        // left out.
        if (GarmentCartAccess *garments = kit::Registry::instance().findImplementation<GarmentCartAccess>()) {
            co_await garments->loadProducts();
            if (!alive)
                co_return;
            co_await garments->loadCategories();
            if (!alive)
                co_return;
        }
        qCInfo(lcOrder).noquote()
            << QStringLiteral("✅ [Post-Order Sync] Products catalog successfully refreshed (%1 items).")
                   .arg(count);
    } catch (const std::exception &error) {
        // A download the closing screen cut short is no failure to report.
        if (alive)
            qCWarning(lcOrder).noquote() << "Error during post-order product refresh: " + errorText(error);
    }
}

void OrderCatalogue::setSearchQuery(const QString &text) {
    if (m_searchQuery == text)
        return;
    m_searchQuery = text;
    emit searchQueryChanged();
    // Started with the typing, not with the search, so the preparation can use the time of the
    // pause.
    if (!text.isEmpty())
        kit::spawn(m_orderRepository.prepareCachedSearch(),
                   QStringLiteral("Error preparing the local search:"));
    auto &scheduler = kit::Scheduler::current();
    // Each change restarts the pause: typing "a", "ab" and "abc" quickly leads to one search, for
    // "abc".
    scheduler.cancel(m_searchTimer);
    m_searchTimer = scheduler.schedule(searchDebounce, this, [this] {
        // Cleared as the timer fires, so the next change does not try to cancel one that has
        // already run.
        m_searchTimer = kit::Scheduler::NoTimer;
        kit::spawn(performSearch(), QStringLiteral("Error searching products:"));
    });
}

QCoro::Task<void> OrderCatalogue::performSearch() {
    const kit::Liveness alive(this);
    // Kept as a copy, since m_searchQuery can change during the wait and the answer is compared
    // with it afterwards.
    const QString query = m_searchQuery;
    // A cleared search field brings back the list of the selected category. That load is spawned
    // and handles the loading indicator itself.
    if (query.isEmpty()) {
        kit::spawn(loadProducts(true), QStringLiteral("Error loading products from local DB:"));
        co_return;
    }
    m_host.showCatalogueLoading(true);
    try {
        // Offline the local table answers at once instead of after a request that cannot succeed.
        ProductHits found;
        if (m_host.isNetworkAvailable())
            found = co_await m_orderRepository.searchProductsFirst(query, searchRowsAtOnce);
        else
            found = co_await m_orderRepository.searchCachedProductsFirst(query, searchRowsAtOnce);
        // A text changed meanwhile has its own search coming; this answer is for a text no longer shown.
        if (alive && m_searchQuery == query) {
            m_products->updateItems(std::move(found.rows), std::move(found.idsToCome));
            restoreCartQuantities();
            m_catalogCache.noteShown();
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error searching products: " + errorText(error);
        if (alive)
            m_host.showSearchFailed();
    }
    if (alive)
        m_host.showCatalogueLoading(false);
}

QCoro::Task<void> OrderCatalogue::fetchProductRows(QList<qint64> ids) {
    const kit::Liveness alive(this);
    QList<ProductModel> rows = co_await m_orderRepository.getCachedProductsWithIds(ids);
    // The ids go back with the rows so the list can match the answer to what it asked for. When it
    // does not take them, nothing on screen has changed and there is nothing to restore or note.
    if (!alive || !m_products->appendFetched(ids, std::move(rows)))
        co_return;
    m_host.restoreCartQuantitiesOf(*m_products);
    m_catalogCache.noteShown();
}

// Choosing the selected category again does nothing. The id has to be set before the load starts,
// because the read takes its category from the member.
void OrderCatalogue::selectCategory(int categoryId) {
    if (categoryId == m_selectedCategoryId)
        return;
    setSelectedCategoryId(categoryId);
    kit::spawn(loadProducts(true), QStringLiteral("Error loading products from local DB:"));
}

// Downloads the whole catalogue, rewrites the table and refills the grid behind a blocking dialog.
// The old table stays until the download is complete, so a failure on page 3 changes no product
// row.
QCoro::Task<void> OrderCatalogue::forceRefreshProducts() {
    const kit::Liveness alive(this);
    if (!m_host.isNetworkAvailable()) {
        m_host.showCatalogueNotice(QStringLiteral("offline"), QStringLiteral("cannot_refresh_offline"),
                                   offlineOrange);
        co_return;
    }
    auto &dialogs = kit::Dialogs::instance();
    const int dialog = dialogs.openDialog(refreshDialogPage, blockingDialog());
    setRefreshedProductCount(0);
    try {
        // A QCoro task starts running when it is created, so the categories load alongside the
        // products. It is awaited further down, before the garment catalogue and the image sync
        // use m_categories.
        QCoro::Task<void> categoriesLoad = loadCategories();
        // A fallback to the local cache throws here, since writing cached rows back would report a
        // refresh that did not happen.
        CatalogueDownload download = co_await downloadCatalogue(true, true);
        // An exception instead of a return, so that the catch closes the blocking dialog; a plain
        // co_return would leave it open.
        if (!alive)
            throw std::runtime_error("the order screen closed during the refresh");
        // Has to be taken before the pages are moved to the thread pool on the next step, which
        // empties them.
        QList<ProductModel> shown = firstProductsOf(download.pages, ProductListModel::rowsPerFetch);
        QFuture<SqlRows> making = rowsOnThreadPool(std::move(download.pages));
        SqlRows rows = co_await making;
        // Emptied and refilled in one transaction, so a failed write leaves the catalogue it had.
        co_await DatabaseHelper::instance().replaceAllProducts(std::move(rows));
        if (!alive)
            throw std::runtime_error("the order screen closed during the refresh");
        // The ids and the shown rows come from the same pages in the same order, so cutting off as
        // many ids as there are rows leaves those still to be read: 500 ids with 60 rows shown
        // leave 440.
        if (!shown.isEmpty()) {
            // In the order received; the rows past the first are read from the table just written as
            // the grid scrolls to them.
            QList<qint64> idsToCome = download.kept.ids.sliced(shown.size());
            m_products->updateItems(std::move(shown), std::move(idsToCome));
            restoreCartQuantities();
            m_addonProductIds = download.kept.addonIds;
            m_catalogCache.noteShown();
        } else {
            // Nothing was received, so the grid is read again from the table that was just
            // emptied.
            co_await loadProducts(true);
        }
        co_await std::move(categoriesLoad);
        if (!alive)
            throw std::runtime_error("the order screen closed during the refresh");
        co_await refreshGarmentCatalogue();
        if (!alive)
            throw std::runtime_error("the order screen closed during the refresh");
        // The grid now shows products of all categories. The setter is used because
        // selectCategory() would start another load.
        setSelectedCategoryId(0);
        syncCatalogueImages(std::move(download.kept.imageAddresses));
        dialogs.close(dialog);
        m_host.showCatalogueNotice(QStringLiteral("success"),
                                   QStringLiteral("products_refreshed_successfully"), successGreen);
    } catch (const std::exception &error) {
        dialogs.close(dialog);
        m_host.showCatalogueNotice(QStringLiteral("error"), QStringLiteral("failed_to_refresh_products"),
                                   errorRed);
        qCWarning(lcOrder).noquote() << "Error forcing product refresh: " + errorText(error);
    }
}

// Hands over the categories already loaded here, so the garment cart needs no request of its own
// for them, and then lets it load its products. No member is used after the wait, so no liveness
// check is needed.
QCoro::Task<void> OrderCatalogue::refreshGarmentCatalogue() {
    GarmentCartAccess *garments = kit::Registry::instance().findImplementation<GarmentCartAccess>();
    if (!garments)
        co_return;
    std::vector<nlohmann::ordered_json> rows;
    rows.reserve(size_t(m_categories.size()));
    for (const CategoryModel &category : std::as_const(m_categories))
        rows.push_back(category.toJson());
    garments->takeCategories(std::move(rows));
    co_await garments->loadProducts();
}
