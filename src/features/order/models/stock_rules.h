#pragma once

#include "features/order/models/product_model.h"

#include <QList>

// How much of an item a cart may hold: the stock of the product, or of the variation a product or
// line names, and what is left of it beside the cart's other lines of the same item.
class StockRules {
public:
    // Stock that is not tracked, and a variation product whose variation is not chosen.
    static constexpr qint64 untracked = 999999;

    // The whole stock of `productOrLine`, whose richest catalogue copy is `catalog`.
    static qint64 selectable(const ProductModel &catalog, const ProductModel &productOrLine);
    // What `productOrLine` may hold of `stock` besides the other lines of `lines` that hold the same
    // item; `productOrLine` may be one of `lines`.
    static qint64 available(qint64 stock, const ProductModel &productOrLine,
                            const QList<ProductModel> &lines);
};
