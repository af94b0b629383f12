#pragma once

#include "core/json_fields/json_fields.h"

#include <array>

// The columns of a "products" row, in the order a row is written. Every record that writes the row
// starts from `emptyProductRow`, so its keys come in this order.
inline constexpr std::array<const char *, 41> productColumns = {
    "id",
    "item_code",
    "sku_no",
    "category_id",
    "product_type",
    "main_recipe_id",
    "title",
    "title_ar",
    "description",
    "description_ar",
    "image",
    "thumb",
    "price",
    "is_offer",
    "offer_price",
    "min",
    "max",
    "seo",
    "is_active",
    "is_delete",
    "created_date",
    "modified_date",
    "barcode_type",
    "barcode_image",
    "barcode_item",
    "product_pos_type",
    "quantity",
    "min_quantity",
    "product_qty_type",
    "all_quantity",
    "num_sold",
    "description_en",
    "addon_available",
    "addons",
    "product_item_type",
    "product_brand",
    "product_attributes",
    "variations_json",
    "gallery_json",
    "brand_json",
    "display_price",
};

// A "products" row with every column null, in column order.
inline json_fields::Json emptyProductRow() {
    json_fields::Json row = json_fields::Json::object();
    for (const char *column : productColumns)
        row[column] = nullptr;
    return row;
}
