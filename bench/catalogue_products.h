#pragma once

#include "features/order/models/product_model.h"

#include <QList>

// Product `id` of the benchmarks' catalogue: an English and an Arabic title, a price, and stock that
// never runs out.
inline ProductModel catalogueProduct(int id) {
    ProductModel product;
    product.id = id;
    product.title = QStringLiteral("Product number %1").arg(id);
    product.title_ar = QStringLiteral("منتج رقم %1").arg(id);
    product.price = 1.25 + id % 9;
    product.quantity = QStringLiteral("1000000000");
    product.product_qty_type = QStringLiteral("yes");
    return product;
}

// Products 1 to `count` of that catalogue.
inline QList<ProductModel> catalogueOf(int count) {
    QList<ProductModel> products;
    products.reserve(count);
    for (int id = 1; id <= count; ++id)
        products.append(catalogueProduct(id));
    return products;
}
