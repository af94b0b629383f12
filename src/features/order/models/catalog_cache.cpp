#include "features/order/models/catalog_cache.h"

#include "features/order/models/release_on_thread_pool.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

const ProductModel *CatalogCache::find(qint64 id) const {
    const auto held = m_entries.constFind(id);
    if (held != m_entries.cend())
        return &*held;
    if (id < 1)
        return nullptr;
    // A row that left the grid and waits for its merge: the one the merge will keep.
    const ProductModel *left = nullptr;
    for (const QList<ProductModel> &rows : m_left) {
        for (const ProductModel &row : rows) {
            if (row.id == id && !(left && isRich(*left) && !isRich(row)))
                left = &row;
        }
    }
    const ProductModel *shown = shownRow(id);
    if (left && (!shown || (isRich(*left) && !isRich(*shown))))
        return left;
    return shown;
}

ProductModel CatalogCache::value(qint64 id) const {
    const ProductModel *found = find(id);
    return found ? *found : ProductModel();
}

qsizetype CatalogCache::size() const {
    QSet<qint64> elsewhere;
    const auto count = [&](const QList<ProductModel> &rows) {
        for (const ProductModel &row : rows) {
            if (row.id >= 1 && !m_entries.contains(row.id))
                elsewhere.insert(row.id);
        }
    };
    for (const QList<ProductModel> &rows : m_left)
        count(rows);
    if (m_shown.rows)
        count(m_shown.rows());
    return m_entries.size() + elsewhere.size();
}

void CatalogCache::holdLeft(QList<ProductModel> rows) {
    if (!rows.isEmpty())
        m_left.append(std::move(rows));
}

void CatalogCache::dropLeft(const QList<ProductModel> &rows) {
    for (qsizetype i = 0; i < m_left.size(); ++i) {
        if (!m_left.at(i).isSharedWith(rows))
            continue;
        QList<ProductModel> dropped = m_left.takeAt(i);
        if (dropped.size() >= offThreadMerge)
            ::releaseOnThreadPool(std::move(dropped));
        return;
    }
}

void CatalogCache::noteShown() {
    if (!m_shown.row || m_entries.isEmpty())
        return;
    QList<ProductModel> replaced;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const ProductModel *row = m_shown.row(entry.key());
        if (!row || (isRich(*entry) && !isRich(*row))) {
            ++entry;
            continue;
        }
        replaced.append(std::move(*entry));
        entry = m_entries.erase(entry);
    }
    if (replaced.isEmpty())
        return;
    ++m_generation;
    if (replaced.size() >= offThreadMerge)
        ::releaseOnThreadPool(std::move(replaced));
}

void CatalogCache::insert(qint64 id, const ProductModel &product) {
    m_entries.insert(id, product);
    ++m_generation;
}

void CatalogCache::clear() {
    m_entries.clear();
    m_left.clear();
    ++m_generation;
}

void CatalogCache::merge(const QList<ProductModel> &products) {
    mergeInto(m_entries, products);
    ++m_generation;
}

void CatalogCache::mergeInto(Entries &entries, const QList<ProductModel> &products) {
    entries.reserve(entries.size() + products.size());
    for (const ProductModel &product : products) {
        if (product.id < 1)
            continue;
        const auto held = entries.constFind(product.id);
        if (held != entries.cend() && isRich(*held) && !isRich(product))
            continue;
        entries.insert(product.id, product);
    }
}

QFuture<CatalogCache::Entries> CatalogCache::mergedOnThreadPool(Entries base, QList<ProductModel> products) {
    return QtConcurrent::run([base = std::move(base), products = std::move(products)]() mutable {
        mergeInto(base, products);
        // Let go of the list before the caller hears of the result: while it is shared, the first
        // change to the grid on the UI thread would copy the whole list there.
        products = {};
        return std::move(base);
    });
}

bool CatalogCache::adopt(Snapshot base, Entries merged) {
    if (base.generation != m_generation) {
        releaseOnThreadPool(std::move(merged));
        return false;
    }
    std::swap(m_entries, merged);
    ++m_generation;
    // `merged` now holds the replaced entries, still shared with `base`: both go together.
    ::releaseOnThreadPool(std::move(merged), std::move(base.entries));
    return true;
}

void CatalogCache::releaseOnThreadPool(Entries entries) {
    if (!entries.isEmpty())
        ::releaseOnThreadPool(std::move(entries));
}
