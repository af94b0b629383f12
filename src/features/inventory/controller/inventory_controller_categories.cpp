#include "core/platform/error_text.h"
#include "features/inventory/controller/category_rules.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/inventory_notice.h"
#include "features/inventory/inventory_log.h"
#include "kit/task.h"

#include <exception>

using inventory_notice::show;

void InventoryController::watchCategoryGrid() {
    const auto productsChanged = [this] {
        m_productCountsStale = true;
        rebuildCategoryGrid();
    };
    connect(m_products, &QAbstractItemModel::modelReset, this, productsChanged);
    connect(m_products, &QAbstractItemModel::rowsInserted, this, productsChanged);
    connect(m_products, &QAbstractItemModel::rowsRemoved, this, productsChanged);
    connect(m_products, &QAbstractItemModel::dataChanged, this, productsChanged);
    connect(m_categories, &QAbstractItemModel::modelReset, this, &InventoryController::rebuildCategoryGrid);
    connect(m_categories, &QAbstractItemModel::rowsRemoved, this, &InventoryController::rebuildCategoryGrid);
    connect(m_categories, &QAbstractItemModel::dataChanged, this, &InventoryController::rebuildCategoryGrid);
    connect(this, &InventoryController::categoryListViewChanged, this,
            &InventoryController::rebuildCategoryGrid);
}

void InventoryController::rebuildCategoryGrid() {
    QHash<qint64, int> counts;
    if (!m_categories->items().isEmpty()) {
        getProductCountForCategory(0);
        counts = m_productCounts;
    }
    m_categoryGrid->rebuild(filteredCategories(), counts, websiteBaseUrl());
}

QList<CategoryModel> InventoryController::filteredCategories() const {
    return category_rules::filter(m_categories->items(), m_categorySearchQuery, m_categoryStatusFilter);
}

int InventoryController::getProductCountForCategory(qint64 categoryId) const {
    if (m_productCountsStale) {
        m_productCounts = category_rules::productCounts(m_products->items());
        m_productCountsStale = false;
    }
    return m_productCounts.value(categoryId, 0);
}

void InventoryController::deleteCategoryWithId(qint64 id) {
    if (std::optional<CategoryModel> category = m_categories->withId(id))
        kit::spawn(deleteCategory(std::move(*category)), QStringLiteral("Error deleting category:"));
}

QCoro::Task<void> InventoryController::deleteCategory(CategoryModel category) {
    kit::Liveness alive(this);
    setLoading(true);
    auto deleting = m_repository.deleteCategory(category.id);
    const WriteOutcome outcome = co_await std::move(deleting);
    if (!alive)
        co_return;
    if (outcome == WriteOutcome::done) {
        m_categories->removeWhere([id = category.id](const CategoryModel &entry) { return entry.id == id; });
        show(QStringLiteral("Success"), QStringLiteral("Category deleted"), QColor(0xFF, 0x98, 0x00));
    } else if (outcome == WriteOutcome::unknown) {
        inventory_notice::showResultNotKnown();
        auto reloading = loadAllInventoryData();
        co_await std::move(reloading);
        if (!alive)
            co_return;
    }
    setLoading(false);
}

void InventoryController::prepareCategoryForm(std::optional<CategoryModel> category) {
    m_editingCategory = std::move(category);
    // Answers still on their way belong to the category the form showed before.
    m_categoryNameTranslation->cancel();
    if (!m_editingCategory) {
        m_categoryStatus = QStringLiteral("Active");
        m_categoryName->clear();
        m_categoryNameAr->clear();
        m_categoryPriority = 0;
        m_categoryImagePath.reset();
        emit categoryFormChanged();
        return;
    }
    const CategoryModel &editing = *m_editingCategory;
    m_categoryStatus =
        category_rules::isActive(editing.is_active) ? QStringLiteral("Active") : QStringLiteral("Inactive");
    m_categoryName->setText(editing.name);
    m_categoryNameAr->setText(editing.name_ar);
    m_categoryPriority = int(editing.priority);
    m_categoryImagePath = editing.image;
    emit categoryFormChanged();
}

