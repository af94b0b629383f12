/*
 * Reads a product from two sources and writes it back to one. fromJson takes the back office's
 * nested JSON, fromMap takes a products row whose columns must be of the expected kind, and toMap
 * builds the row that fromMap can read again, with attributes, variations, gallery and brand
 * packed into columns as JSON text. Both readers raise ReadError for what they cannot accept. The
 * questions at the end, on stock, variations and title, work on the loaded fields and change
 * nothing.
 */
#include "features/garments/models/garment_product_model.h"

#include "core/database/product_columns.h"
#include "features/order/models/product_model.h"
#include "kit/translator.h"

using namespace json_fields;

namespace {

// The id and the category have no default that could take their place, so a missing one raises;
// main_recipe_id, by contrast, falls back to 0 in fromJson.
qint64 requiredInteger(const Json &object, const char *key) {
    const std::optional<qint64> value = strictInteger(object, key);
    if (!value)
        throw ReadError(std::string("\"") + key + "\" is missing");
    return *value;
}

// A list that must be a list when it is there: null gives an empty one.
const Json &optionalList(const Json &object, const char *key) {
    // Static because a reference is returned: a local empty list would be gone before the caller
    // loops over it.
    static const Json empty = Json::array();
    const Json &value = member(object, key);
    if (value.is_null())
        return empty;
    if (!value.is_array())
        throw ReadError(std::string("\"") + key + "\" is not a list");
    return value;
}

QList<GarmentVariationModel> readVariations(const Json &list, const std::optional<QString> &qtyType) {
    QList<GarmentVariationModel> variations;
    for (const Json &element : list) {
        // The source is const, so the product's quantity type is filled into a copy. A variation
        // that names its own type keeps it; with a product type of "no", one whose type is null is
        // read as "no".
        Json copy = requireObject(element, "a variation");
        if (member(copy, "product_qty_type").is_null())
            copy["product_qty_type"] = orNull(qtyType);
        variations.append(GarmentVariationModel::fromJson(copy));
    }
    return variations;
}

QList<GalleryImageModel> readGallery(const Json &list) {
    QList<GalleryImageModel> gallery;
    for (const Json &element : list)
        gallery.append(GalleryImageModel::fromJson(requireObject(element, "a gallery image")));
    return gallery;
}

// The strict readers of a products row: a value of another kind than the column's is an error.
const Json &column(const Json &row, const char *key) {
    return member(row, key);
}

// Null raises unless the caller passes whenNull: id and category_id pass none, main_recipe_id
// passes 0. A decimal such as 3.0 is refused as well, since JSON keeps it as a float and not as an
// integer.
qint64 rowInteger(const Json &row, const char *key, std::optional<qint64> whenNull = std::nullopt) {
    const Json &value = column(row, key);
    if (value.is_null() && whenNull)
        return *whenNull;
    if (!value.is_number_integer())
        throw ReadError(std::string("column ") + key + " is not an integer");
    return value.get<qint64>();
}

// Null reads as 0. Whole numbers are accepted beside decimals, so a price stored as 12 reads as
// 12.0, while the text "12" raises.
double rowDecimal(const Json &row, const char *key) {
    const Json &value = column(row, key);
    if (value.is_null())
        return 0;
    if (!value.is_number())
        throw ReadError(std::string("column ") + key + " is not a number");
    return value.get<double>();
}

// Null and empty text stay apart: null gives none, an empty text gives an empty string. Code that
// tests only whether a value is there sees the second as present.
std::optional<QString> rowOptionalText(const Json &row, const char *key) {
    const Json &value = column(row, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw ReadError(std::string("column ") + key + " is not text");
    return toQString(value.get_ref<const std::string &>());
}

// Used for title and title_ar, which must not be null in a row; an empty title still passes.
QString rowText(const Json &row, const char *key) {
    const std::optional<QString> value = rowOptionalText(row, key);
    if (!value)
        throw ReadError(std::string("column ") + key + " is null");
    return *value;
}

// The default replaces null alone: an empty is_active stays empty and does not become "yes".
QString rowTextOr(const Json &row, const char *key, const QString &whenNull) {
    return rowOptionalText(row, key).value_or(whenNull);
}

} // namespace

GarmentProductModel GarmentProductModel::fromJson(const Json &json) {
    requireObject(json, "a garment product");
    GarmentProductModel model;
    const Json &variations = member(json, "variations");
    // Null passes: it is the product without variations, whose attributes are then read from the
    // top level of the JSON.
    if (!variations.is_null() && !variations.is_object())
        throw ReadError("\"variations\" is not an object");
    // Must come before the variations, which take this type when they have none of their own.
    model.productQtyType = optionalText(json, "product_qty_type");
    if (variations.is_null()) {
        model.productAttributes = AttributeModel::listFromJson(member(json, "product_attributes"));
    } else {
        // The "variations" object holds two lists, the variations themselves and the attributes
        // they vary in; either may be null and then counts as empty.
        model.variations = readVariations(optionalList(variations, "variations"), model.productQtyType);
        for (const Json &element : optionalList(variations, "product_attributes"))
            model.productAttributes.append(
                AttributeModel::fromJson(requireObject(element, "a product attribute")));
    }
    // Needs both lists, so it follows the two branches. A product without variations keeps its
    // attributes as they were read. With variations, an empty attribute list is taken from the
    // whole JSON instead, and a filled one is completed with the help of the variations.
    if (!model.variations.isEmpty()) {
        model.productAttributes =
            model.productAttributes.isEmpty()
                ? ProductModel::extractAttributes(json)
                : ProductModel::mergeMissingAttributes(model.productAttributes, model.variations);
    }
    model.gallery = readGallery(optionalList(json, "gallery"));
    model.brand = BrandModel::fromJsonNullable(member(json, "brand"));
    model.id = requiredInteger(json, "id");
    model.categoryId = requiredInteger(json, "category_id");
    model.mainRecipeId = strictInteger(json, "main_recipe_id").value_or(0);
    model.itemCode = optionalText(json, "item_code");
    model.skuNo = optionalText(json, "sku_no");
    model.productType = optionalText(json, "product_type");
    model.productItemType = optionalText(json, "product_item_type");
    model.title = text(json, "title");
    model.titleAr = text(json, "title_ar");
    model.description = optionalText(json, "description");
    model.descriptionAr = optionalText(json, "description_ar");
    model.image = optionalText(json, "image");
    model.thumb = optionalText(json, "thumb");
    model.price = number(json, "price");
    // The defaults of the three flags are the ones the members start with and fromMap uses for
    // null: active, not on offer, not deleted.
    model.isOffer = text(json, "is_offer", QStringLiteral("no"));
    model.offerPrice = number(json, "offer_price");
    model.isActive = text(json, "is_active", QStringLiteral("yes"));
    model.isDelete = text(json, "is_delete", QStringLiteral("no"));
    model.createdDate = optionalText(json, "created_date");
    model.modifiedDate = optionalText(json, "modified_date");
    model.barcodeType = optionalText(json, "barcode_type");
    model.barcodeItem = optionalText(json, "barcode_item");
    model.productPosType = optionalText(json, "product_pos_type");
    model.quantity = optionalText(json, "quantity");
    model.minQuantity = optionalText(json, "min_quantity");
    model.seo = optionalText(json, "seo");
    model.displayPrice = optionalText(json, "display_price");
    return model;
}

// The caller gets a finished product or an exception, never one half filled, as the model is
// returned only after the last column. The brand is the one column whose ReadError is caught on
// the way.
GarmentProductModel GarmentProductModel::fromMap(const Json &row) {
    GarmentProductModel model;
    model.id = rowInteger(row, "id");
    model.itemCode = rowOptionalText(row, "item_code");
    model.skuNo = rowOptionalText(row, "sku_no");
    model.categoryId = rowInteger(row, "category_id");
    model.productType = rowOptionalText(row, "product_type");
    model.productItemType = rowOptionalText(row, "product_item_type");
    model.mainRecipeId = rowInteger(row, "main_recipe_id", 0);
    model.title = rowText(row, "title");
    model.titleAr = rowText(row, "title_ar");
    model.description = rowOptionalText(row, "description");
    model.descriptionAr = rowOptionalText(row, "description_ar");
    model.image = rowOptionalText(row, "image");
    model.thumb = rowOptionalText(row, "thumb");
    model.price = rowDecimal(row, "price");
    model.isOffer = rowTextOr(row, "is_offer", QStringLiteral("no"));
    model.offerPrice = rowDecimal(row, "offer_price");
    model.isActive = rowTextOr(row, "is_active", QStringLiteral("yes"));
    model.isDelete = rowTextOr(row, "is_delete", QStringLiteral("no"));
    model.createdDate = rowOptionalText(row, "created_date");
    model.modifiedDate = rowOptionalText(row, "modified_date");
    model.barcodeType = rowOptionalText(row, "barcode_type");
    model.barcodeItem = rowOptionalText(row, "barcode_item");
    model.productPosType = rowOptionalText(row, "product_pos_type");
    model.quantity = rowOptionalText(row, "quantity");
    model.minQuantity = rowOptionalText(row, "min_quantity");
    model.seo = rowOptionalText(row, "seo");
    model.productQtyType = rowOptionalText(row, "product_qty_type");
    model.displayPrice = rowOptionalText(row, "display_price");
    model.productAttributes = AttributeModel::listFromJson(column(row, "product_attributes"));
    // Comes after productQtyType is set, because the variations are read with it; moved above that
    // line, the call would be handed none.
    model.variations =
        GarmentVariationModel::listFromJson(column(row, "variations_json"), model.productQtyType);
    model.gallery = GalleryImageModel::listFromJson(column(row, "gallery_json"));
    // A brand that cannot be read costs only the brand: the product is kept without one, and the
    // rest of the catalogue read goes on.
    try {
        model.brand = BrandModel::fromJsonNullable(column(row, "brand_json"));
    } catch (const ReadError &) {
        model.brand = std::nullopt;
    }
    return model;
}

// Starts from a full empty row and overwrites it, so a column not named here keeps the value
// emptyProductRow gave it.
Json GarmentProductModel::toMap() const {
    Json row = emptyProductRow();
    row["id"] = id;
    row["item_code"] = orNull(itemCode);
    row["sku_no"] = orNull(skuNo);
    row["category_id"] = categoryId;
    row["product_type"] = orNull(productType);
    row["product_item_type"] = orNull(productItemType);
    row["main_recipe_id"] = mainRecipeId;
    row["title"] = toStd(title);
    row["title_ar"] = toStd(titleAr);
    row["description"] = orNull(description);
    row["description_ar"] = orNull(descriptionAr);
    row["image"] = orNull(image);
    row["thumb"] = orNull(thumb);
    row["price"] = price;
    row["is_offer"] = toStd(isOffer);
    row["offer_price"] = offerPrice;
    // The model carries neither min nor max, so both are written as 0 and fromMap does not read
    // them; a product read and written again loses whatever stood there. The same holds for the
    // columns set to null and for the add-ons below.
    row["min"] = 0;
    row["max"] = 0;
    row["seo"] = orNull(seo);
    row["is_active"] = toStd(isActive);
    row["is_delete"] = toStd(isDelete);
    row["created_date"] = orNull(createdDate);
    row["modified_date"] = orNull(modifiedDate);
    row["barcode_type"] = orNull(barcodeType);
    row["barcode_image"] = nullptr;
    row["barcode_item"] = orNull(barcodeItem);
    row["product_pos_type"] = orNull(productPosType);
    row["quantity"] = orNull(quantity);
    row["min_quantity"] = orNull(minQuantity);
    row["product_qty_type"] = orNull(productQtyType);
    row["all_quantity"] = nullptr;
    row["num_sold"] = nullptr;
    row["description_en"] = nullptr;
    row["addon_available"] = 0;
    row["addons"] = "[]";
    // The brand is written twice: its id as text here, and the whole brand in brand_json. fromMap
    // rebuilds it from brand_json alone, so the two must be set from the same brand.
    row["product_brand"] = brand ? Json(std::to_string(brand->brand_id)) : Json();
    row["product_attributes"] = toStd(AttributeModel::listToJson(productAttributes));
    row["variations_json"] = toStd(GarmentVariationModel::listToJson(variations));
    row["gallery_json"] = toStd(GalleryImageModel::listToJson(gallery));
    row["brand_json"] = brand ? Json(brand->toJson().dump()) : Json();
    row["display_price"] = orNull(displayPrice);
    return row;
}

// Only the exact code "ar" picks the Arabic title, and an empty one is returned as it is, without
// falling back to the other.
QString GarmentProductModel::localizedTitle() const {
    return kit::Translator::instance().languageCode() == QLatin1String("ar") ? titleAr : title;
}

// A product without a quantity type counts as tracked, and so does an inactive one even when its
// type is "no". Case is ignored, so "No" and "NO" match.
bool GarmentProductModel::isQtyNotTracked() const {
    return isActive.toLower() == QLatin1String("yes") && productQtyType &&
           productQtyType->toLower() == QLatin1String("no");
}

bool GarmentProductModel::isVariationProduct() const {
    // Either type field may say so, but here the case must match: "Variation" does not count.
    const bool variationType = (productItemType && *productItemType == QLatin1String("variation")) ||
                               (productType && *productType == QLatin1String("variation"));
    // The type alone is not enough. With an empty variation list a display price such as "10 - 20"
    // still makes it a variation product; one of blanks only does not.
    return variationType && (!variations.isEmpty() || (displayPrice && !displayPrice->trimmed().isEmpty()));
}

// Keeps the product's order. An empty result means either that there are no variations or that
// none is in stock.
QList<GarmentVariationModel> GarmentProductModel::inStockVariations() const {
    QList<GarmentVariationModel> inStock;
    for (const GarmentVariationModel &variation : variations) {
        if (variation.isInStock())
            inStock.append(variation);
    }
    return inStock;
}
