/*
 * Turns one confirmed pick into a single cart call on the order controller, chosen by the
 * operation. Adding a variation first copies the choice into the catalogue cache and product
 * lists; the other operations go straight to their cart call.
 */
#include "features/order/widgets/variation_picker_command.h"

#include "features/order/controller/order_controller.h"

namespace {

// The catalogue's own copies of the product take the chosen variation, so its card shows that one.
void showChosenVariationInCatalogue(OrderController &engine, const ProductModel &product) {
    // Replaces an entry already cached and leaves the cache alone otherwise.
    if (engine.catalogCache.contains(product.id))
        engine.catalogCache.insert(product.id, product);
    for (ProductListModel *list : {engine.products(), engine.mostSellingProducts()}) {
        for (int row = 0; row < list->size(); ++row) {
            if (list->at(row).id != product.id)
                continue;
            // Starts from the list's own entry and changes just its four variation fields, so
            // everything else the list holds for the product survives.
            ProductModel shown = list->at(row);
            shown.selectedVariation = product.selectedVariation;
            shown.variationId = product.variationId;
            shown.variationSku = product.variationSku;
            shown.variationAttributesSummary = product.variationAttributesSummary;
            list->replaceAt(row, shown);
        }
    }
}

} // namespace

void VariationPickerCommand::applyTo(OrderController &engine) const {
    switch (operation) {
    case Operation::AddToCartWithVariation:
        showChosenVariationInCatalogue(engine, target);
        // The variation is read without a check here and in the next case, so both operations must
        // carry one; confirmCommand() sets it for each.
        engine.addToCartWithVariation(target, quantity, *variation, addonIds, addonQtys, note);
        break;
    case Operation::UpdateCartItemVariation:
        engine.updateCartItemVariation(addonIds, addonQtys, target, quantity, note, *variation);
        break;
    case Operation::AddToCartWithAddons:
        engine.addToCartWithAddons(addonIds, addonQtys, target, quantity, note);
        break;
    case Operation::UpdateCartItemAddons:
        engine.updateCartItemAddons(addonIds, addonQtys, target, quantity, note);
        break;
    case Operation::AddToCart:
        engine.addToCart(target, quantity);
        break;
    case Operation::UpdateCartItemQuantity:
        engine.updateCartItemQuantity(target, quantity);
        break;
    }
}
