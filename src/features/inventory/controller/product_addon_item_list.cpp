/*
 * Keeps the product form's add-on rows as a list model with a single role that yields the row
 * object itself. Edits inside a row go through that object's own properties, so the model reports
 * only rows coming and going. A row leaves the list first and is released afterwards.
 */
#include "features/inventory/controller/product_addon_item_list.h"

ProductAddonItemList::~ProductAddonItemList() {
    for (ProductAddonFormItem *item : std::as_const(m_items))
        release(item);
}

int ProductAddonItemList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ProductAddonItemList::data(const QModelIndex &index, int role) const {
    // Any other role, or an index past the end, gives an empty value.
    if (!index.isValid() || index.row() >= m_items.size() || role != ItemRole)
        return {};
    return QVariant::fromValue(static_cast<QObject *>(m_items.at(index.row())));
}

QHash<int, QByteArray> ProductAddonItemList::roleNames() const {
    return {{ItemRole, "item"}};
}

void ProductAddonItemList::append(const ProductAddonFormItem::Values &values) {
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(new ProductAddonFormItem(values, this));
    endInsertRows();
    emit countChanged();
}

void ProductAddonItemList::removeAt(int row) {
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, row, row);
    // Taken out between the begin and end calls, as views require, and released only once the
    // model no longer lists it.
    ProductAddonFormItem *item = m_items.takeAt(row);
    endRemoveRows();
    release(item);
    emit countChanged();
}

void ProductAddonItemList::clear() {
    if (m_items.isEmpty())
        return;
    beginResetModel();
    // The list is emptied inside the reset, so a view that reads the model during the releases
    // finds no row being freed.
    const QList<ProductAddonFormItem *> items = std::exchange(m_items, {});
    endResetModel();
    for (ProductAddonFormItem *item : items)
        release(item);
    emit countChanged();
}

void ProductAddonItemList::release(ProductAddonFormItem *item) {
    item->dispose();
    // A screen may still hold the row until its delegate goes.
    item->deleteLater();
}
