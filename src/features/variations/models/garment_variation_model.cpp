/*
 * Reads garment variations from JSON, writes them back, and answers questions about price, stock
 * and attribute choice. Prices come in two forms, a number and a formatted text. Reading fills a
 * missing number from the text, and the price methods then prefer the text wherever it holds a
 * positive amount. Attributes are reduced to a map of ids, which is what a shopper's selection is
 * compared with.
 */
#include "features/variations/models/garment_variation_model.h"

#include "core/platform/app_settings.h"
#include "core/services/currency_service.h"

#include <QStringList>

using namespace json_fields;

namespace {

// Text that does not parse reads as 0, which is why callers test for more than zero before using
// the result.
double decimalReading(const QString &text) {
    return parseDecimal(text).value_or(0);
}

double decimalReading(const std::optional<QString> &text) {
    return text ? decimalReading(*text) : 0;
}

QString displayText(const std::optional<QString> &formatted, double amount) {
    const QString code = CurrencyService::current();
    if (formatted) {
        const QString shown = formatted->trimmed();
        if (!shown.isEmpty() && shown.toLower() != QLatin1String("null")) {
            const double value = decimalReading(shown);
            // A positive amount is written anew, so "2.5" becomes "2.500" and the currency code.
            // Other text, such as "Free", is kept, and the code is added unless the text already
            // names a currency.
            if (value > 0)
                return fixed(value, 3) + QLatin1Char(' ') + code;
            const QString lower = shown.toLower();
            if (lower.contains(code.toLower()) || lower.contains(QLatin1String("kd")) ||
                shown.contains(QStringLiteral("د.ك")))
                return shown;
            return shown + QLatin1Char(' ') + code;
        }
    }
    return fixed(amount, 3) + QLatin1Char(' ') + code;
}

} // namespace

GarmentVariationModel GarmentVariationModel::fromJson(const Json &json) {
    requireObject(json, "a variation");
    GarmentVariationModel model;
    for (const Json &element : listMember(json, "attributes")) {
        const Json decoded = decodeText(element);
        model.attributes.append(
            VariationAttributeModel::fromJson(requireObject(decoded, "a variation attribute")));
    }
    // The formatted texts must be read before the prices below, which fall back to them when the
    // number is missing.
    model.formattedPrice = optionalText(json, "formatted_price");
    model.formattedOfferPrice = optionalText(json, "formatted_offer_price");
    model.variationId = integer(json, "variation_id");
    model.sku = text(json, "sku");
    model.price = present(json, "price") ? number(json, "price") : decimalReading(model.formattedPrice);
    model.offerPrice = present(json, "offer_price") ? number(json, "offer_price")
                                                    : decimalReading(model.formattedOfferPrice);
    model.quantity = integer(json, "quantity");
    // A variation without a status counts as out of stock, so `isInStock` is false for it whatever
    // its quantity.
    model.stockStatus = text(json, "stock_status", QStringLiteral("out_of_stock"));
    model.barcode = optionalText(json, "barcode");
    model.image = optionalText(json, "image");
    model.productQtyType = optionalText(json, "product_qty_type");
    return model;
}

QList<GarmentVariationModel>
GarmentVariationModel::listFromJson(const Json &data, const std::optional<QString> &productQtyType) {
    // The list is read whole or not at all: one element that throws gives an empty list, even
    // after others were read.
    try {
        const Json elements = embeddedList(data, "variations");
        const bool inherit = productQtyType && !productQtyType->isEmpty();
        QList<GarmentVariationModel> variations;
        for (const Json &element : elements) {
            // Works on a copy, so the caller's JSON stays unchanged when the inherited type is
            // written in.
            Json copy = requireObject(decodeText(element), "a variation");
            // This refers into `copy`, so it must not be used after the assignment below, which
            // may change that entry.
            const Json &own = member(copy, "product_qty_type");
            if (inherit && (own.is_null() || textForm(own).isEmpty()))
                copy["product_qty_type"] = toStd(*productQtyType);
            variations.append(fromJson(copy));
        }
        return variations;
    } catch (const std::exception &) {
        return {};
    }
}

QString GarmentVariationModel::listToJson(const QList<GarmentVariationModel> &variations) {
    Json list = Json::array();
    for (const GarmentVariationModel &variation : variations)
        list.push_back(variation.toJson());
    return toQString(list.dump());
}

