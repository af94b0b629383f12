#include "features/order/models/product_model.h"

#include "core/platform/app_settings.h"
#include "core/services/currency_service.h"
#include "features/order/models/attribute_model_builder.h"
#include "kit/translator.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace json_fields;

namespace {

QString rangeText(double low, double high) {
    return fixed(low, 3) + QStringLiteral(" - ") + fixed(high, 3) + QLatin1Char(' ') +
           CurrencyService::current();
}

bool inArabic() {
    return kit::Translator::instance().languageCode() == QLatin1String("ar");
}

bool equalsText(const Json &value, const char *expected) {
    return value.is_string() && value.get_ref<const std::string &>() == expected;
}

bool equalsText(const std::optional<QString> &value, const char *expected) {
    return value && *value == QLatin1String(expected);
}

bool flagRule(const Json &json) {
    const Json &value = member(json, "addon_available");
    if (value.is_boolean())
        return value.get<bool>();
    if (!value.is_null()) {
        if (textForm(value).toLower() == QLatin1String("true") ||
            (value.is_number() && value.get<double>() == 1) || equalsText(value, "1") ||
            equalsText(value, "yes"))
            return true;
    }
    if (equalsText(member(json, "product_item_type"), "addon"))
        return true;
    const Json &addons = member(json, "addons");
    return addons.is_array() && !addons.empty();
}

// Decoded "variations" of a product object: blank or undecodable text stays as it is.
Json variationsValue(const Json &source) {
    const Json &value = member(source, "variations");
    if (value.is_string() && !toQString(value.get_ref<const std::string &>()).trimmed().isEmpty()) {
        if (auto decoded = parse(value.get_ref<const std::string &>()))
            return std::move(*decoded);
    }
    return value;
}

// Strict readers of a products row: the column must hold the kind the table declares. A row holds
// its columns in table order and is read in nearly that order, so each lookup starts after the last
// one found; a search of thousands of rows would otherwise spend most of its time finding keys.
class RowColumns {
public:
    explicit RowColumns(const Json &row)
        : m_row(row) {}