void InventoryController::prepareCategoryFormWithId(qint64 id) {
    if (std::optional<CategoryModel> category = m_categories->withId(id))
        prepareCategoryForm(std::move(category));
}

void InventoryController::submitCategoryForm() {
    submitForm(&InventoryController::saveCategory, &InventoryController::categorySaveFinished,
               QStringLiteral("Error saving category:"));
}

void InventoryController::submitForm(QCoro::Task<bool> (InventoryController::*save)(),
                                     void (InventoryController::*finished)(bool), const QString &failureLog) {
    if (m_isSaving)
        return;
    kit::spawn(
        [](InventoryController *self, QCoro::Task<bool> (InventoryController::*save)(),
           void (InventoryController::*finished)(bool)) -> QCoro::Task<void> {
            kit::Liveness alive(self);
            auto saving = (self->*save)();
            const bool saved = co_await std::move(saving);
            if (alive)
                emit(self->*finished)(saved);
        }(this, save, finished),
        failureLog);
}

QCoro::Task<bool> InventoryController::saveCategory() {
    kit::Liveness alive(this);
    const QColor red(Qt::red);
    if (m_categoryName->text().trimmed().isEmpty()) {
        show(QStringLiteral("Required"), QStringLiteral("Please enter English Category Name"), std::nullopt);
        co_return false;
    }
    if (!m_categoryImagePath || m_categoryImagePath->trimmed().isEmpty()) {
        show(QStringLiteral("Required"), QStringLiteral("Please select and crop a category image"), red);
        co_return false;
    }
    setSaving(true);
    const bool editing = m_editingCategory.has_value();
    try {
        category_rules::FormValues values;
        values.editing = m_editingCategory;
        values.name = m_categoryName->text();
        values.nameAr = m_categoryNameAr->text();
        values.priority = m_categoryPriority;
        values.status = m_categoryStatus;
        const category_rules::Json map = category_rules::saveMap(values);
        std::optional<qint64> id;
        if (editing)
            id = m_editingCategory->id;
        auto saving = m_repository.saveCategory(map, id, m_categoryImagePath);
        const WriteOutcome outcome = co_await std::move(saving);
        if (!alive)
            co_return false;
        if (outcome == WriteOutcome::failed) {
            show(QStringLiteral("Error"), QStringLiteral("Failed to save category"), red);
            setSaving(false);
            co_return false;
        }
        if (outcome == WriteOutcome::unknown)
            inventory_notice::showResultNotKnown();
        else
            show(QStringLiteral("Success"),
                 editing ? QStringLiteral("Category updated successfully")
                         : QStringLiteral("Category created successfully"),
                 QColor(0x4C, 0xAF, 0x50));
        auto reloading = loadAllInventoryData();
        co_await std::move(reloading);
        if (!alive)
            co_return false;
    } catch (const std::exception &error) {
        if (!alive)
            co_return false;
        const QString text = errorText(error);
        qCWarning(lcInventory).noquote() << QStringLiteral("Error saving category: ") + text;
        show(QStringLiteral("Error"), QStringLiteral("Error saving category: ") + text, red);
        setSaving(false);
        co_return false;
    }
    setSaving(false);
    co_return true;
}

QString InventoryController::categoryPreviewSource(const QString &path) const {
    return category_rules::previewSource(path, websiteBaseUrl());
}

int InventoryController::categoryGridColumns(double designWidth, bool wide) {
    return category_rules::gridColumns(designWidth, wide);
}

void InventoryController::translateCategoryNameNow() {
    kit::spawn(translateCategoryName(true), QStringLiteral("⚠️ Translation:"));
}

void InventoryController::chooseCategoryImage() {
    kit::spawn(pickCategoryImage(), QStringLiteral("Error picking category image:"));
}

void InventoryController::cropCategoryImage() {
    kit::spawn(cropCurrentCategoryImage(), QStringLiteral("Error cropping category image:"));
}
