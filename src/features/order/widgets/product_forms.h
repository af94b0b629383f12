#pragma once

#include "features/order/models/product_model.h"

#include <QUrl>

#include <optional>

// Opens the product forms of the order path: the wide form as a dialog when the screen's shortest side
// is at least 600, else the phone form as a bottom sheet. Each form hands its choice to the order
// controller itself; nothing is returned.
class ProductForms {
public:
    // With `line` the editor changes that line; without, its choice makes a new line.
    static int openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line);
    static int openRepeatChoice(const ProductModel &product);
    // With `line` the picker edits that line; without, its pick makes a new line or updates the
    // product's line of the same variation.
    static int openVariationPicker(const ProductModel &product, const std::optional<ProductModel> &line);

    static QUrl page(const char *file);
};
