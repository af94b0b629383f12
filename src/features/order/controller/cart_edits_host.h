#pragma once

#include "features/order/models/product_model.h"

#include <QColor>
#include <QString>

// What the cart's line edits need of the cart engine they serve: its stock limits, the network, the
// checkout fees and totals an edit changes, and the notices.
class CartEditsHost {
public:
    virtual ~CartEditsHost() = default;

    virtual bool isNetworkAvailable() const = 0;
    // The whole stock of the product or of its chosen variation.
    virtual qint64 getMaxSelectableQuantity(const ProductModel &productOrLine) = 0;
    // What the line, or a new line of the product, may hold besides the other lines of the same item.
    virtual qint64 getMaxAvailableForCartItem(const ProductModel &productOrLine) = 0;
    // Drops delivery details and discount locally and marks their removal on the back office.
    virtual void _clearCheckoutFeesLocallyForEdit() = 0;
    virtual void _recalcTotalsLocally() = 0;
    // A notice at the bottom; only logged while no screen can show it.
    virtual void _showSafeSnackbar(const QString &title, const QString &message,
                                   const QColor &background) = 0;
};
