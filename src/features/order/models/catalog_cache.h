#pragma once

#include "features/order/models/product_model.h"

#include <QFuture>
#include <QHash>
#include <QList>

// The richest catalogue copy seen of each product, by id: a copy with variations or add-ons is not
// replaced by one that has neither. Copying a whole catalogue into it takes far longer than a frame,
// so a long list is merged on the thread pool and swapped in (`snapshot`, `mergedOnThreadPool`,
// `adopt`); an entry written here meanwhile makes the swap refuse, and the caller merges again.
class CatalogCache {
public:
    using Entries = QHash<qint64, ProductModel>;
    using const_iterator = Entries::const_iterator;

    // Below this many products a merge on the calling thread costs less than a frame.
    static constexpr qsizetype offThreadMerge = 500;

    struct Snapshot {
        Entries entries;
        quint64 generation = 0;
    };

    const_iterator constFind(qint64 id) const { return m_entries.constFind(id); }
    const_iterator cend() const { return m_entries.cend(); }
    bool contains(qint64 id) const { return m_entries.contains(id); }
    ProductModel value(qint64 id) const { return m_entries.value(id); }
    qsizetype size() const { return m_entries.size(); }

    void insert(qint64 id, const ProductModel &product);
    void clear();
    // Products with an id below 1 are left out.
    void merge(const QList<ProductModel> &products);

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

    Entries m_entries;
    quint64 m_generation = 0;
};
