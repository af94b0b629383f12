/*
 * Derives a product's badges and struck price from its offer flag, offer price and type, using the
 * same two text tests for the phone and wide cards.
 */
#include "features/order/widgets/product_card_rules.h"

namespace {

bool isOffer(const ProductModel &product) {
    return product.is_offer == QLatin1String("yes");
}

bool isHot(const ProductModel &product) {
    return product.product_type && *product.product_type == QLatin1String("hot");
}

} // namespace

QString ProductCardRules::phoneBadgeKey(const ProductModel &product) {
    // With "yes", an offer price of 0 and type "hot", the phone badge is "hot"; without "hot" it
    // is "", though the wide card still has its badge.
    if (isOffer(product) && product.offer_price > 0)
        return QStringLiteral("offer");
    if (isHot(product))
        return QStringLiteral("hot");
    return {};
}

bool ProductCardRules::hasWideBadge(const ProductModel &product) {
    return isOffer(product) || isHot(product);
}

bool ProductCardRules::showsStruckPrice(const ProductModel &product) {
    return !product.isVariationProduct() && isOffer(product) && product.offer_price > 0;
}
