/*
 * Carries the product form's data between stored values, text fields and the save request. Loading
 * uses the functions that turn a stored product into field texts and a type; saving runs
 * firstFailedCheck() and firstFailedRowCheck() and then saveMap(). The checks and the map read
 * prices and quantities through the same helpers, so a value is judged as it will be sent.
 * saveMap() itself refuses nothing and puts 0 where a number cannot be read, so the checks have to
 * come before it. No state is kept between calls.
 */
#include "features/inventory/controller/product_form_rules.h"

#include "core/utils/typed_number.h"
#include "features/inventory/controller/addon_form_rules.h"
#include "features/inventory/controller/product_addon_form_item.h"
#include "kit/translator.h"

#include <cmath>
#include <limits>

namespace product_form {

namespace {

QString lower(const std::optional<QString> &text) {
    return text.value_or(QString()).toLower();
}

// A price field as typed, to the currency's three decimals; none when it is not one number.
std::optional<double> priceOf(const QString &text) {
    // Bringing the price to three decimals here, before any comparison, means the checks see the
    // amount that is sent.
    const std::optional<double> typed = typed_number::decimal(text);
    if (!typed)
        return std::nullopt;
    return typed_number::toThreeDecimals(*typed);
}

// The quantity field: empty is 0; otherwise one whole number of 0 or more.
std::optional<qint64> typedQuantityOf(const QString &text) {
    if (text.trimmed().isEmpty())
        return 0;
    // "12.5" is no whole number and "-1" is below 0, so both give none rather than a corrected
    // quantity.
    const std::optional<qint64> quantity = typed_number::whole(text);
    if (!quantity || *quantity < 0)
        return std::nullopt;
    return quantity;
}

// Both arguments are translation keys, not texts to show; required() and invalidDiscount() take
// the English message itself.
Failure translated(const char *title, const char *message) {
    const kit::Translator &translator = kit::Translator::instance();
    return Failure{translator.text(QLatin1String(title)), translator.text(QLatin1String(message))};
}

Failure required(const char *message) {
    return Failure{QStringLiteral("Required"), QString::fromUtf8(message)};
}

Failure invalidDiscount(const char *message) {
    return Failure{QStringLiteral("Invalid Discount"), QString::fromUtf8(message)};
}

// Brings the form's "Addon", "Variable" or "Simple" to the lower-case form the request uses. An
// unknown type counts as simple, which also keeps add-on rows out of the check and the map.
QString itemTypeOf(const QString &productType) {
    const QString type = productType.toLower();
    if (type == QLatin1String("addon") || type == QLatin1String("variable"))
        return type;
    return QStringLiteral("simple");
}

} // namespace

QString amountText(double amount, const QString &nonPositive) {
    // Written as a negation so that a NaN also ends here.
    if (!(amount > 0))
        return nonPositive;
    double whole = 0;
    // An amount without a fraction is printed as an integer: 12.0 gives "12", while 12.5 goes on
    // to decimalText(). The upper bound keeps the cast within range; larger amounts and infinity
    // are left to decimalText() too.
    if (std::modf(amount, &whole) == 0 && whole < double(std::numeric_limits<qint64>::max()))
        return QString::number(qint64(whole));
    return json_fields::decimalText(amount);
}

qint64 quantityOf(const std::optional<QString> &text) {
    if (!text)
        return 0;
    const std::optional<double> number = json_fields::parseDecimal(text->trimmed());
    // The bound of 9.2e18 lies just under the largest qint64, about 9.22e18, so the cast below
    // cannot overflow. A number beyond it gives 0.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18)
        return 0;
    return qint64(std::trunc(*number));
}

QString slugOf(const QString &name) {
    QString kept;
    // Letters outside a-z are dropped, not replaced: "Café Latte 2" is kept as "caf latte 2" and
    // ends as "caf-latte-2". A name written only in Arabic letters leaves nothing and gives
    // "product".
    for (const QChar c : name.trimmed().toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.isSpace() || c == QLatin1Char('-'))
            kept.append(c);
    }
    QString slug;
    bool inBlank = false;
    // Trimmed again because a dropped character can leave a blank at the end. A run of blanks
    // gives one "-", but typed dashes are kept as well, so "a - b" becomes "a---b".
    for (const QChar c : kept.trimmed()) {
        if (c.isSpace()) {
            if (!inBlank)
                slug.append(QLatin1Char('-'));
            inBlank = true;
        } else {
            slug.append(c);
            inBlank = false;
        }
    }
    return slug.isEmpty() ? QStringLiteral("product") : slug;
}

