#pragma once

#include "features/order/controller/product_dialogs.h"

// The program's product forms until their screens exist: each one answers "nothing chosen" at once,
// so the cart stays as it is, and says so in the log.
class PendingProductDialogs final : public ProductDialogs {
public:
    void openVariationPicker(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openRepeatChoice(const ProductModel &product) override;
};
