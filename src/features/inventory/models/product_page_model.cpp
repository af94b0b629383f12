/*
 * Serves the current page of product rows and works out how small a change it can announce when a
 * new page arrives. setRows() compares the product ids in order: a different set or order resets
 * the model, while the same products lead to one dataChanged for each row whose content differs.
 */
#include "features/inventory/models/product_page_model.h"

#include <algorithm>

int ProductPageModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProductPageModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case ProductIdRole:
        return row.productId;
    case TitleRole:
        return row.title;
    case SecondTitleRole:
        return row.secondTitle;
    case SkuTextRole:
        return row.skuText;
    case CategoryNameRole:
        return row.categoryName;
    case PriceTextRole:
        return row.priceText;
    case QuantityRole:
        return row.quantity;
    case StockTrackedRole:
        return row.stockTracked;
    case IsActiveRole:
        return row.isActive;
    case PictureUrlRole:
        return row.pictureUrl;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductPageModel::roleNames() const {
    return {{ProductIdRole, "productId"},       {TitleRole, "title"},
            {SecondTitleRole, "secondTitle"},   {SkuTextRole, "skuText"},
            {CategoryNameRole, "categoryName"}, {PriceTextRole, "priceText"},
            {QuantityRole, "quantity"},         {StockTrackedRole, "stockTracked"},
            {IsActiveRole, "isActive"},         {PictureUrlRole, "pictureUrl"}};
}

void ProductPageModel::setRows(QList<Row> rows) {
    // The sizes are compared first because std::equal is given no end for m_rows and would read
    // past it if the new page were longer. Ids 4, 7, 9 followed by 7, 4, 9 count as different
    // products, since the order matters.
    const bool sameProducts =
        rows.size() == m_rows.size() &&
        std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                   [](const Row &next, const Row &shown) { return next.productId == shown.productId; });
    if (!sameProducts) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        // Sent after each reset, even when the old and new pages have the same length.
        emit countChanged();
        return;
    }
    for (int row = 0; row < rows.size(); ++row) {
        // An equal row is left alone, so setting an identical page emits nothing.
        if (rows.at(row) == m_rows.at(row))
            continue;
        m_rows[row] = std::move(rows[row]);
        emit dataChanged(index(row), index(row));
    }
}
