/*
 * Maps the fields of each category record to the roles a view asks for, while RecordListModel
 * keeps the records and announces their changes.
 */
#include "features/inventory/models/category_list_model.h"

QVariant CategoryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= size())
        return {};
    const CategoryModel &category = at(index.row());
    switch (role) {
    case IdRole:
        return category.id;
    case NameRole:
        return category.name;
    case NameArRole:
        return category.name_ar;
    case ImageRole:
        // A category without an image gives an empty string, so QML gets a string either way and
        // not an undefined value.
        return category.image.value_or(QString());
    case IsActiveRole:
        return category.is_active;
    case PriorityRole:
        return category.priority;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const {
    return {{IdRole, "categoryId"}, {NameRole, "name"},         {NameArRole, "nameAr"},
            {ImageRole, "image"},   {IsActiveRole, "isActive"}, {PriorityRole, "priority"}};
}
