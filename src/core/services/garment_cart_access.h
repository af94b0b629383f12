#pragma once

#include <qcoro/qcorotask.h>

// What other features ask of the garment catalogue, which lives in a feature they cannot see: it
// registers its controller as this interface, and callers skip the call when none is registered.
class GarmentCartAccess {
public:
    virtual ~GarmentCartAccess() = default;
    // Reloads the garment catalogue from the local products table; errors are logged, not raised.
    virtual QCoro::Task<void> loadProducts() = 0;
};
