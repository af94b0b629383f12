#pragma once

#include "features/inventory/controller/product_addon_form_item.h"

#include <QAbstractListModel>
#include <QList>

// The add-on rows of the product form. The list owns its rows: a row that leaves it is disposed, so
// no translation of it writes on, and freed.
class ProductAddonItemList : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ItemRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    ~ProductAddonItemList() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ProductAddonFormItem *> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    ProductAddonFormItem *at(int row) const { return m_items.at(row); }

    void append(const ProductAddonFormItem::Values &values);
    // Rows outside the list are ignored.
    void removeAt(int row);
    void clear();

signals:
    void countChanged();

private:
    static void release(ProductAddonFormItem *item);

    QList<ProductAddonFormItem *> m_items;
};
