#pragma once

#include "features/order/controller/product_list_model.h"
#include "features/order/models/catalog_cache.h"
#include "features/order/models/category_model.h"
#include "features/order/models/product_model.h"
#include "features/order/repository/catalogue_page.h"
#include "kit/assign_changed.h"
#include "kit/coalesced_runs.h"
#include "kit/scheduler.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>

class CategoryRepository;
class OrderCatalogueHost;
class OrderRepository;

// The order screen's catalogue: its categories, the grid's products (the whole catalogue, a category
// or a search, each built a few screens at a time as the grid scrolls), the most selling products,
// the search and its pause, and the downloads of the back office's catalogue into the local table.
// The cart's share of it (card quantities, loading flags, notices) it asks of its host.
class OrderCatalogue : public QObject {
    Q_OBJECT
public:
    // The search runs this long after the last change of its text.
    static constexpr std::chrono::milliseconds searchDebounce{500};
    // A search's products built at once; the grid asks for the rest as it scrolls to them.
    static constexpr qsizetype searchRowsAtOnce = ProductListModel::rowsPerFetch;

    // `cache` and `addonProductIds` are the cart engine's, kept up to date here.
    OrderCatalogue(OrderCatalogueHost &host, OrderRepository &orderRepository,
                   CategoryRepository &categoryRepository, CatalogCache &cache, QSet<qint64> &addonProductIds,
                   QObject *parent = nullptr);

    const QList<CategoryModel> &categories() const { return m_categories; }
    void setCategories(QList<CategoryModel> categories);
    int selectedCategoryId() const { return m_selectedCategoryId; }
    void setSelectedCategoryId(int id);
    ProductListModel *products() const { return m_products; }
    ProductListModel *mostSellingProducts() const { return m_mostSellingProducts; }
    bool hasMore() const { return m_hasMore; }
    void setHasMore(bool value);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &text);
    // Products received so far by the forced re-download.
    int refreshedProductCount() const { return m_refreshedProductCount; }

    QCoro::Task<void> loadProducts(bool refresh);
    QCoro::Task<void> loadCategories();
    QCoro::Task<void> loadMostSellingProducts();
    // Pages through the back office's catalogue and prunes the local rows it no longer lists.
    QCoro::Task<void> syncAllProductsFromApi();
    // After a placed order: the catalogue downloaded again and pruned as syncAllProductsFromApi does,
    // then the grid, the most selling products, the categories and the garment catalogue read again.
    QCoro::Task<void> refreshProductsAfterOrder();
    // A long list is merged off the UI thread; the cache holds it when this ends.
    QCoro::Task<void> cacheCatalogProducts(QList<ProductModel> products);
    QCoro::Task<void> performSearch();
    // The grid's next rows to come, read from the local table.
    QCoro::Task<void> fetchProductRows(QList<qint64> ids);
    void selectCategory(int categoryId);
    QCoro::Task<void> forceRefreshProducts();

signals:
    void categoriesChanged();
    void selectedCategoryIdChanged();
    void hasMoreChanged();
    void searchQueryChanged();
    void refreshedProductCountChanged();

private:
    template <typename T, typename Signal> void assign(T &field, T value, Signal changed) {
        kit::assignChanged(*this, field, std::move(value), changed);
    }

    // Every product page of the back office; with `throwOnFallback` a page answered from the local
    // table raises, else it ends the paging with `interrupted` set.
    // Pages are kept only with `keepProducts`, each as it came: one growing list would move every
    // product received so far on the UI thread each time it outgrew its storage.
    struct CatalogueDownload {
        QList<QList<ProductModel>> pages;
        CataloguePage kept;
        bool firstPageEmpty = false;
        bool interrupted = false;
    };
    QCoro::Task<CatalogueDownload> downloadCatalogue(bool throwOnFallback, bool keepProducts);
    // One read of the selected category's rows beside the grid's; loadProducts runs it through
    // m_productsLoad.
    QCoro::Task<void> readShownProducts();
    // The products' image addresses, with the categories' own.
    void syncCatalogueImages(QStringList productAddresses);
    // The garment catalogue takes the categories just loaded and reloads its products.
    QCoro::Task<void> refreshGarmentCatalogue();
    // The cart's quantities on both lists' cards.
    void restoreCartQuantities();
    void setRefreshedProductCount(int value);

    OrderCatalogueHost &m_host;
    OrderRepository &m_orderRepository;
    CategoryRepository &m_categoryRepository;
    CatalogCache &m_catalogCache;
    QSet<qint64> &m_addonProductIds;
    kit::Scheduler::TimerId m_searchTimer = kit::Scheduler::NoTimer;
    int m_refreshedProductCount = 0;

    QList<CategoryModel> m_categories;
    int m_selectedCategoryId = 0;
    ProductListModel *m_products;
    // Reads of the catalogue one at a time: reloads asked for meanwhile (tab changes, a sale, a
    // category) share one more read instead of each building the catalogue beside the others.
    kit::CoalescedRuns m_productsLoad{[this] { return readShownProducts(); }};
    ProductListModel *m_mostSellingProducts;
    bool m_hasMore = true;
    QString m_searchQuery;
};
