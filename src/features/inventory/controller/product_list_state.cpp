/*
 * Keeps the product list's ids, filters and page, and turns them into the rows on screen. A change
 * of view goes through refresh, which asks the repository for the ids the filters keep, unless it
 * already has them, then for the records of the page, and ends in showPage. Since a newer request
 * can start while an answer is awaited, two counters mark the current list and the current
 * refresh, and an answer with an older number is dropped. Code that resumes after a wait must
 * check that the object still lives before it touches a member. A category change only rebuilds
 * the rows from the records already held.
 */
#include "features/inventory/controller/product_list_state.h"

#include "core/platform/error_text.h"
#include "features/inventory/controller/product_list_rules.h"
#include "features/inventory/inventory_log.h"
#include "kit/task.h"

#include <QVariantMap>

#include <exception>

// The repository and the category model are borrowed and must outlive this object; the page model
// is its child and goes with it.
ProductListState::ProductListState(InventoryRepository &repository, const CategoryListModel *categories,
                                   std::function<QString()> websiteBase, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_categories(categories)
    , m_websiteBase(std::move(websiteBase))
    , m_page(new ProductPageModel(this)) {
    // A category's name shows on the rows: the page's records are shown again, not read again.
    connect(m_categories, &QAbstractItemModel::modelReset, this, &ProductListState::showPage);
    connect(m_categories, &QAbstractItemModel::rowsInserted, this, &ProductListState::showPage);
    connect(m_categories, &QAbstractItemModel::rowsRemoved, this, &ProductListState::showPage);
    connect(m_categories, &QAbstractItemModel::dataChanged, this, &ProductListState::showPage);
}

// The counts come before the refresh, and a failure to count is only logged: the list is still
// shown, with the counts it had before.
QCoro::Task<void> ProductListState::showProducts(QList<qint64> ids) {
    kit::Liveness alive(this);
    m_ids = std::move(ids);
    const quint64 list = ++m_listVersion;
    // A refresh under way is for the list replaced: its answers are dropped.
    ++m_refreshes;
    try {
        auto counting = m_repository.productCountsByCategory(m_ids);
        QHash<qint64, int> counts = co_await std::move(counting);
        // `alive` is tested first, because the version beside it is a member and can't be read
        // once the object is gone.
        if (!alive || list != m_listVersion)
            co_return;
        m_categoryCounts = std::move(counts);
        emit countsChanged();
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("Counting the products failed: ") + errorText(error);
    }
    // Needed again because a failed count also arrives here, perhaps after the object was
    // destroyed or another list given.
    if (!alive || list != m_listVersion)
        co_return;
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

QCoro::Task<void> ProductListState::removeProduct(ProductModel product) {
    const qsizetype removed = m_ids.removeAll(product.id);
    // Taken out by hand: the list version stays the same, so a refresh whose filters already match
    // reads the page from these ids without filtering again.
    m_filteredIds.removeAll(product.id);
    if (removed > 0) {
        int &count = m_categoryCounts[product.category_id];
        // Lowered by the number of entries really removed, and not below 0 when the category had
        // no count yet.
        count = std::max(0, count - int(removed));
        emit countsChanged();
    }
    // With 11 products at 10 a page, deleting the only one on page 2 leaves one page, so the
    // current page falls from 2 to 1. The signal is sent directly because the refresh below is
    // awaited here.
    if (m_currentPage > totalPages()) {
        m_currentPage = totalPages();
        emit viewChanged();
    }
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

void ProductListState::setSearchQuery(const QString &query) {
    if (m_searchQuery == query)
        return;
    m_searchQuery = query;
    changeView();
}

void ProductListState::setCategoryFilterId(int id) {
    if (m_categoryFilterId == id)
        return;
    m_categoryFilterId = id;
    changeView();
}

void ProductListState::setStatusFilter(const QString &filter) {
    if (m_statusFilter == filter)
        return;
    m_statusFilter = filter;
    changeView();
}

// The page is not checked against the number of pages; one past the end reads as an empty page.
// The equality test spares a read when nothing changes.
void ProductListState::setCurrentPage(int page) {
    if (m_currentPage == page)
        return;
    m_currentPage = page;
    changeView();
}

void ProductListState::setRowsPerPage(int rows) {
    if (m_rowsPerPage == rows)
        return;
    m_rowsPerPage = rows;
    changeView();
}

// All four values are set before the one changeView, so no half-cleared filter is read. The rows
// per page stay as chosen.
void ProductListState::clearFilters() {
    m_searchQuery.clear();
    m_categoryFilterId = 0;
    m_statusFilter = QStringLiteral("All");
    m_currentPage = 1;
    changeView();
}

// Listeners hear of the new inputs first, while the totals still come from the ids filtered
// earlier; pageChanged follows once the new page has been read.
void ProductListState::changeView() {
    emit viewChanged();
    kit::spawn(refresh(), QStringLiteral("Error reading the product list:"));
}

// The page and its size are left out, so turning pages reuses the filtered ids. The search goes in
// as its key: " Tea " after "tea" asks for no new filtering.
ProductListState::FilteredFor ProductListState::filteredFor() const {
    return {m_listVersion, product_list::searchKey(m_searchQuery), m_categoryFilterId, m_statusFilter};
}

QCoro::Task<void> ProductListState::refresh() {
    kit::Liveness alive(this);
    const quint64 mine = ++m_refreshes;
    try {
        const FilteredFor wanted = filteredFor();
        // Still empty before the first filtering, which makes it differ from whatever is wanted.
        if (m_filteredFor != wanted) {
            DatabaseHelper::ProductListFilter filter;
            filter.text = wanted.search;
            filter.categoryId = wanted.categoryId;
            filter.active = product_list::activeStateKept(wanted.status);
            auto filtering = m_repository.filterProductIds(m_ids, std::move(filter));
            QList<qint64> kept = co_await std::move(filtering);
            // A later refresh has moved the counter, so this answer may belong to older filters
            // and must not replace the ids.
            if (!alive || mine != m_refreshes)
                co_return;
            // The ids and what they were filtered for change together, with no wait between. When
            // the filtering fails neither changes, so the next refresh tries it again.
            m_filteredIds = std::move(kept);
            m_filteredFor = wanted;
        }
        // For page 3 of 25 ids at 10 a page this takes 5 ids from position 20.
        const auto span = product_list::pageSpan(int(m_filteredIds.size()), m_currentPage, m_rowsPerPage);
        auto reading = m_repository.productsWithIds(m_filteredIds.mid(span.begin, span.end - span.begin));
        QList<ProductModel> products = co_await std::move(reading);
        if (!alive || mine != m_refreshes)
            co_return;
        m_pageProducts = std::move(products);
        showPage();
    } catch (const std::exception &error) {
        // Touches no member, since the error may arrive after the object is gone. The earlier page
        // stays on screen.
        qCWarning(lcInventory).noquote()
            << QStringLiteral("Reading the product list failed: ") + errorText(error);
    }
}

void ProductListState::showPage() {
    QHash<qint64, int> categoryRows;
    const QList<CategoryModel> &categories = m_categories->items();
    // Walked backwards so that, should an id occur twice, the first category with it is inserted
    // last and wins.
    for (int row = int(categories.size()) - 1; row >= 0; --row)
        categoryRows.insert(categories.at(row).id, row);
    const QString base = m_websiteBase();
    QList<ProductPageModel::Row> rows;
    rows.reserve(m_pageProducts.size());
    for (const ProductModel &product : std::as_const(m_pageProducts)) {
        // -1 marks a category that is not in the model; the row then shows the general name.
        const int categoryRow = categoryRows.value(product.category_id, -1);
        const auto category = categoryRow < 0 ? std::nullopt : std::optional(categories.at(categoryRow));
        // The values go by position and several neighbours are strings, so swapping two would
        // still compile.
        rows.append({product.id, product.title, product_list::secondTitle(product),
                     product_list::skuText(product), product_list::categoryName(category),
                     product.getFormattedPrice(), product_list::shownQuantity(product),
                     product_list::isStockTracked(product), product_list::isActive(product),
                     product_list::pictureUrl(product, base)});
    }
    m_page->setRows(std::move(rows));
    emit pageChanged();
}

// Looks only at the page shown: a product on another page gives nothing, even though its id is in
// the list.
std::optional<ProductModel> ProductListState::shownProduct(qint64 productId) const {
    for (const ProductModel &product : m_pageProducts)
        if (product.id == productId)
            return product;
    return std::nullopt;
}

// Changes the held record, so a later showPage keeps the quantity, until the next refresh puts the
// repository's records in its place.
void ProductListState::showQuantity(qint64 productId, std::optional<QString> quantity) {
    bool shown = false;
    for (ProductModel &product : m_pageProducts) {
        if (product.id != productId)
            continue;
        product.quantity = quantity;
        shown = true;
    }
    if (shown)
        showPage();
}

int ProductListState::totalPages() const {
    return product_list::totalPages(int(m_filteredIds.size()), m_rowsPerPage);
}

QString ProductListState::countText() const {
    return product_list::countText(int(m_filteredIds.size()), m_currentPage, m_rowsPerPage);
}

QString ProductListState::pageText() const {
    return product_list::pageText(m_currentPage, totalPages(), true);
}

QString ProductListState::pageTextShort() const {
    return product_list::pageText(m_currentPage, totalPages(), false);
}

QVariantList ProductListState::categoryChoices() const {
    // Id 0 is the value with which the category filter keeps all.
    QVariantList choices{
        QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("name"), QStringLiteral("All Categories")}}};
    for (const CategoryModel &category : m_categories->items())
        choices.append(
            QVariantMap{{QStringLiteral("id"), category.id}, {QStringLiteral("name"), category.name}});
    return choices;
}

// Unlike setSearchQuery, the same text typed again on a later page still leads back to page 1.
void ProductListState::search(const QString &typed) {
    if (m_searchQuery == typed && m_currentPage == 1)
        return;
    m_searchQuery = typed;
    m_currentPage = 1;
    changeView();
}

void ProductListState::filterByCategory(int categoryId) {
    m_categoryFilterId = categoryId;
    m_currentPage = 1;
    changeView();
}

void ProductListState::filterByStatus(const QString &status) {
    m_statusFilter = status;
    m_currentPage = 1;
    changeView();
}

// A size of zero or less is ignored and the earlier one stays.
void ProductListState::chooseRowsPerPage(int rows) {
    if (rows <= 0)
        return;
    m_rowsPerPage = rows;
    m_currentPage = 1;
    changeView();
}

void ProductListState::goToPreviousPage() {
    if (canGoToPreviousPage())
        setCurrentPage(m_currentPage - 1);
}

void ProductListState::goToNextPage() {
    if (canGoToNextPage())
        setCurrentPage(m_currentPage + 1);
}

// One counter serves all products and its first step is 1, so the 0 found for a product without
// steps matches no step handed out.
quint64 ProductListState::startStockStep(qint64 productId) {
    const quint64 step = ++m_stockSteps;
    m_lastStockStep.insert(productId, step);
    return step;
}

// If product 7 gets step 1, product 9 step 2 and product 7 step 3, then step 1 is no longer the
// latest of product 7, while step 2 still is for product 9.
bool ProductListState::isLatestStockStep(qint64 productId, quint64 step) const {
    return m_lastStockStep.value(productId) == step;
}