    const Json &operator[](std::string_view key) {
        static const Json absent;
        if (!m_row.is_object())
            return absent;
        const auto &fields = m_row.get_ref<const Json::object_t &>();
        for (size_t step = 0; step < fields.size(); ++step) {
            const size_t at = (m_next + step) % fields.size();
            const auto &field = *(fields.begin() + std::ptrdiff_t(at));
            if (field.first == key) {
                m_next = at + 1;
                return field.second;
            }
        }
        return absent;
    }

private:
    const Json &m_row;
    size_t m_next = 0;
};

qint64 rowInteger(RowColumns &row, const char *key) {
    const Json &value = row[key];
    if (!value.is_number_integer())
        throw ReadError(std::string("column ") + key + " is not an integer");
    return value.get<qint64>();
}

double rowDecimal(RowColumns &row, const char *key) {
    const Json &value = row[key];
    if (!value.is_number())
        throw ReadError(std::string("column ") + key + " is not a number");
    return value.get<double>();
}

QString textOf(const Json &value, const char *key) {
    if (!value.is_string())
        throw ReadError(std::string("column ") + key + " is not text");
    return toQString(value.get_ref<const std::string &>());
}

QString rowText(RowColumns &row, const char *key) {
    return textOf(row[key], key);
}

std::optional<QString> rowOptionalText(RowColumns &row, const char *key) {
    const Json &value = row[key];
    if (value.is_null())
        return std::nullopt;
    return textOf(value, key);
}

std::optional<qint64> rowOptionalInteger(RowColumns &row, const char *key) {
    if (row[key].is_null())
        return std::nullopt;
    return rowInteger(row, key);
}

Json addonList(const QList<AddonModel> &addons) {
    Json list = Json::array();
    for (const AddonModel &addon : addons)
        list.push_back(addon.toJson());
    return list;
}

QList<AddonModel> readAddons(const Json &list) {
    QList<AddonModel> addons;
    for (const Json &element : list)
        addons.append(AddonModel::fromJson(requireObject(element, "an add-on")));
    return addons;
}

QString digitsAndDots(const QString &text) {
    static const QRegularExpression others(QStringLiteral("[^0-9.]"));
    return QString(text).remove(others).trimmed();
}

std::optional<QString> fullAddress(const std::optional<QString> &variationImage,
                                   const std::optional<QString> &first, const std::optional<QString> &second,
                                   const QString &baseUrl) {
    QString candidate;
    if (variationImage && !variationImage->isEmpty())
        candidate = *variationImage;
    else if (first && !first->isEmpty())
        candidate = *first;
    else if (second && !second->isEmpty())
        candidate = *second;
    if (candidate.isEmpty())
        return std::nullopt;
    if (candidate.startsWith(QLatin1String("http://")) || candidate.startsWith(QLatin1String("https://")))
        return candidate;
    if (candidate.startsWith(QLatin1Char('/')))
        candidate.remove(0, 1);
    const QString base = baseUrl.isEmpty() ? AppSettings::defaultWebsiteUrl() : baseUrl;
    return base + QLatin1Char('/') + candidate;
}

// A short text most products of a catalogue repeat ("yes", a date, a price, a brand's name) is kept
// once per reading thread: thousands of products then hold it by reference, not each its own copy.
QString sharedText(const QString &text) {
    constexpr qsizetype longest = 32;
    constexpr qsizetype kept = 4096;
    thread_local QSet<QString> seen;
    if (text.isEmpty() || text.size() > longest)
        return text;
    const auto found = seen.constFind(text);
    if (found != seen.cend())
        return *found;
    if (seen.size() < kept)
        seen.insert(text);
    return text;
}

void share(QString &text) {
    text = sharedText(text);
}

void share(std::optional<QString> &text) {
    if (text)
        share(*text);
}

void shareCommonTexts(ProductModel &model) {
    for (QString *text : {&model.is_offer, &model.is_active, &model.is_delete})
        share(*text);
    for (std::optional<QString> *text :
         {&model.product_type, &model.created_date, &model.modified_date, &model.barcode_type,
          &model.product_pos_type, &model.quantity, &model.min_quantity, &model.all_quantity,
          &model.product_qty_type, &model.product_item_type, &model.display_price})
        share(*text);
    if (model.brand) {
        share(model.brand->brand_name);
        share(model.brand->brand_name_ar);
        share(model.brand->brand_image);
        share(model.brand->brand_description);
    }
}

} // namespace

ProductModel ProductModel::fromJson(const Json &json) {
    requireObject(json, "a product");
    ProductModel model;
    model.id = integer(json, "id");
    model.item_code = optionalText(json, "item_code");
    model.sku_no = optionalText(json, "sku_no");
    model.category_id = integer(json, "category_id");
    model.product_type = optionalText(json, "product_type");
    model.main_recipe_id = integer(json, "main_recipe_id");
    model.title = text(json, "title");
    model.title_ar = text(json, "title_ar");
    model.description = optionalText(json, "description");
    model.description_ar = optionalText(json, "description_ar");
    model.image = optionalText(json, "image");
    model.thumb = optionalText(json, "thumb");
    model.price = number(json, "price");
    model.is_offer = text(json, "is_offer", QStringLiteral("no"));
    model.offer_price = number(json, "offer_price");
    model.min = integer(json, "min");
    model.max = integer(json, "max");
    model.seo = optionalText(json, "seo");
    model.is_active = text(json, "is_active", QStringLiteral("yes"));
    model.is_delete = text(json, "is_delete", QStringLiteral("no"));
    model.created_date = optionalText(json, "created_date");
    model.modified_date = optionalText(json, "modified_date");
    model.barcode_type = optionalText(json, "barcode_type");
    model.barcode_image = optionalText(json, "barcode_image");
    model.barcode_item = optionalText(json, "barcode_item");
    model.product_pos_type = optionalText(json, "product_pos_type");
    model.quantity = optionalText(json, "quantity");
    model.min_quantity = optionalText(json, "min_quantity");
    model.all_quantity = optionalText(json, "all_quantity");
    const Json &numSold = member(json, "num_sold");
    model.num_sold = numSold.is_null() ? std::optional<qint64>(0) : wholeNumber(numSold);
    model.description_en = optionalText(json, "description_en");
    model.addon_available = flagRule(json);
    model.addons = readAddons(listMember(json, "addons"));
    model.product_qty_type = optionalText(json, "product_qty_type");
    model.product_item_type = optionalText(json, "product_item_type");
    model.attributes = extractAttributes(json);
    model.variations = extractVariations(json);
    for (const Json &element : listMember(json, "gallery"))
        model.gallery.append(GalleryImageModel::fromJson(element));
    model.brand = BrandModel::fromJsonNullable(member(json, "brand"));
    model.display_price = optionalText(json, "display_price");
    shareCommonTexts(model);
    return model;
}

