#include "features/order/controller/product_list_model.h"

int ProductListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const ProductModel &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case Qt::DisplayRole:
    case TitleRole:
        return item.localizedTitle();
    case PriceRole:
        return item.price;
    case EffectivePriceRole:
        return item.getEffectivePrice();
    case FormattedPriceRole:
        return item.getFormattedPrice();
    case CartQuantityRole:
        return item.cartQuantity;
    case CartItemIdRole:
        return item.cartItemId ? QVariant(*item.cartItemId) : QVariant();
    case SpecialRequestRole:
        return item.specialRequest.value_or(QString());
    case SelectedAddonIdsRole:
        return item.selectedAddonIds.value_or(QStringList());
    case SelectedAddonQtysRole:
        return item.selectedAddonQtys.value_or(QStringList());
    case VariationAttributesSummaryRole:
        return item.variationAttributesSummary.value_or(QString());
    case IsInStockRole:
        return item.isInStock();
    case HasAddonsRole:
        return item.hasAddons();
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductListModel::roleNames() const {
    return {
        {IdRole, "productId"},
        {TitleRole, "title"},
        {PriceRole, "price"},
        {EffectivePriceRole, "effectivePrice"},
        {FormattedPriceRole, "formattedPrice"},
        {CartQuantityRole, "cartQuantity"},
        {CartItemIdRole, "cartItemId"},
        {SpecialRequestRole, "specialRequest"},
        {SelectedAddonIdsRole, "selectedAddonIds"},
        {SelectedAddonQtysRole, "selectedAddonQtys"},
        {VariationAttributesSummaryRole, "variationAttributesSummary"},
        {IsInStockRole, "isInStock"},
        {HasAddonsRole, "hasAddons"},
    };
}

void ProductListModel::setItems(QList<ProductModel> items) {
    beginResetModel();
    m_items = std::move(items);
    reindex();
    endResetModel();
    emit countChanged();
}

void ProductListModel::append(ProductModel item) {
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(std::move(item));
    if (!m_firstRowOfId.contains(m_items.last().id))
        m_firstRowOfId.insert(m_items.last().id, row);
    noteCartQuantity(row);
    endInsertRows();
    emit countChanged();
}

void ProductListModel::replaceAt(int row, ProductModel item) {
    const bool sameId = m_items.at(row).id == item.id;
    m_items[row] = std::move(item);
    if (sameId)
        noteCartQuantity(row);
    else
        reindex();
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void ProductListModel::removeAt(int row) {
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    reindex();
    endRemoveRows();
    emit countChanged();
}

void ProductListModel::refreshRow(int row) {
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void ProductListModel::reindex() {
    m_firstRowOfId.clear();
    m_rowsWithCartQuantity.clear();
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        m_firstRowOfId.insert(m_items.at(row).id, row);
        noteCartQuantity(row);
    }
}

void ProductListModel::noteCartQuantity(int row) {
    if (m_items.at(row).cartQuantity != 0)
        m_rowsWithCartQuantity.insert(row);
    else
        m_rowsWithCartQuantity.remove(row);
}
