#pragma once

#include "features/order/models/product_model.h"

#include <QString>

// What a catalogue card shows of a product beyond its own fields: its badge and whether the
// regular price stands struck through under the price.
class ProductCardRules {
public:
    // The phone card's one badge as a translation key: "offer" for a real offer, else "hot" for a
    // hot item, else "" (none). Only the exact "yes" and "hot" count.
    static QString phoneBadgeKey(const ProductModel &product);
    // Whether the wide card shows its one orange badge: on offer (whatever the offer price) or hot.
    static bool hasWideBadge(const ProductModel &product);
    // An offer price above 0 on a product that is not a variation product.
    static bool showsStruckPrice(const ProductModel &product);
};
