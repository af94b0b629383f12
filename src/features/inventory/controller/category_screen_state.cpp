/*
 * Keeps the category grid in step with its sources and holds the category form. Signals from the
 * product list, the category list and the filters lead to rebuildGrid, which filters the
 * categories afresh and hands them to the grid with the product counts. The form is a separate
 * half: filling, editing and reading it touch neither the filters nor the grid, and its changes
 * are told through formChanged.
 */
#include "features/inventory/controller/category_screen_state.h"

// Both lists are borrowed: they must be non-null and outlive this object, whose methods read them
// directly. The two text holders are made before the translation pair that takes them.
CategoryScreenState::CategoryScreenState(const ProductListState *products,
                                         const CategoryListModel *categories,
                                         std::function<QString()> websiteBase, QObject *parent)
    : QObject(parent)
    , m_products(products)
    , m_categories(categories)
    , m_websiteBase(std::move(websiteBase))
    , m_grid(new CategoryGridModel(this))
    , m_name(new TextHolder(this))
    , m_nameAr(new TextHolder(this))
    , m_nameTranslation(new TranslationPair(m_name, m_nameAr, this)) {
    connect(m_nameTranslation, &TranslationPair::isTranslatingChanged, this,
            &CategoryScreenState::translatingChanged);
    connect(m_products, &ProductListState::countsChanged, this, &CategoryScreenState::rebuildGrid);
    connect(m_categories, &QAbstractItemModel::modelReset, this, &CategoryScreenState::rebuildGrid);
    connect(m_categories, &QAbstractItemModel::rowsRemoved, this, &CategoryScreenState::rebuildGrid);
    connect(m_categories, &QAbstractItemModel::dataChanged, this, &CategoryScreenState::rebuildGrid);
    // The filter setters reach the grid through this connection, so they need no call to
    // rebuildGrid.
    connect(this, &CategoryScreenState::listViewChanged, this, &CategoryScreenState::rebuildGrid);
}

void CategoryScreenState::rebuildGrid() {
    // The base address is asked for at each rebuild, so a changed one applies from the next
    // rebuild on.
    m_grid->rebuild(filteredCategories(), m_products->categoryCounts(), m_websiteBase());
}

QList<CategoryModel> CategoryScreenState::filteredCategories() const {
    return category_rules::filter(m_categories->items(), m_searchQuery, m_statusFilter);
}

int CategoryScreenState::productCount(qint64 categoryId) const {
    return m_products->productCount(categoryId);
}

void CategoryScreenState::setStatusFilter(const QString &filter) {
    assign(m_statusFilter, filter, &CategoryScreenState::listViewChanged);
}

void CategoryScreenState::setSearchQuery(const QString &query) {
    assign(m_searchQuery, query, &CategoryScreenState::listViewChanged);
}

void CategoryScreenState::setStatus(const QString &status) {
    assign(m_status, status, &CategoryScreenState::formChanged);
}

void CategoryScreenState::setPriority(int priority) {
    assign(m_priority, priority, &CategoryScreenState::formChanged);
}

void CategoryScreenState::setImagePath(std::optional<QString> path) {
    assign(m_imagePath, std::move(path), &CategoryScreenState::formChanged);
}

void CategoryScreenState::fill(std::optional<CategoryModel> category) {
    m_editing = std::move(category);
    // Answers still on their way belong to the category the form showed before.
    m_nameTranslation->cancel();
    if (!m_editing) {
        m_status = QStringLiteral("Active");
        m_name->clear();
        m_nameAr->clear();
        m_priority = 0;
        m_imagePath.reset();
        emit formChanged();
        return;
    }
    const CategoryModel &editing = *m_editing;
    // Stored forms such as "1" and "yes" are reduced to the two words of the status field, the
    // first of which saveMap compares with.
    m_status =
        category_rules::isActive(editing.is_active) ? QStringLiteral("Active") : QStringLiteral("Inactive");
    m_name->setText(editing.name);
    m_nameAr->setText(editing.name_ar);
    m_priority = int(editing.priority);
    m_imagePath = editing.image;
    emit formChanged();
}

// The picture path is left out of the values: saveMap takes the picture from the edited category.
category_rules::FormValues CategoryScreenState::values() const {
    category_rules::FormValues values;
    values.editing = m_editing;
    values.name = m_name->text();
    values.nameAr = m_nameAr->text();
    values.priority = m_priority;
    values.status = m_status;
    return values;
}
