#include "features/inventory/controller/product_list_state.h"

#include "features/inventory/controller/product_list_rules.h"

#include <QVariantMap>

ProductListState::ProductListState(const ProductListModel *products, const CategoryListModel *categories,
                                   std::function<QString()> websiteBase, QObject *parent)
    : QObject(parent)
    , m_products(products)
    , m_categories(categories)
    , m_websiteBase(std::move(websiteBase))
    , m_page(new ProductPageModel(this)) {
    connect(this, &ProductListState::viewChanged, this, &ProductListState::refresh);
    for (const QAbstractItemModel *list : {static_cast<const QAbstractItemModel *>(m_products),
                                           static_cast<const QAbstractItemModel *>(m_categories)}) {
        connect(list, &QAbstractItemModel::modelReset, this, &ProductListState::refresh);
        connect(list, &QAbstractItemModel::rowsInserted, this, &ProductListState::refresh);
        connect(list, &QAbstractItemModel::rowsRemoved, this, &ProductListState::refresh);
        connect(list, &QAbstractItemModel::dataChanged, this, &ProductListState::refresh);
    }
}

void ProductListState::setSearchQuery(const QString &query) {
    assign(m_searchQuery, query);
}

void ProductListState::setCategoryFilterId(int id) {
    assign(m_categoryFilterId, id);
}

void ProductListState::setStatusFilter(const QString &filter) {
    assign(m_statusFilter, filter);
}

void ProductListState::setCurrentPage(int page) {
    assign(m_currentPage, page);
}

void ProductListState::setRowsPerPage(int rows) {
    assign(m_rowsPerPage, rows);
}

void ProductListState::clearFilters() {
    m_searchQuery.clear();
    m_categoryFilterId = 0;
    m_statusFilter = QStringLiteral("All");
    m_currentPage = 1;
    emit viewChanged();
}

void ProductListState::refresh() {
    const QList<ProductModel> &products = m_products->items();
    m_filteredRows = product_list::filteredRows(products, m_searchQuery, m_categoryFilterId, m_statusFilter);
    QHash<qint64, int> categoryRows;
    const QList<CategoryModel> &categories = m_categories->items();
    for (int row = int(categories.size()) - 1; row >= 0; --row)
        categoryRows.insert(categories.at(row).id, row);
    const QString base = m_websiteBase();
    const auto span = product_list::pageSpan(int(m_filteredRows.size()), m_currentPage, m_rowsPerPage);
    QList<ProductPageModel::Row> rows;
    rows.reserve(span.end - span.begin);
    for (int index = span.begin; index < span.end; ++index) {
        const ProductModel &product = products.at(m_filteredRows.at(index));
        const int categoryRow = categoryRows.value(product.category_id, -1);
        const auto category = categoryRow < 0 ? std::nullopt : std::optional(categories.at(categoryRow));
        rows.append({product.id, product.title, product_list::secondTitle(product),
                     product_list::skuText(product), product_list::categoryName(category),
                     product.getFormattedPrice(), product_list::shownQuantity(product),
                     product_list::isStockTracked(product), product_list::isActive(product),
                     product_list::pictureUrl(product, base)});
    }
    m_page->setRows(std::move(rows));
    emit pageChanged();
}

QList<ProductModel> ProductListState::filteredProducts() const {
    QList<ProductModel> filtered;
    filtered.reserve(m_filteredRows.size());
    for (int row : m_filteredRows)
        filtered.append(m_products->at(row));
    return filtered;
}

int ProductListState::totalPages() const {
    return product_list::totalPages(int(m_filteredRows.size()), m_rowsPerPage);
}

QList<ProductModel> ProductListState::paginatedProducts() const {
    const auto span = product_list::pageSpan(int(m_filteredRows.size()), m_currentPage, m_rowsPerPage);
    QList<ProductModel> page;
    for (int index = span.begin; index < span.end; ++index)
        page.append(m_products->at(m_filteredRows.at(index)));
    return page;
}

QString ProductListState::countText() const {
    return product_list::countText(int(m_filteredRows.size()), m_currentPage, m_rowsPerPage);
}

QString ProductListState::pageText() const {
    return product_list::pageText(m_currentPage, totalPages(), true);
}

QString ProductListState::pageTextShort() const {
    return product_list::pageText(m_currentPage, totalPages(), false);
}

QVariantList ProductListState::categoryChoices() const {
    QVariantList choices{
        QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("name"), QStringLiteral("All Categories")}}};
    for (const CategoryModel &category : m_categories->items())
        choices.append(
            QVariantMap{{QStringLiteral("id"), category.id}, {QStringLiteral("name"), category.name}});
    return choices;
}

void ProductListState::search(const QString &typed) {
    if (m_searchQuery == typed && m_currentPage == 1)
        return;
    m_searchQuery = typed;
    m_currentPage = 1;
    emit viewChanged();
}

void ProductListState::filterByCategory(int categoryId) {
    m_categoryFilterId = categoryId;
    m_currentPage = 1;
    emit viewChanged();
}

void ProductListState::filterByStatus(const QString &status) {
    m_statusFilter = status;
    m_currentPage = 1;
    emit viewChanged();
}

void ProductListState::chooseRowsPerPage(int rows) {
    if (rows <= 0)
        return;
    m_rowsPerPage = rows;
    m_currentPage = 1;
    emit viewChanged();
}

void ProductListState::goToPreviousPage() {
    if (canGoToPreviousPage())
        setCurrentPage(m_currentPage - 1);
}

void ProductListState::goToNextPage() {
    if (canGoToNextPage())
        setCurrentPage(m_currentPage + 1);
}

void ProductListState::keepPageInRange() {
    if (m_currentPage > totalPages())
        setCurrentPage(totalPages());
}

quint64 ProductListState::startStockStep(qint64 productId) {
    const quint64 step = ++m_stockSteps;
    m_lastStockStep.insert(productId, step);
    return step;
}

bool ProductListState::isLatestStockStep(qint64 productId, quint64 step) const {
    return m_lastStockStep.value(productId) == step;
}
