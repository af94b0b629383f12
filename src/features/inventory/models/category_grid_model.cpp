/*
 * Builds the category grid's tiles in one go and serves them to views by role. rebuild() joins
 * each category with its product count and picture address, and data() then only reads the
 * finished tiles, so a later change of counts or base address shows only after another rebuild.
 */
#include "features/inventory/models/category_grid_model.h"

#include "features/inventory/controller/category_rules.h"

int CategoryGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant CategoryGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const Tile &tile = m_tiles.at(index.row());
    switch (role) {
    case IdRole:
        return tile.category.id;
    case NameRole:
        return tile.category.name;
    case NameArRole:
        return tile.category.name_ar;
    case ImageUrlRole:
        return tile.imageUrl;
    case IsActiveRole:
        return category_rules::isActive(tile.category.is_active);
    case ProductCountRole:
        return tile.productCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryGridModel::roleNames() const {
    return {{IdRole, "categoryId"},     {NameRole, "name"},         {NameArRole, "nameAr"},
            {ImageUrlRole, "imageUrl"}, {IsActiveRole, "isActive"}, {ProductCountRole, "productCount"}};
}

void CategoryGridModel::rebuild(const QList<CategoryModel> &categories, const QHash<qint64, int> &counts,
                                const QString &baseUrl) {
    QList<Tile> tiles;
    tiles.reserve(categories.size());
    for (const CategoryModel &category : categories) {
        Tile tile;
        tile.category = category;
        // A category that is missing from the counts shows 0 products.
        tile.productCount = counts.value(category.id, 0);
        // The full image is preferred, then the thumbnail, then an empty address.
        tile.imageUrl =
            category.getFullImageUrl(baseUrl).value_or(category.getFullThumbUrl(baseUrl).value_or(QString()));
        tiles.append(std::move(tile));
    }
    // Compared before m_tiles is replaced, and announced after the reset so that a listener reads
    // the new count. Going from 5 tiles to 5 others resets the view without countChanged.
    const bool countChanges = tiles.size() != m_tiles.size();
    beginResetModel();
    m_tiles = std::move(tiles);
    endResetModel();
    if (countChanges)
        emit countChanged();
}