ProductModel ProductModel::fromMap(const Json &source) {
    RowColumns row(source);
    ProductModel model;
    // In the table's column order, so each column is found where the last one ended.
    model.id = rowInteger(row, "id");
    model.item_code = rowOptionalText(row, "item_code");
    model.sku_no = rowOptionalText(row, "sku_no");
    model.title = rowText(row, "title");
    model.title_ar = rowText(row, "title_ar");
    model.price = rowDecimal(row, "price");
    model.is_offer = rowText(row, "is_offer");
    model.offer_price = rowDecimal(row, "offer_price");
    model.min = rowInteger(row, "min");
    model.max = rowInteger(row, "max");
    model.image = rowOptionalText(row, "image");
    model.thumb = rowOptionalText(row, "thumb");
    model.category_id = rowInteger(row, "category_id");
    model.main_recipe_id = rowInteger(row, "main_recipe_id");
    model.description = rowOptionalText(row, "description");
    model.description_ar = rowOptionalText(row, "description_ar");
    model.seo = rowOptionalText(row, "seo");
    model.is_active = rowText(row, "is_active");
    model.is_delete = rowText(row, "is_delete");
    model.created_date = rowOptionalText(row, "created_date");
    model.modified_date = rowOptionalText(row, "modified_date");
    model.barcode_type = rowOptionalText(row, "barcode_type");
    model.barcode_image = rowOptionalText(row, "barcode_image");
    model.barcode_item = rowOptionalText(row, "barcode_item");
    model.product_pos_type = rowOptionalText(row, "product_pos_type");
    model.quantity = rowOptionalText(row, "quantity");
    model.min_quantity = rowOptionalText(row, "min_quantity");
    model.product_qty_type = rowOptionalText(row, "product_qty_type");
    model.all_quantity = rowOptionalText(row, "all_quantity");
    model.num_sold = rowOptionalInteger(row, "num_sold");
    model.description_en = rowOptionalText(row, "description_en");
    model.product_type = rowOptionalText(row, "product_type");
    const Json &addonAvailable = row["addon_available"];
    model.addon_available = addonAvailable.is_number() && addonAvailable.get<double>() == 1;
    if (auto addons = rowOptionalText(row, "addons")) {
        const Json list = decodeText(Json(toStd(*addons)));
        if (!list.is_array())
            throw ReadError("column addons is not a JSON list");
        model.addons = readAddons(list);
    }
    model.product_item_type = rowOptionalText(row, "product_item_type");
    model.attributes = extractAttributes(source);
    model.variations = extractVariations(source);
    model.gallery = GalleryImageModel::listFromJson(row["gallery_json"]);
    model.brand = BrandModel::fromJsonNullable(row["brand_json"]);
    model.display_price = rowOptionalText(row, "display_price");
    shareCommonTexts(model);
    return model;
}