QString productTypeOf(const ProductModel &product) {
    const QString itemType = lower(product.product_item_type);
    const QString type = lower(product.product_type);
    // Add-on is tested first and wins over variable. Stored add-ons are enough by themselves, so
    // such a product opens with its rows whatever its type fields say.
    if (itemType == QLatin1String("addon") || type == QLatin1String("addon") || !product.addons.isEmpty())
        return QStringLiteral("Addon");
    if (itemType == QLatin1String("variable") || type == QLatin1String("variable"))
        return QStringLiteral("Variable");
    return QStringLiteral("Simple");
}

qint64 brandNumber(const std::optional<ProductModel> &editing, const std::optional<QString> &selectedBrand) {
    // Starts from the edited product's brand, or 1 without one. Only the two names below change
    // it, in any case: a product with brand number 7 keeps 7 when another name is selected.
    qint64 number = editing && editing->brand ? editing->brand->brand_id : 1;
    const QString brand = lower(selectedBrand);
    if (brand == QLatin1String("valdrin"))
        number = 1;
    else if (brand == QLatin1String("generic"))
        number = 2;
    return number;
}

// Stops at the first failure, so the order of the checks decides which message the user sees when
// several fields are wrong.
std::optional<Failure> firstFailedCheck(const Values &values) {
    if (values.title.trimmed().isEmpty())
        return required("Please enter English product name");
    if (values.titleAr.trimmed().isEmpty())
        return required("Please enter Arabic product name");
    if (values.description.trimmed().isEmpty())
        return required("Please enter English product description");
    if (values.descriptionAr.trimmed().isEmpty())
        return required("Please enter Arabic product description");
    // An id of 0 counts as no selection.
    if (!values.categoryId || *values.categoryId == 0)
        return required("Please select a product category");
    if (!values.imagePath || values.imagePath->trimmed().isEmpty())
        return required("Please select and crop a product image");
    const std::optional<double> price = priceOf(values.price);
    // Tested after the cut to three decimals: "0.0004" comes down to 0 and is refused.
    if (!price || !(*price > 0))
        return required("Please enter a valid regular price greater than 0.000");
    if (*price > typed_number::largestPrice)
        return translated("invalid_price", "price_above_largest");
    // The offer price is looked at only while the offer is on. An offer of 0 passes; one equal to
    // the regular price does not, so for 5.000 the highest offer is 4.999.
    if (values.isOffer) {
        const std::optional<double> offer = priceOf(values.offerPrice);
        if (!offer || *offer < 0)
            return invalidDiscount("Special offer price cannot be negative or empty");
        if (*offer >= *price)
            return invalidDiscount("Special offer price must be less than regular price");
    }
    if (values.isQuantityTracked) {
        // Past the bound also when it is too long for any whole number the program reads.
        const std::optional<double> typed = typed_number::decimal(values.quantity);
        // Comes before the whole-number check so that a huge quantity gets the message about the
        // limit. A text that is no number at all passes here and is caught by the next check.
        if (typed && *typed > double(typed_number::largestStock))
            return translated("invalid_quantity", "stock_above_largest");
        if (!typedQuantityOf(values.quantity))
            return translated("invalid_quantity", "quantity_whole_number");
    }
    return std::nullopt;
}

