#pragma once

#include "core/utils/text_holder.h"
#include "features/inventory/controller/category_rules.h"
#include "features/inventory/controller/product_list_state.h"
#include "features/inventory/controller/translation_pair.h"
#include "features/inventory/models/category_grid_model.h"
#include "features/inventory/models/category_list_model.h"
#include "kit/assign_changed.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The categories screens: the grid with its filters and product counts, and the category form.
class CategoryScreenState : public QObject {
    Q_OBJECT
public:
    // `websiteBase` gives the base of relative picture paths.
    CategoryScreenState(const ProductListState *products, const CategoryListModel *categories,
                        std::function<QString()> websiteBase, QObject *parent = nullptr);

    // The tiles the grid shows; rebuilt when the categories, the products or the list's filters change.
    CategoryGridModel *grid() const { return m_grid; }
    QList<CategoryModel> filteredCategories() const;
    // The product list's count, made once per change of the list.
    int productCount(qint64 categoryId) const;
    QString statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const QString &filter);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);

    const std::optional<CategoryModel> &editing() const { return m_editing; }
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    TextHolder *name() const { return m_name; }
    TextHolder *nameAr() const { return m_nameAr; }
    TranslationPair *nameTranslation() const { return m_nameTranslation; }
    int priority() const { return m_priority; }
    void setPriority(int priority);
    std::optional<QString> imagePath() const { return m_imagePath; }
    void setImagePath(std::optional<QString> path);
    // Fills the form from `category`, or empties it; starts no translation.
    void fill(std::optional<CategoryModel> category);
    category_rules::FormValues values() const;

signals:
    void formChanged();
    void listViewChanged();
    void translatingChanged();

private:
    void rebuildGrid();
    template <typename T, typename Signal> void assign(T &field, T value, Signal changed) {
        kit::assignChanged(*this, field, std::move(value), changed);
    }

    const ProductListState *m_products;
    const CategoryListModel *m_categories;
    std::function<QString()> m_websiteBase;
    CategoryGridModel *m_grid;
    QString m_statusFilter = QStringLiteral("All");
    QString m_searchQuery;

    std::optional<CategoryModel> m_editing;
    QString m_status = QStringLiteral("Active");
    TextHolder *m_name;
    TextHolder *m_nameAr;
    TranslationPair *m_nameTranslation;
    int m_priority = 0;
    std::optional<QString> m_imagePath;
};
