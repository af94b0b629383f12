/*
 * Keeps a copy of the product and carries out the two answers to the repeat choice: it opens the
 * add-on editor without a line, or asks the order controller to repeat the last choice.
 */
#include "features/order/widgets/repeat_addon_form_state.h"

#include "features/order/controller/order_controller.h"
#include "features/order/widgets/product_forms.h"
#include "kit/registry.h"

RepeatAddonFormState::RepeatAddonFormState(ProductModel product, QObject *parent)
    : QObject(parent)
    , m_product(std::move(product)) {}

void RepeatAddonFormState::chooseAgain() const {
    ProductForms::openAddonEditor(m_product, std::nullopt);
}

void RepeatAddonFormState::repeatLast() const {
    if (auto *order = kit::Registry::instance().find<OrderController>())
        order->repeatLastAddon(m_product);
}
