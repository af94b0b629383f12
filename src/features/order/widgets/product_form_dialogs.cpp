/*
 * Passes each request made through the PendingProductDialogs interface on to the matching static
 * function of ProductForms. The popup ids those functions return are dropped, because the
 * interface returns nothing.
 */
#include "features/order/widgets/product_form_dialogs.h"

#include "features/order/widgets/product_forms.h"

void ProductFormDialogs::openVariationPicker(const ProductModel &product,
                                             const std::optional<ProductModel> &line) {
    ProductForms::openVariationPicker(product, line);
}

void ProductFormDialogs::openAddonEditor(const ProductModel &product,
                                         const std::optional<ProductModel> &line) {
    ProductForms::openAddonEditor(product, line);
}

void ProductFormDialogs::openRepeatChoice(const ProductModel &product) {
    ProductForms::openRepeatChoice(product);
}
