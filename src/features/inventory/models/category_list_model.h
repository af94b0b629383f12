/*
 * Declares the list model that offers whole category records to views, built on the shared record
 * list.
 */
#pragma once

#include "features/inventory/models/record_list_model.h"
#include "features/order/models/category_model.h"

// The inventory's categories.
class CategoryListModel : public RecordListModel<CategoryModel> {
    Q_OBJECT
public:
    // The values start above Qt::UserRole to stay clear of Qt's built-in roles.
    enum Role { IdRole = Qt::UserRole + 1, NameRole, NameArRole, ImageRole, IsActiveRole, PriorityRole };
    Q_ENUM(Role)

    using RecordListModel::RecordListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
