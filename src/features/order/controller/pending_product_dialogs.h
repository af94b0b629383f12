#pragma once

#include "features/order/controller/product_dialogs.h"

// Product forms without screens: each one answers "nothing chosen" at once, so the cart stays as it
// is, and says so in the log. The program's forms build on it for the picker not built yet.
class PendingProductDialogs : public ProductDialogs {
public:
    void openVariationPicker(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openRepeatChoice(const ProductModel &product) override;
};