namespace {

// The leading fields that the cache row and the JSON form share, in their common order.
Json catalogueFields(const ProductModel &product) {
    Json json = Json::object();
    json["id"] = product.id;
    json["item_code"] = orNull(product.item_code);
    json["sku_no"] = orNull(product.sku_no);
    json["category_id"] = product.category_id;
    json["product_type"] = orNull(product.product_type);
    json["main_recipe_id"] = product.main_recipe_id;
    json["title"] = toStd(product.title);
    json["title_ar"] = toStd(product.title_ar);
    json["description"] = orNull(product.description);
    json["description_ar"] = orNull(product.description_ar);
    json["image"] = orNull(product.image);
    json["thumb"] = orNull(product.thumb);
    json["price"] = product.price;
    json["is_offer"] = toStd(product.is_offer);
    json["offer_price"] = product.offer_price;
    json["min"] = product.min;
    json["max"] = product.max;
    json["seo"] = orNull(product.seo);
    json["is_active"] = toStd(product.is_active);
    json["is_delete"] = toStd(product.is_delete);
    json["created_date"] = orNull(product.created_date);
    json["modified_date"] = orNull(product.modified_date);
    json["barcode_type"] = orNull(product.barcode_type);
    json["barcode_image"] = orNull(product.barcode_image);
    json["barcode_item"] = orNull(product.barcode_item);
    json["product_pos_type"] = orNull(product.product_pos_type);
    json["quantity"] = orNull(product.quantity);
    json["min_quantity"] = orNull(product.min_quantity);
    return json;
}

} // namespace

Json ProductModel::toMap() const {
    Json row = catalogueFields(*this);
    row["product_qty_type"] = orNull(product_qty_type);
    row["all_quantity"] = orNull(all_quantity);
    row["num_sold"] = num_sold ? Json(*num_sold) : Json();
    row["description_en"] = orNull(description_en);
    row["addon_available"] = addon_available ? 1 : 0;
    row["addons"] = addonList(addons).dump();
    row["product_item_type"] = orNull(product_item_type);
    row["product_brand"] = brand ? Json(std::to_string(brand->brand_id)) : Json();
    row["product_attributes"] = toStd(AttributeModel::listToJson(attributes));
    row["variations_json"] = toStd(GarmentVariationModel::listToJson(variations));
    row["gallery_json"] = toStd(GalleryImageModel::listToJson(gallery));
    row["brand_json"] = brand ? Json(brand->toJson().dump()) : Json();
    row["display_price"] = orNull(display_price);
    return row;
}

Json ProductModel::toJson() const {
    Json json = catalogueFields(*this);
    json["all_quantity"] = orNull(all_quantity);
    json["num_sold"] = num_sold ? Json(*num_sold) : Json();
    json["description_en"] = orNull(description_en);
    json["addon_available"] = addon_available;
    json["addons"] = addonList(addons);
    json["display_price"] = orNull(display_price);
    return json;
}

ProductModel ProductModel::copyWith(const Changes &changes) const {
    ProductModel copy = *this;
    if (changes.addonAvailable)
        copy.addon_available = *changes.addonAvailable;
    if (changes.addons)
        copy.addons = *changes.addons;
    if (changes.cartItemId)
        copy.cartItemId = changes.cartItemId;
    if (changes.cartQuantity)
        copy.cartQuantity = *changes.cartQuantity;
    if (changes.image)
        copy.image = changes.image;
    if (changes.price)
        copy.price = *changes.price;
    if (changes.quantity)
        copy.quantity = changes.quantity;
    if (changes.selectedAddonIds)
        copy.selectedAddonIds = changes.selectedAddonIds;
    if (changes.selectedAddonQtys)
        copy.selectedAddonQtys = changes.selectedAddonQtys;
    if (changes.selectedVariation)
        copy.selectedVariation = changes.selectedVariation;
    if (changes.specialRequest)
        copy.specialRequest = changes.specialRequest;
    if (changes.variationAttributesSummary)
        copy.variationAttributesSummary = changes.variationAttributesSummary;
    if (changes.variationId)
        copy.variationId = changes.variationId;
    if (changes.variationSku)
        copy.variationSku = changes.variationSku;
    if (changes.variations)
        copy.variations = *changes.variations;
    return copy;
}

