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
    // The rows that left the grid, as a merge of them in the order they left would keep them.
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

qsizetype CatalogCache::copiesHeld() const {
    qsizetype held = m_entries.size();
    for (const QList<ProductModel> &rows : m_left)
        held += rows.size();
    return held;
}

void CatalogCache::holdLeft(QList<ProductModel> rows) {
    if (rows.size() < offThreadMerge)
        merge(rows);
    else
        m_left.append(std::move(rows));
}

bool CatalogCache::replacedByShown(const ProductModel &held) const {
    const ProductModel *row = shownRow(held.id);
    return row && !(isRich(held) && !isRich(*row));
}

void CatalogCache::noteShown() {
    if (!m_shown.row)
        return;
    qsizetype replaced = 0;
    for (const ProductModel &entry : std::as_const(m_entries))
        replaced += replacedByShown(entry) ? 1 : 0;
    if (replaced * 2 > m_entries.size()) {
        // Most go: the few kept are copied, and the rest is freed on the pool.
        Entries kept;
        for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
            if (!replacedByShown(*entry))
                kept.insert(entry.key(), *entry);
        }
        std::swap(m_entries, kept);
        releaseOnThreadPool(std::move(kept));
    } else if (replaced > 0) {
        m_entries.removeIf([this](const Entries::iterator &entry) { return replacedByShown(*entry); });
    }
    if (replaced > 0)
        ++m_generation;
    // A list with more rows than the grid and the copies here hold has some left: not looked through.
    const qsizetype shown = m_shown.rows ? m_shown.rows().size() : 0;
    m_left.removeIf([&](const QList<ProductModel> &rows) {
        if (rows.size() > shown + m_entries.size())
            return false;
        for (const ProductModel &row : rows) {
            if (row.id >= 1 && !m_entries.contains(row.id) && !replacedByShown(row))
                return false;
        }
        ::releaseOnThreadPool(rows);
        return true;
    });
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