std::optional<Failure> firstFailedRowCheck(const Values &values, const QList<ProductAddonFormItem *> &rows) {
    // Rows of other product types are not sent, so mistakes in them must not block the save.
    if (itemTypeOf(values.productType) != QLatin1String("addon"))
        return std::nullopt;
    for (const ProductAddonFormItem *row : rows) {
        // A row without an English name is left out of the save map, so it is not checked either.
        // Both places must use the same test, or an unchecked row could be sent.
        if (row->nameController()->text().trimmed().isEmpty())
            continue;
        const QString priceText = row->priceController()->text();
        // An empty price is allowed and is sent as 0; any other text has to be a number within the
        // range.
        if (!priceText.trimmed().isEmpty()) {
            const std::optional<double> price = priceOf(priceText);
            if (!price || *price < 0 || *price > typed_number::largestPrice)
                return translated("invalid_price", "addon_row_price");
        }
        const std::optional<qint64> min = addon_form::limitOf(row->minController()->text());
        const std::optional<qint64> max = addon_form::limitOf(row->maxController()->text());
        if (!min || !max)
            return translated("invalid_limits", "limits_whole_numbers");
        if (!row->maxController()->text().trimmed().isEmpty() && *min > *max)
            return Failure{QStringLiteral("Invalid Limits"),
                           QStringLiteral("Minimum limit cannot be greater than maximum limit")};
    }
    return std::nullopt;
}

Json saveMap(const Values &values, const QList<ProductAddonFormItem *> &rows) {
    using json_fields::toStd;
    const std::optional<ProductModel> &editing = values.editing;
    const QString tags = values.tags.trimmed();
    const QString itemType = itemTypeOf(values.productType);
    Json map = Json::object();
    // A null id marks a new product; an edited one sends its own.
    map["id"] = editing ? Json(editing->id) : Json();
    map["title"] = toStd(values.title.trimmed());
    map["title_ar"] = toStd(values.titleAr.trimmed());
    map["category_id"] = values.categoryId ? Json(*values.categoryId) : Json();
    map["product_brand"] = brandNumber(editing, values.brand);
    // An empty brand name is treated like a missing one and gets the default name.
    map["brand"] =
        toStd(values.brand.value_or(QString()).isEmpty() ? QStringLiteral("Valdrin") : *values.brand);
    map["tags"] = toStd(tags);
    map["product_tags"] = toStd(tags);
    map["price"] = priceOf(values.price).value_or(0.0);
    map["is_offer"] = values.isOffer ? "yes" : "no";
    // Null when the offer is off, even if a price is still in the field.
    map["offer_price"] = values.isOffer ? Json(priceOf(values.offerPrice).value_or(0.0)) : Json();
    map["is_active"] = values.productStatus.toLower() == QLatin1String("active") ? "yes" : "no";
    map["product_item_type"] = toStd(itemType);
    map["product_pos_type"] = "yes";
    map["product_qty_type"] = values.isQuantityTracked ? "yes" : "no";
    // An untracked product sends 0 whatever the quantity field holds.
    map["quantity"] = values.isQuantityTracked ? typedQuantityOf(values.quantity).value_or(0) : qint64(0);
    map["min_quantity"] = 1;
    // The form has no fields for the barcode and item code, so the edited product's values are
    // passed through; without this an edit would send them empty.
    map["barcode_item"] = toStd(editing ? editing->barcode_item.value_or(QString()) : QString());
    map["item_code"] = toStd(editing ? editing->item_code.value_or(QString()) : QString());
    map["description"] = toStd(values.description.trimmed());
    map["description_ar"] = toStd(values.descriptionAr.trimmed());
    map["seo"] = toStd(slugOf(values.title));
    map["product_attributes"] = Json::array();
    // Unlike the codes above, the key is left out entirely for a new product or an empty number.
    if (editing && !editing->sku_no.value_or(QString()).isEmpty())
        map["sku_no"] = toStd(*editing->sku_no);
    // Exactly one of the two keys is sent: "addons" for an add-on product, "variations" for the
    // other types.
    if (itemType == QLatin1String("addon")) {
        Json addons = Json::array();
        for (const ProductAddonFormItem *row : rows) {
            if (!row->nameController()->text().trimmed().isEmpty())
                addons.push_back(row->toJson());
        }
        map["addons"] = std::move(addons);
    } else {
        map["variations"] = Json::array();
    }
    return map;
}

} // namespace product_form