QList<GarmentVariationModel> ProductModel::extractVariations(const Json &source) {
    const std::optional<QString> stockKind = optionalText(source, "product_qty_type");
    if (present(source, "variations")) {
        const Json value = variationsValue(source);
        if (value.is_object() && present(value, "variations")) {
            auto found = GarmentVariationModel::listFromJson(member(value, "variations"), stockKind);
            if (!found.isEmpty())
                return found;
        } else if (value.is_array()) {
            auto found = GarmentVariationModel::listFromJson(value, stockKind);
            if (!found.isEmpty())
                return found;
        }
    }
    if (present(source, "variations_json"))
        return GarmentVariationModel::listFromJson(member(source, "variations_json"), stockKind);
    return {};
}

QList<AttributeModel> ProductModel::extractAttributes(const Json &source) {
    QList<AttributeModel> attributes;
    if (present(source, "variations")) {
        const Json value = variationsValue(source);
        if (value.is_object() && present(value, "product_attributes"))
            attributes = AttributeModel::listFromJson(member(value, "product_attributes"));
    }
    if (attributes.isEmpty() && present(source, "product_attributes"))
        attributes = AttributeModel::listFromJson(member(source, "product_attributes"));
    const QList<GarmentVariationModel> variations = extractVariations(source);
    if (variations.isEmpty())
        return attributes;
    return mergeMissingAttributes(attributes, variations);
}

QList<AttributeModel> ProductModel::mergeMissingAttributes(const QList<AttributeModel> &attributes,
                                                           const QList<GarmentVariationModel> &variations) {
    if (variations.isEmpty())
        return attributes;
    QList<AttributeModelBuilder> builders;
    QHash<qint64, qsizetype> positions;
    auto builderFor = [&](qint64 id, const QString &name) -> AttributeModelBuilder & {
        auto found = positions.constFind(id);
        if (found != positions.cend())
            return builders[found.value()];
        positions.insert(id, builders.size());
        builders.append(AttributeModelBuilder(id, name));
        return builders.last();
    };
    for (const AttributeModel &attribute : attributes) {
        AttributeModelBuilder &builder = builderFor(attribute.attribute_id, attribute.attribute_name);
        for (const AttributeValueModel &value : attribute.values)
            builder.addValue(value.id, value.name, value.label);
    }
    for (const GarmentVariationModel &variation : variations) {
        for (const VariationAttributeModel &pair : variation.attributes)
            builderFor(pair.attributeId, pair.attributeName)
                .addValue(pair.attributeValueId, pair.attributeValue, pair.attributeValue);
    }
    QList<AttributeModel> merged;
    for (const AttributeModelBuilder &builder : builders)
        merged.append(builder.build());
    return merged;
}

double ProductModel::getEffectivePrice() const {
    if (is_offer == QLatin1String("yes") && offer_price > 0)
        return offer_price;
    return price;
}

QString ProductModel::getFormattedPrice() const {
    if (selectedVariation)
        return CurrencyService::formatMoney(selectedVariation->effectivePrice());
    if (cartItemId && *cartItemId > 0)
        return CurrencyService::formatMoney(getEffectivePrice());
    if (isVariationProduct())
        return getVariationDisplayPrice();
    return CurrencyService::formatMoney(getEffectivePrice());
}

