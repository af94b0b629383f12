#pragma once

#include "features/order/controller/pending_product_dialogs.h"

// The program's product forms on screen: the variation picker, the add-on editor and the repeat choice.
class ProductFormDialogs final : public PendingProductDialogs {
public:
    void openVariationPicker(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openRepeatChoice(const ProductModel &product) override;
};
