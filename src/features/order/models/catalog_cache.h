#pragma once

#include "features/order/models/product_model.h"

#include <QFuture>
#include <QHash>
#include <QList>

#include <functional>

// The richest catalogue copy seen of each product, by id: a copy with variations or add-ons is not
// replaced by one that has neither. The grid's rows count as seen without a copy here: they are looked
// up where the grid holds them, and the rows that leave it are kept. A copy stored here wins over the
// grid's row until the grid shows a new list, which replaces every copy it does not leave richer. Copying a
// whole catalogue takes far longer than a frame, so a long list is merged on the thread pool and swapped in
// (`snapshot`, `mergedOnThreadPool`, `adopt`); an entry written here meanwhile makes the swap refuse, and the
// caller merges again.
class CatalogCache {
public:
    using Entries = QHash<qint64, ProductModel>;

    // Below this many products a merge on the calling thread costs less than a frame.
    static constexpr qsizetype offThreadMerge = 500;

    struct Snapshot {
        Entries entries;
        quint64 generation = 0;
    };

    // The grid: its row of a product (null when it shows none), and all its rows.
    struct Shown {
        std::function<const ProductModel *(qint64)> row;
        std::function<const QList<ProductModel> &()> rows;
    };

    static bool isRich(const ProductModel &product) {
        return !product.variations.isEmpty() || !product.addons.isEmpty();
    }

    void setShown(Shown shown) { m_shown = std::move(shown); }

    // Null when no copy of the product was seen.
    const ProductModel *find(qint64 id) const;
    bool contains(qint64 id) const { return find(id) != nullptr; }
    ProductModel value(qint64 id) const;
    qsizetype size() const;

    void insert(qint64 id, const ProductModel &product);
    void clear();
    // Products with an id below 1 are left out.
    void merge(const QList<ProductModel> &products);

    // Rows the grid let go of: a short list is merged, a long one kept as it is (no copy) until
    // the grid shows all it holds again.
    void holdLeft(QList<ProductModel> rows);
    // The grid shows a new list: the copies its rows replace (all but a rich one over a plain row)
    // are freed, and so are the kept lists it shows whole.
    void noteShown();
    // Products held here rather than by the grid.
    qsizetype copiesHeld() const;

    // The entries as they are now; sharing them costs nothing until one side changes.
    Snapshot snapshot() const { return {m_entries, m_generation}; }
    static QFuture<Entries> mergedOnThreadPool(Entries base, QList<ProductModel> products);
    // Takes `merged` when nothing was written since `base`; the entries it replaces, and `base`,
    // are released on the thread pool. False (and nothing changed) when an entry was written since.
    bool adopt(Snapshot base, Entries merged);
    // Frees entries on the thread pool instead of the calling thread.
    static void releaseOnThreadPool(Entries entries);

private:
    static void mergeInto(Entries &entries, const QList<ProductModel> &products);
    const ProductModel *shownRow(qint64 id) const { return m_shown.row ? m_shown.row(id) : nullptr; }
    bool replacedByShown(const ProductModel &held) const;

    Entries m_entries;
    quint64 m_generation = 0;
    Shown m_shown;
    QList<QList<ProductModel>> m_left;
};
