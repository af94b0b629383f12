#pragma once

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <vector>

// What other features ask of the garment catalogue and cart mirror, which live in a feature they
// cannot see: it registers its controller as this interface, and callers skip the step when none is
// registered.
class GarmentCartAccess {
public:
    virtual ~GarmentCartAccess() = default;
    // Reloads the garment catalogue from the local products table; errors are logged, not raised.
    virtual QCoro::Task<void> loadProducts() = 0;
    // Reloads the categories from the back office, else the local table; errors are logged.
    virtual QCoro::Task<void> loadCategories() = 0;
    // 0 or less: every category.
    virtual void setSelectedCategoryId(int categoryId) = 0;
    // The cart engine's categories, as their table rows, in place of the garment catalogue's own.
    virtual void takeCategories(std::vector<nlohmann::ordered_json> categoryRows) = 0;
    // Completes once the mirror's queued sends have reached the back office and the mirror followed.
    virtual QCoro::Task<void> ensureCartSynced() = 0;
};
