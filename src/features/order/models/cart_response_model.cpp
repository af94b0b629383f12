/*
 * Turns the back office's cart reply into cart lines and totals. Each row is read on its own, so a
 * malformed one costs only itself, and a malformed variation costs only the variation, not its
 * line. Within a row the parsed variation is the preferred source of picture, id, SKU and summary,
 * and the row's flat fields fill in without it; that is why the variation is read before them.
 */
#include "features/order/models/cart_response_model.h"

#include "core/platform/error_text.h"
#include "features/order/order_log.h"
#include "kit/translator.h"

#include <QStringList>

using namespace json_fields;

namespace {

// Returns the value under the first key that is not null, so key order is priority; an empty
// string counts as present and hides the later keys. The shared null is static because callers
// keep the returned reference.
const Json &firstPresent(const Json &row, std::initializer_list<const char *> keys) {
    static const Json none;
    for (const char *key : keys) {
        const Json &value = member(row, key);
        if (!value.is_null())
            return value;
    }
    return none;
}

std::optional<QString> trimmedText(const Json &map, const char *key) {
    const Json &value = member(map, key);
    if (value.is_null())
        return std::nullopt;
    return textForm(value).trimmed();
}

// Tries the parsed variation's attributes first, then "variation_name", which may be a plain name,
// an object with "ar" and "en", or text holding such an object.
std::optional<QString> variationSummary(const Json &row,
                                        const std::optional<GarmentVariationModel> &variation) {
    if (variation && !variation->attributes.isEmpty())
        return variation->attributeSummary();
    const Json &name = member(row, "variation_name");
    if (name.is_null())
        return std::nullopt;
    Json map;
    if (name.is_object()) {
        map = name;
    } else if (name.is_string()) {
        const QString trimmed = toQString(name.get_ref<const std::string &>()).trimmed();
        // Text that opens with a brace is never returned raw: if it does not parse to an object,
        // the map stays null and there is no summary.
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('{')))
            return trimmed;
        if (trimmed.startsWith(QLatin1Char('{'))) {
            auto decoded = parse(trimmed);
            if (decoded && decoded->is_object())
                map = std::move(*decoded);
        }
    }
    if (!map.is_object())
        return std::nullopt;
    const std::optional<QString> arabic = trimmedText(map, "ar");
    const std::optional<QString> english = trimmedText(map, "en");
    // A missing or empty name in the interface language gives way to the other one: in Arabic,
    // "ar" as "" and "en" as "Large" shows "Large".
    if (kit::Translator::instance().languageCode() == QLatin1String("ar"))
        return arabic && !arabic->isEmpty() ? arabic : english;
    return english && !english->isEmpty() ? english : arabic;
}

} // namespace

CartResponseModel CartResponseModel::fromJson(const Json &json) {
    CartResponseModel model;
    const Json &items = member(json, "cart_items");
    // A missing list leaves the cart empty without a word in the log; only a value of another type
    // is logged.
    if (!items.is_null()) {
        if (!items.is_array()) {
            qCWarning(lcOrder).noquote()
                << "Error parsing CartResponseModel items: \"cart_items\" is not a list";
        } else {
            for (const Json &row : items) {
                // The try sits inside the loop so that reading goes on with the next row.
                try {
                    model.cartItems.append(lineFromJson(row));
                } catch (const std::exception &error) {
                    qCWarning(lcOrder).noquote()
                        << "Error parsing CartResponseModel items:" << errorText(error);
                }
            }
        }
    }
    model.orderId = optionalText(json, "order_id");
    model.subtotal = number(json, "subtotal");
    model.discount = number(json, "discount");
    model.deliveryAmount = number(json, "delivery_amount");
    model.totalPayable = number(json, "total_payable");
    return model;
}

ProductModel CartResponseModel::lineFromJson(const Json &row) {
    requireObject(row, "a cart row");
    ProductModel line;
    for (const Json &element : listMember(row, "addons"))
        line.addons.append(AddonModel::fromJson(requireObject(element, "an add-on")));
    // The two lists are filled in step, so position i in both belongs to the same add-on, as the
    // totals and the variant comparison expect. Without add-ons they stay unset rather than empty.
    if (!line.addons.isEmpty()) {
        QStringList ids;
        QStringList quantities;
        for (const AddonModel &addon : line.addons) {
            ids.append(QString::number(addon.id));
            quantities.append(QString::number(addon.qty));
        }
        line.selectedAddonIds = ids;
        line.selectedAddonQtys = quantities;
    }

    const Json &variation = member(row, "variation");
    if (variation.is_object()) {
        // Caught here, so the line survives with no selected variation and the branches below fall
        // back to the row's own fields.
        try {
            line.selectedVariation = GarmentVariationModel::fromJson(variation);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote() << "Error parsing variation in cart item:" << errorText(error);
        }
    }
    line.variationAttributesSummary = variationSummary(row, line.selectedVariation);

    line.id = integer(row, "product_id");
    line.title = text(row, "title");
    line.title_ar = text(row, "title_ar");
    if (line.selectedVariation && line.selectedVariation->image &&
        !line.selectedVariation->image->isEmpty()) {
        line.image = line.selectedVariation->image;
    } else {
        const Json &picture = firstPresent(row, {"variation_image", "variant_image", "image"});
        if (!picture.is_null())
            line.image = textForm(picture);
    }
    line.price = number(row, "price");
    // A parsed variation decides both values, even where it leaves one unset; the row's keys are
    // then not consulted.
    if (line.selectedVariation) {
        line.variationId = line.selectedVariation->variationId;
        line.variationSku = line.selectedVariation->sku;
    } else {
        const Json &variationId = firstPresent(row, {"variation_id", "variant_id"});
        // Going through text lets a number and a numeric string be read the same way.
        if (!variationId.is_null())
            line.variationId = parseWhole(textForm(variationId));
        const Json &sku = firstPresent(row, {"variation_sku", "sku"});
        if (!sku.is_null())
            line.variationSku = textForm(sku);
    }
    line.cartQuantity = integer(row, "quantity");
    // This identifies the cart row, whereas the line's id is the product's, which several rows may
    // share.
    const Json &lineId = firstPresent(row, {"cart_id", "list_id", "id"});
    if (!lineId.is_null())
        line.cartItemId = parseWhole(textForm(lineId));
    line.specialRequest = optionalText(row, "special_request");
    line.num_sold = std::nullopt;
    return line;
}
