/*
 * Hands cart changes that involve a garment variation or addons on to m_variationLines, which
 * holds the logic. Callers keep talking to the controller, and the arguments go through unchanged
 * and in the order the delegate expects. Addon ids and their quantities travel as two separate
 * texts, so a caller has to pass the pair that belongs together.
 */
#include "features/order/controller/order_controller.h"

void OrderController::addToCartWithVariation(const ProductModel &product, qint64 quantity,
                                             const GarmentVariationModel &variation,
                                             std::optional<QString> addonIds,
                                             std::optional<QString> addonQtys,
                                             std::optional<QString> specialRequest) {
    // The optional texts arrive by value and are moved on. A missing value stays distinct from an
    // empty text on the way to the delegate.
    m_variationLines->addWithVariation(product, quantity, variation, std::move(addonIds),
                                       std::move(addonQtys), std::move(specialRequest));
}

void OrderController::addToCartWithAddons(const QString &addonIds, const QString &addonQtys,
                                          const ProductModel &product, qint64 quantity, const QString &note) {
    m_variationLines->addWithAddons(addonIds, addonQtys, product, quantity, note);
}

void OrderController::updateCartItemAddons(const QString &addonIds, const QString &addonQtys,
                                           const ProductModel &line, qint64 quantity, const QString &note) {
    m_variationLines->updateAddons(addonIds, addonQtys, line, quantity, note);
}

void OrderController::updateCartItemVariation(const QString &addonIds, const QString &addonQtys,
                                              const ProductModel &line, qint64 quantity, const QString &note,
                                              const GarmentVariationModel &variation) {
    m_variationLines->updateVariation(addonIds, addonQtys, line, quantity, note, variation);
}

void OrderController::repeatLastAddon(const ProductModel &product) {
    m_variationLines->repeatLastAddon(product);
}

std::optional<ProductModel>
OrderController::findCartItemForVariation(qint64 productId, const GarmentVariationModel &variation) const {
    // The line comes back as a value, so changing it does not change the cart; an empty result
    // means no line was found.
    return m_variationLines->lineOfVariation(productId, variation);
}
