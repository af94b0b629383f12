#pragma once

#include "features/inventory/models/category_list_model.h"
#include "features/inventory/models/product_page_model.h"
#include "features/inventory/repository/inventory_repository.h"
#include "features/order/models/product_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The product list screen: the loaded catalogue as its ids, its filters and its page. The local
// table answers which ids a filter keeps, once per change of the list or a filter, and gives the
// records of the page shown; only those few are held as records.
class ProductListState : public QObject {
    Q_OBJECT
public:
    // `websiteBase` gives the base of relative picture paths.
    ProductListState(InventoryRepository &repository, const CategoryListModel *categories,
                     std::function<QString()> websiteBase, QObject *parent = nullptr);

    // The list in the order the back office gives it; the filters, the page and the category counts
    // are worked out again for it before this ends.
    QCoro::Task<void> showProducts(QList<qint64> ids);
    const QList<qint64> &productIds() const { return m_ids; }
    // The back office deleted it: it leaves the list, and a page the deletion emptied gives way to the
    // last one left.
    QCoro::Task<void> removeProduct(ProductModel product);
    // Of the whole list, counted once per change of it.
    int productCount(qint64 categoryId) const { return m_categoryCounts.value(categoryId, 0); }
    const QHash<qint64, int> &categoryCounts() const { return m_categoryCounts; }

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    int categoryFilterId() const { return m_categoryFilterId; }
    void setCategoryFilterId(int id);
    QString statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const QString &filter);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int rowsPerPage() const { return m_rowsPerPage; }
    void setRowsPerPage(int rows);
    // No search, all categories and statuses, page 1, as a fresh load shows the list.
    void clearFilters();

    ProductPageModel *page() const { return m_page; }
    // The ids the filters keep, in the list's order.
    const QList<qint64> &filteredIds() const { return m_filteredIds; }
    int totalPages() const;
    // The records of the page shown.
    const QList<ProductModel> &paginatedProducts() const { return m_pageProducts; }
    std::optional<ProductModel> shownProduct(qint64 productId) const;
    // The row shows `quantity` at once; the local table is the writer's to change.
    void showQuantity(qint64 productId, std::optional<QString> quantity);
    int filteredCount() const { return int(m_filteredIds.size()); }
    QString countText() const;
    QString pageText() const;
    QString pageTextShort() const;
    bool canGoToPreviousPage() const { return m_currentPage >= 2; }
    bool canGoToNextPage() const { return m_currentPage < totalPages(); }
    QVariantList categoryChoices() const;

    // Each sets its value and goes back to page 1.
    void search(const QString &typed);
    void filterByCategory(int categoryId);
    void filterByStatus(const QString &status);
    void chooseRowsPerPage(int rows);
    void goToPreviousPage();
    void goToNextPage();

    // A new stock step of the product; only its latest step may put its quantity back.
    quint64 startStockStep(qint64 productId);
    bool isLatestStockStep(qint64 productId, quint64 step) const;

signals:
    void viewChanged();
    void pageChanged();
    void countsChanged();

private:
    // What the filtered ids were worked out for.
    struct FilteredFor {
        quint64 list = 0;
        QString search;
        int categoryId = 0;
        QString status;
        bool operator==(const FilteredFor &) const = default;
    };
    FilteredFor filteredFor() const;
    // The view's inputs changed: the page is read again without waiting.
    void changeView();
    // A refresh that a later one overtakes drops its answers.
    QCoro::Task<void> refresh();
    // The page's rows from its records, with the categories' names.
    void showPage();

    InventoryRepository &m_repository;
    const CategoryListModel *m_categories;
    std::function<QString()> m_websiteBase;
    QString m_searchQuery;
    int m_categoryFilterId = 0;
    QString m_statusFilter = QStringLiteral("All");
    int m_currentPage = 1;
    int m_rowsPerPage = 10;
    ProductPageModel *m_page;
    QList<qint64> m_ids;
    // Moves with every new list, so filtered ids of an older one are never taken for it.
    quint64 m_listVersion = 0;
    QHash<qint64, int> m_categoryCounts;
    QList<qint64> m_filteredIds;
    std::optional<FilteredFor> m_filteredFor;
    QList<ProductModel> m_pageProducts;
    quint64 m_refreshes = 0;
    // The last stock step of each product, so a late refusal leaves a later step's quantity alone.
    QHash<qint64, quint64> m_lastStockStep;
    quint64 m_stockSteps = 0;
};
