#pragma once

#include "features/order/models/product_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <functional>
#include <optional>

// Products or cart lines for the screens. Every change is made row by row and announced for that row
// only, so a list of thousands of cards redraws one card when one quantity changes. The first row of
// each product id and the rows holding a cart quantity are indexed, so an edit never scans the list.
class ProductListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        PriceRole,
        EffectivePriceRole,
        FormattedPriceRole,
        CartQuantityRole,
        CartItemIdRole,
        SpecialRequestRole,
        SelectedAddonIdsRole,
        SelectedAddonQtysRole,
        VariationAttributesSummaryRole,
        IsInStockRole,
        HasAddonsRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ProductModel> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const ProductModel &at(int row) const { return m_items.at(row); }
    // The first row of the product, or -1.
    int indexOfId(qint64 productId) const { return m_firstRowOfId.value(productId, -1); }
    // Rows whose cartQuantity is not 0.
    const QSet<int> &rowsWithCartQuantity() const { return m_rowsWithCartQuantity; }

    // A whole new list: the one change announced as a reset. `idsToCome` are the products of the rows
    // that follow it, built only when a view scrolls to them (see setRowsFetcher).
    void setItems(QList<ProductModel> items, QList<qint64> idsToCome = {});
    // A new list announced as the rows it removes, inserts and changes, so a view over it keeps its
    // place; a reordered list, or one that differs in too many places, is announced as a reset.
    // `idsToCome` as for setItems.
    void updateItems(QList<ProductModel> items, QList<qint64> idsToCome = {});
    // The ids of the rows still to come, in their order.
    const QList<qint64> &idsToCome() const { return m_idsToCome; }
    // Asked for the products of the next ids to come, which it hands to appendFetched once read.
    using RowsFetcher = std::function<void(QList<qint64> ids)>;
    void setRowsFetcher(RowsFetcher fetcher) { m_fetcher = std::move(fetcher); }
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    // The products read for `ids`, the fetcher's ids, in their order; an id whose product is gone is
    // left out. Dropped when the list changed since it was asked for. False when dropped.
    bool appendFetched(const QList<qint64> &ids, QList<ProductModel> rows);
    void append(ProductModel item);
    void replaceAt(int row, ProductModel item);
    void removeAt(int row);
    // Announces the row as changed without changing it, so views showing an edited value show the
    // row's own again.
    void refreshRow(int row);
    // Hands over the rows the list lets go of, once it shows what replaces them: a replaced list
    // whole, removed rows, and a row with variations or add-ons replaced by one of the same product
    // without them. Without it a replaced list is freed.
    void setLeftRowsSink(std::function<void(QList<ProductModel>)> sink) { m_leftRows = std::move(sink); }

    // Rows built at a time as a view scrolls to them: a few screens of cards.
    static constexpr qsizetype rowsPerFetch = 60;

signals:
    void countChanged();

private:
    // From this many rows a replaced list is freed on the thread pool.
    static constexpr qsizetype releaseOffThread = 500;
    // Beyond this many removed or inserted runs, one reset is cheaper than moving the rows run by run.
    static constexpr int maxInPlaceRuns = 32;

    // The runs of rows to remove, last first, for `items` to be shown in place of the list; none when
    // a reset is the only way or the cheaper one.
    std::optional<QList<QPair<int, int>>> inPlaceRemovals(const QList<ProductModel> &items) const;
    // Removes those runs, then changes and inserts rows until the list is `items`.
    void updateInPlace(const QList<ProductModel> &items, const QList<QPair<int, int>> &removals);
    void reindex();
    void forgetRowsToCome(QList<qint64> idsToCome);
    void noteCartQuantity(int row);
    void handOver(QList<ProductModel> rows);

    QList<ProductModel> m_items;
    QHash<qint64, int> m_firstRowOfId;
    QSet<int> m_rowsWithCartQuantity;
    std::function<void(QList<ProductModel>)> m_leftRows;
    QList<qint64> m_idsToCome;
    // The ids handed to the fetcher and not yet answered.
    QList<qint64> m_fetching;
    RowsFetcher m_fetcher;
};
