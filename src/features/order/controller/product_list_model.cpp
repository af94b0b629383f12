#include "features/order/controller/product_list_model.h"

#include "features/order/models/catalog_cache.h"
#include "features/order/models/release_on_thread_pool.h"

#include <utility>

namespace {

// Qt 6.4 compares two lists of numbers with memcmp even when both are empty, and then hands it a null
// pointer, which is undefined.
bool sameProductIds(const QList<qint64> &ids, const QList<qint64> &others) {
    return ids.size() == others.size() && (ids.isEmpty() || ids == others);
}

} // namespace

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

void ProductListModel::setItems(QList<ProductModel> items, QList<qint64> idsToCome) {
    beginResetModel();
    forgetRowsToCome(std::move(idsToCome));
    QList<ProductModel> replaced = std::exchange(m_items, std::move(items));
    reindex();
    endResetModel();
    emit countChanged();
    handOver(std::move(replaced));
}

void ProductListModel::handOver(QList<ProductModel> rows) {
    if (rows.isEmpty())
        return;
    if (m_leftRows)
        m_leftRows(std::move(rows));
    // Freeing a whole catalogue takes longer than a frame: the pool does it.
    else if (rows.size() >= releaseOffThread)
        releaseOnThreadPool(std::move(rows));
}

void ProductListModel::forgetRowsToCome(QList<qint64> idsToCome) {
    m_idsToCome = std::move(idsToCome);
    // An answer still travelling is for the list replaced, unless the new list's next rows are the
    // ones it brings: a view waiting for them would not ask again.
    if (m_idsToCome.size() < m_fetching.size() ||
        !sameProductIds(m_idsToCome.first(m_fetching.size()), m_fetching))
        m_fetching.clear();
}

bool ProductListModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_fetcher && m_fetching.isEmpty() && !m_idsToCome.isEmpty();
}

void ProductListModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent))
        return;
    m_fetching = m_idsToCome.first(std::min(rowsPerFetch, m_idsToCome.size()));
    m_fetcher(m_fetching);
}

bool ProductListModel::appendFetched(const QList<qint64> &ids, QList<ProductModel> rows) {
    if (ids.isEmpty() || !sameProductIds(ids, m_fetching))
        return false;
    m_fetching.clear();
    m_idsToCome.remove(0, ids.size());
    if (rows.isEmpty())
        return true;
    const int first = int(m_items.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_items.append(std::move(rows));
    for (int row = first; row < m_items.size(); ++row) {
        if (!m_firstRowOfId.contains(m_items.at(row).id))
            m_firstRowOfId.insert(m_items.at(row).id, row);
        noteCartQuantity(row);
    }
    endInsertRows();
    emit countChanged();
    return true;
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
    QList<ProductModel> left;
    if (!sameId || (CatalogCache::isRich(m_items.at(row)) && !CatalogCache::isRich(item)))
        left.append(m_items.at(row));
    m_items[row] = std::move(item);
    if (sameId)
        noteCartQuantity(row);
    else
        reindex();
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
    handOver(std::move(left));
}

void ProductListModel::removeAt(int row) {
    beginRemoveRows({}, row, row);
    QList<ProductModel> left{m_items.takeAt(row)};
    reindex();
    endRemoveRows();
    emit countChanged();
    handOver(std::move(left));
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

void ProductListModel::updateItems(QList<ProductModel> items, QList<qint64> idsToCome) {
    // The list it holds, given back unchanged.
    if (items.isSharedWith(m_items) && sameProductIds(idsToCome, m_idsToCome))
        return;
    // Fewer new rows than half the list keep fewer than half of its rows: a reset, found without
    // comparing them.
    if (items.size() * 2 < m_items.size()) {
        setItems(std::move(items), std::move(idsToCome));
        return;
    }
    forgetRowsToCome(std::move(idsToCome));
    const std::optional<QList<QPair<int, int>>> removals = inPlaceRemovals(items);
    if (!removals) {
        setItems(std::move(items), std::move(m_idsToCome));
        return;
    }
    updateInPlace(items, *removals);
}

std::optional<QList<QPair<int, int>>>
ProductListModel::inPlaceRemovals(const QList<ProductModel> &items) const {
    QHash<qint64, int> newRowOfId;
    newRowOfId.reserve(items.size());
    for (int row = 0; row < items.size(); ++row)
        newRowOfId.insert(items.at(row).id, row);
    const bool uniqueIds = newRowOfId.size() == items.size() && m_firstRowOfId.size() == m_items.size();
    if (!uniqueIds || m_items.isEmpty() || items.isEmpty())
        return std::nullopt;

    // Runs of rows to remove (from the end, so earlier rows keep their numbers) and of rows to insert.
    QList<QPair<int, int>> removals;
    qsizetype kept = 0;
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (newRowOfId.contains(m_items.at(row).id)) {
            ++kept;
            continue;
        }
        if (!removals.isEmpty() && removals.last().first == row + 1)
            removals.last().first = row;
        else
            removals.append({row, row});
    }
    int insertions = 0;
    int previousNewRow = -1;
    bool inOrder = true;
    for (const ProductModel &kept : std::as_const(m_items)) {
        const auto found = newRowOfId.constFind(kept.id);
        if (found == newRowOfId.cend())
            continue;
        if (found.value() < previousNewRow)
            inOrder = false;
        if (found.value() > previousNewRow + 1)
            ++insertions;
        previousNewRow = found.value();
    }
    if (previousNewRow + 1 < items.size())
        ++insertions;
    // Each removed run moves every row after it: with most rows gone (a search narrowing the whole
    // catalogue) that costs more than a frame, and there is no place left in the view to keep.
    if (!inOrder || removals.size() + insertions > maxInPlaceRuns || kept * 2 < m_items.size())
        return std::nullopt;
    return removals;
}

void ProductListModel::updateInPlace(const QList<ProductModel> &items,
                                     const QList<QPair<int, int>> &removals) {
    // `items` is usually shared with the caller's copy: rows are copied out of it one by one, since
    // writing to it would copy the whole list first.
    const int oldCount = int(m_items.size());
    QList<ProductModel> left;
    for (const auto &[first, last] : removals) {
        beginRemoveRows({}, first, last);
        for (int removed = first; removed <= last; ++removed)
            left.append(m_items.at(removed));
        m_items.remove(first, last - first + 1);
        endRemoveRows();
    }
    QList<int> changedRows;
    int row = 0;
    while (row < items.size()) {
        if (row < m_items.size() && m_items.at(row).id == items.at(row).id) {
            if (!(m_items.at(row) == items.at(row))) {
                if (CatalogCache::isRich(m_items.at(row)) && !CatalogCache::isRich(items.at(row)))
                    left.append(m_items.at(row));
                m_items[row] = items.at(row);
                changedRows.append(row);
            }
            ++row;
            continue;
        }
        // What the list holds at this row comes later in the new list: the rows before it are new.
        int end = row;
        const qint64 nextKept = row < m_items.size() ? m_items.at(row).id : -1;
        while (end < items.size() && (row >= m_items.size() || items.at(end).id != nextKept))
            ++end;
        beginInsertRows({}, row, end - 1);
        m_items.insert(row, end - row, ProductModel());
        for (int i = row; i < end; ++i)
            m_items[i] = items.at(i);
        endInsertRows();
        row = end;
    }
    reindex();
    for (const int changed : std::as_const(changedRows)) {
        const QModelIndex at = index(changed);
        emit dataChanged(at, at);
    }
    if (oldCount != m_items.size())
        emit countChanged();
    handOver(std::move(left));
}
