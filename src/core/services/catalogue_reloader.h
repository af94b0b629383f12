#pragma once

#include <qcoro/qcorotask.h>

// What the dashboard and the inventory ask of the cart engine's catalogue: read it again from the
// local products table after a product changed or the order tab came back. The cart engine registers
// itself as this interface; callers skip the reload when none is registered.
class CatalogueReloader {
public:
    virtual ~CatalogueReloader() = default;
    // `showAllCategories` drops the chosen category first. Errors are raised to the caller.
    virtual QCoro::Task<void> reloadCatalogue(bool showAllCategories) = 0;
};