QString ProductModel::getVariationDisplayPrice() const {
    const QString shown = display_price ? display_price->trimmed() : QString();
    if (!shown.isEmpty() && shown.toLower() != QLatin1String("null")) {
        if (shown.contains(QLatin1Char('-'))) {
            const QStringList pieces = shown.split(QLatin1Char('-'));
            const auto first = parseDecimal(digitsAndDots(pieces.at(0)));
            const auto second = parseDecimal(digitsAndDots(pieces.at(1)));
            if (first && second) {
                if (std::abs(*first - *second) < 0.0001)
                    return CurrencyService::formatMoney(*first);
                return rangeText(std::min(*first, *second), std::max(*first, *second));
            }
        }
        if (const auto single = parseDecimal(digitsAndDots(shown)))
            return CurrencyService::formatMoney(*single);
        const QString code = CurrencyService::current();
        const QString lower = shown.toLower();
        if (lower.contains(code.toLower()) || lower.contains(QLatin1String("kd")) ||
            lower.contains(QLatin1String("kwd")) || shown.contains(QStringLiteral("د.ك")))
            return shown;
        return shown + QLatin1Char(' ') + code;
    }
    QList<double> prices;
    for (const GarmentVariationModel &variation : variations) {
        const double value = variation.effectivePrice();
        if (value > 0)
            prices.append(value);
    }
    if (!prices.isEmpty()) {
        const auto [low, high] = std::minmax_element(prices.cbegin(), prices.cend());
        if (*high - *low >= 0.0001)
            return rangeText(*low, *high);
        return CurrencyService::formatMoney(*low);
    }
    return CurrencyService::formatMoney(getEffectivePrice());
}

std::optional<QString> ProductModel::getFullImageUrl(const QString &baseUrl) const {
    return fullAddress(selectedVariation ? selectedVariation->image : std::nullopt, image, thumb, baseUrl);
}

std::optional<QString> ProductModel::getFullThumbUrl(const QString &baseUrl) const {
    return fullAddress(selectedVariation ? selectedVariation->image : std::nullopt, thumb, image, baseUrl);
}

bool ProductModel::isQtyNotTracked() const {
    return is_active.toLower() == QLatin1String("yes") && product_qty_type &&
           product_qty_type->toLower() == QLatin1String("no");
}

bool ProductModel::isVariationProduct() const {
    if (!equalsText(product_item_type, "variation") && !equalsText(product_type, "variation"))
        return false;
    return !variations.isEmpty() || (display_price && !display_price->trimmed().isEmpty());
}

QList<GarmentVariationModel> ProductModel::inStockVariations() const {
    QList<GarmentVariationModel> inStock;
    for (const GarmentVariationModel &variation : variations) {
        if (variation.isInStock())
            inStock.append(variation);
    }
    return inStock;
}

bool ProductModel::isInStock() const {
    if (isVariationProduct())
        return std::any_of(variations.cbegin(), variations.cend(),
                           [](const GarmentVariationModel &variation) { return variation.isInStock(); });
    if (is_active.toLower() != QLatin1String("yes"))
        return false;
    if (isQtyNotTracked())
        return true;
    if (!quantity || quantity->isEmpty())
        return true;
    return parseDecimal(*quantity).value_or(0) > 0;
}

bool ProductModel::hasAddons() const {
    return addon_available || !addons.isEmpty() || equalsText(product_item_type, "addon");
}

QString ProductModel::localizedTitle() const {
    return inArabic() ? title_ar : title;
}

std::optional<QString> ProductModel::localizedDescription() const {
    return inArabic() ? description_ar : description;
}

QString ProductModel::toString() const {
    return QStringLiteral("ProductModel(id: %1, title: %2, price: %3, cartQuantity: %4, cartItemId: %5)")
        .arg(QString::number(id), title, decimalText(price), QString::number(cartQuantity),
             cartItemId ? QString::number(*cartItemId) : QStringLiteral("null"));
}
