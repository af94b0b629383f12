#pragma once

#include "features/order/controller/pending_product_dialogs.h"

// The program's product forms: the add-on editor and the repeat choice on screen. The variation
// picker comes with the garment screens; until then it chooses nothing.
class ProductFormDialogs final : public PendingProductDialogs {
public:
    void openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line) override;
    void openRepeatChoice(const ProductModel &product) override;
};