// Uses the keys that `fromJson` reads. A price that was derived from its formatted text is written
// as a plain number.
Json GarmentVariationModel::toJson() const {
    Json json = Json::object();
    json["variation_id"] = variationId;
    json["sku"] = toStd(sku);
    json["price"] = price;
    json["formatted_price"] = orNull(formattedPrice);
    json["offer_price"] = offerPrice;
    json["formatted_offer_price"] = orNull(formattedOfferPrice);
    json["quantity"] = quantity;
    json["stock_status"] = toStd(stockStatus);
    json["barcode"] = orNull(barcode);
    json["image"] = orNull(image);
    json["product_qty_type"] = orNull(productQtyType);
    Json list = Json::array();
    for (const VariationAttributeModel &attribute : attributes)
        list.push_back(attribute.toJson());
    json["attributes"] = std::move(list);
    return json;
}

bool GarmentVariationModel::hasOffer() const {
    // When a formatted offer exists it alone decides, and `offerPrice` is not consulted. "8.000"
    // against a base of "10.000" is an offer; text that reads as 0 is not.
    if (formattedOfferPrice) {
        const double offer = decimalReading(*formattedOfferPrice);
        const double base =
            formattedPrice && !formattedPrice->isEmpty() ? decimalReading(*formattedPrice) : price;
        return offer > 0 && base > 0 && offer < base;
    }
    return offerPrice > 0 && offerPrice < price;
}

double GarmentVariationModel::effectivePrice() const {
    if (hasOffer()) {
        // An offer found by the numbers alone has no formatted text, so this reads 0 and
        // `offerPrice` is returned.
        const double formatted = decimalReading(formattedOfferPrice);
        return formatted > 0 ? formatted : offerPrice;
    }
    const double formatted = decimalReading(formattedPrice);
    return formatted > 0 ? formatted : price;
}

bool GarmentVariationModel::isQtyNotTracked() const {
    // Only "no", in any case, means untracked; a missing type counts as tracked.
    return productQtyType && productQtyType->toLower() == QLatin1String("no");
}

bool GarmentVariationModel::isInStock() const {
    // The status is tested first and overrides the rest. After that, an untracked variation is in
    // stock even with a quantity of 0.
    if (stockStatus.toLower() == QLatin1String("out_of_stock"))
        return false;
    return isQtyNotTracked() || quantity > 0;
}

QMap<qint64, qint64> GarmentVariationModel::attributeMap() const {
    QMap<qint64, qint64> map;
    for (const VariationAttributeModel &attribute : attributes)
        map.insert(attribute.attributeId, attribute.attributeValueId);
    return map;
}

QString GarmentVariationModel::attributeSummary() const {
    QStringList pieces;
    for (const VariationAttributeModel &attribute : attributes)
        pieces.append(attribute.attributeName + QStringLiteral(": ") + attribute.attributeValue);
    return pieces.join(QStringLiteral(" · "));
}

QString GarmentVariationModel::displayFormattedPrice() const {
    return displayText(formattedPrice, price);
}

QString GarmentVariationModel::displayFormattedOfferPrice() const {
    return displayText(formattedOfferPrice, offerPrice);
}

std::optional<QString> GarmentVariationModel::getFullImageUrl(const QString &baseUrl) const {
    if (!image || image->isEmpty())
        return std::nullopt;
    if (image->startsWith(QLatin1String("http://")) || image->startsWith(QLatin1String("https://")))
        return *image;
    // One leading slash is dropped from the path, so "/img/a.png" and "img/a.png" give the same
    // address. The base is used as given and should not end in a slash.
    const QString base = baseUrl.isEmpty() ? AppSettings::defaultWebsiteUrl() : baseUrl;
    const QString path = image->startsWith(QLatin1Char('/')) ? image->mid(1) : *image;
    return base + QLatin1Char('/') + path;
}

// The match must be exact. For a variation {1: 10, 2: 20}, the selection {1: 10} fails on size and
// {1: 10, 2: 21} on value. An empty selection matches nothing, not even a variation without
// attributes.
bool GarmentVariationModel::matchesSelection(const QMap<qint64, qint64> &selection) const {
    if (selection.isEmpty())
        return false;
    const QMap<qint64, qint64> own = attributeMap();
    if (own.size() != selection.size())
        return false;
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        auto found = own.constFind(it.key());
        if (found == own.cend() || found.value() != it.value())
            return false;
    }
    return true;
}
