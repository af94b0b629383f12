#pragma once

#include "features/inventory/models/category_list_model.h"
#include "features/inventory/models/product_page_model.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/models/product_model.h"
#include "kit/assign_changed.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

// The product list screen: its filters and its page. The filtered list is kept as rows of the
// products, worked out again once per change of the products, the categories or a filter.
class ProductListState : public QObject {
    Q_OBJECT
public:
    // `websiteBase` gives the base of relative picture paths.
    ProductListState(const ProductListModel *products, const CategoryListModel *categories,
                     std::function<QString()> websiteBase, QObject *parent = nullptr);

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
    QList<ProductModel> filteredProducts() const;
    int totalPages() const;
    QList<ProductModel> paginatedProducts() const;
    int filteredCount() const { return int(m_filteredRows.size()); }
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
    // A page the list no longer reaches gives way to the last one left.
    void keepPageInRange();

    // A new stock step of the product; only its latest step may put its quantity back.
    quint64 startStockStep(qint64 productId);
    bool isLatestStockStep(qint64 productId, quint64 step) const;

signals:
    void viewChanged();
    void pageChanged();

private:
    void refresh();
    template <typename T> void assign(T &field, T value) {
        kit::assignChanged(*this, field, std::move(value), &ProductListState::viewChanged);
    }

    const ProductListModel *m_products;
    const CategoryListModel *m_categories;
    std::function<QString()> m_websiteBase;
    QString m_searchQuery;
    int m_categoryFilterId = 0;
    QString m_statusFilter = QStringLiteral("All");
    int m_currentPage = 1;
    int m_rowsPerPage = 10;
    ProductPageModel *m_page;
    QList<int> m_filteredRows;
    // The last stock step of each product, so a late refusal leaves a later step's quantity alone.
    QHash<qint64, quint64> m_lastStockStep;
    quint64 m_stockSteps = 0;
};
