#include "features/order/models/catalog_cache.h"

#include "features/order/models/release_on_thread_pool.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

void CatalogCache::insert(qint64 id, const ProductModel &product) {
    m_entries.insert(id, product);
    ++m_generation;
}

void CatalogCache::clear() {
    m_entries.clear();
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
        const bool heldIsRich =
            held != entries.cend() && (!held->variations.isEmpty() || !held->addons.isEmpty());
        if (heldIsRich && product.variations.isEmpty() && product.addons.isEmpty())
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
