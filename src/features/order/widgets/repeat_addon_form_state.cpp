#include "features/order/widgets/repeat_addon_form_state.h"

#include "features/order/widgets/product_forms.h"

RepeatAddonFormState::RepeatAddonFormState(ProductModel product, QObject *parent)
    : QObject(parent)
    , m_product(std::move(product)) {}

void RepeatAddonFormState::chooseAgain() const {
    ProductForms::openAddonEditor(m_product, std::nullopt);
}
