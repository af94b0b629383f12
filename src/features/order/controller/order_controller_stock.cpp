/*
 * Answers how many of a product can still be chosen and whether a summary text fits a set of
 * attributes. The selectable quantity is worked out from what findCatalogProduct returns, and the
 * available quantity builds on that figure plus the current cart lines.
 */
#include "features/order/controller/order_controller.h"

#include "features/order/models/stock_rules.h"
#include "features/order/models/variation_summary.h"

qint64 OrderController::getMaxSelectableQuantity(const ProductModel &productOrLine) {
    return StockRules::selectable(findCatalogProduct(productOrLine.id, productOrLine), productOrLine);
}

qint64 OrderController::getMaxAvailableForCartItem(const ProductModel &productOrLine) {
    return StockRules::available(getMaxSelectableQuantity(productOrLine), productOrLine,
                                 m_cartItems->items());
}

bool OrderController::_matchAttributeSummary(const std::optional<QString> &summary,
                                             const QList<VariationAttributeModel> &attributes) const {
    return summaryDescribesAttributes(summary, attributes);
}
