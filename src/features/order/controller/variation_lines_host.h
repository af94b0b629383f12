#pragma once

#include "features/order/models/product_model.h"

#include <QColor>
#include <QString>

// What the variation and add-on lines need of the cart engine they serve.
class VariationLinesHost {
public:
    virtual ~VariationLinesHost() = default;

    virtual bool isNetworkAvailable() const = 0;
    // What the line, or a new line of the product, may hold besides the other lines of the same item.
    virtual qint64 getMaxAvailableForCartItem(const ProductModel &productOrLine) = 0;
    // A notice at the bottom; only logged while no screen can show it.
    virtual void _showSafeSnackbar(const QString &title, const QString &message,
                                   const QColor &background) = 0;
};
