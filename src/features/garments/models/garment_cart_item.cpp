/*
 * Gives a cart line its price, its edited copies and the row an offline add of it is stored as.
 * Edits copy the whole line and leave the original unchanged. The row prefers the variation's
 * values and falls back to the product's where the variation has none.
 */
#include "features/garments/models/garment_cart_item.h"

#include "features/order/repository/order_repository_support.h"

using namespace json_fields;

namespace {

// Only an absent value falls back; an empty text of the variation's own still wins.
std::optional<QString> firstKnown(const std::optional<QString> &own, const std::optional<QString> &product) {
    if (own)
        return own;
    return product;
}

// JSON object keys must be strings, so a pair 3 to 7 becomes {"3":7}. The object is then written
// out as text.
Json attributesText(const GarmentVariationModel &variation) {
    Json pairs = Json::object();
    const QMap<qint64, qint64> map = variation.attributeMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs[std::to_string(it.key())] = it.value();
    return pairs.dump();
}

} // namespace

double GarmentCartItem::unitPrice() const {
    return variation ? variation->effectivePrice() : product.price;
}

GarmentCartItem GarmentCartItem::withKey(std::optional<qint64> key) const {
    GarmentCartItem copy = *this;
    copy.cartItemId = key;
    return copy;
}

GarmentCartItem GarmentCartItem::withQuantity(qint64 units) const {
    GarmentCartItem copy = *this;
    copy.quantity = units;
    return copy;
}

Json GarmentCartItem::toOfflineMap(const std::optional<QString> &orderId) const {
    // Unlike the image, an empty variation SKU counts as none and gives way to the product's.
    const std::optional<QString> sku =
        variation && !variation->sku.isEmpty() ? std::optional<QString>(variation->sku) : product.skuNo;
    // A variation_id of 0 marks a line without a variation; the garment replay takes up only adds
    // with 1 or more. The cart_item_id is written as text because that replay accepts text or null
    // there.
    return {
        {"action_type", "add"},
        {"product_id", product.id},
        {"quantity", quantity},
        {"cart_item_id", cartItemId ? Json(std::to_string(*cartItemId)) : Json()},
        {"order_id", orNull(orderId)},
        {"addon_ids", nullptr},
        {"addon_qtys", nullptr},
        {"special_request", nullptr},
        {"payload", nullptr},
        {"created_at", toStd(order_repository_support::utcNow())},
        {"variation_id", variation ? variation->variationId : 0},
        {"variation_attributes", variation ? attributesText(*variation) : Json()},
        {"variation_sku", orNull(sku)},
        {"variation_image", orNull(firstKnown(variation ? variation->image : std::nullopt, product.image))},
    };
}

QString GarmentCartItem::toString() const {
    return QStringLiteral("GarmentCartItem(product=%1, variation=%2, qty=%3, cartItemId=%4)")
        .arg(product.title, variation ? QString::number(variation->variationId) : QStringLiteral("none"),
             QString::number(quantity), cartItemId ? QString::number(*cartItemId) : QStringLiteral("null"));
}
