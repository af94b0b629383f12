#pragma once

#include "features/order/models/product_model.h"

#include <QUrl>

#include <optional>

// Opens the add-on forms of the order path: the wide form as a dialog when the screen's shortest side
// is at least 600, else the phone form as a bottom sheet. Each form hands its choice to the order
// controller itself; nothing is returned.
class ProductForms {
public:
    // With `line` the editor changes that line; without, its choice makes a new line.
    static int openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line);
    static int openRepeatChoice(const ProductModel &product);

    static QUrl page(const char *file);
};
