#pragma once

#include "features/order/controller/product_dialogs.h"

// Product forms without screens: each one answers "nothing chosen" at once, so the cart stays as it
// is, and says so in the log. A cart engine without screens answers with these; the program replaces them
// with its forms on screen.
class PendingProductDialogs : public ProductDialogs {
public:
    void openVariationPicker(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openRepeatChoice(const ProductModel &product) override;
};
