#pragma once

#include "features/order/models/product_model.h"

#include <optional>

// The forms a product tap or a cart line's edit opens. Each hands the user's choice back to the order
// controller itself and returns nothing; the wide form opens as a dialog, the phone form as a sheet.
class ProductDialogs {
public:
    virtual ~ProductDialogs() = default;
    // With `line` the picker changes that line (edit), without it the choice makes a new line.
    virtual void openVariationPicker(const ProductModel &product,
                                     const std::optional<ProductModel> &line) = 0;
    virtual void openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line) = 0;
    // Repeat the product's last choice, or choose again.
    virtual void openRepeatChoice(const ProductModel &product) = 0;
};
