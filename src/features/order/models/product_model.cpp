/*
 * Builds a product from back-office JSON or from a stored row, and writes it back as a row or as
 * JSON. Back-office data goes through tolerant readers that accept several spellings and fill in
 * defaults, whereas a row goes through strict readers that throw ReadError when a column holds the
 * wrong kind. One template reads a row from a JSON object or from live statement columns. An
 * incoming object can also become a row directly, without a product in between. Short repeated
 * texts are shared through per-thread stores. The remaining methods answer questions about price,
 * stock, pictures and cart values.
 */
#include "features/order/models/product_model.h"

#include "core/platform/app_settings.h"
#include "core/platform/database/sql_columns.h"
#include "core/services/currency_service.h"
#include "core/utils/typed_number.h"
#include "features/order/models/attribute_model_builder.h"
#include "kit/translator.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

using namespace json_fields;

namespace {

// Prints the two ends in the order given, so the caller has to pass the smaller one first.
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

// A real boolean settles the matter at once, even false beside a filled add-on list. Other forms
// can only say yes: when they do not, the item type and then the list are asked. The number 0 with
// one add-on in the list therefore gives true.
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
    // Blank text is tested after trimming, so a text of spaces is not handed to the parser.
    if (value.is_string() && !toQString(value.get_ref<const std::string &>()).trimmed().isEmpty()) {
        if (auto decoded = parse(value.get_ref<const std::string &>()))
            return std::move(*decoded);
    }
    // Reached for lists, objects and null too, which are returned as a copy.
    return value;
}

// One column of a products row, read from a row object or straight from the statement. An absent
// column reads as null.
struct Cell {
    // "other" stands for a JSON boolean, list or object. The strict readers refuse it, because it
    // matches none of the kinds they accept.
    enum class Kind { null, integer, real, text, other };
    Kind kind = Kind::null;
    qint64 integer = 0;
    // Filled for integer cells as well, so a price reader can use this field for both number
    // kinds.
    double real = 0;
    // A view of bytes owned by the row or the statement. It must be used or copied before the row
    // goes away or the statement moves on.
    std::string_view text;
};

// A row holds its columns in table order and is read in nearly that order, so each lookup starts
// after the last one found; a search of thousands of rows would otherwise spend most of its time
// finding keys.
class JsonRowCells {
public:
    explicit JsonRowCells(const Json &row)
        : m_row(row) {}

    const Json &json(std::string_view key) {
        // Static so that a reference to it can be returned for a missing key or a row that is not
        // an object.
        static const Json absent;
        if (!m_row.is_object())
            return absent;
        const auto &fields = m_row.get_ref<const Json::object_t &>();
        // Walks once around the fields, starting after the last hit. With 3 fields and m_next at
        // 3, the first step looks at index 0 again. An empty object skips the loop, so the
        // remainder is not taken by zero.
        for (size_t step = 0; step < fields.size(); ++step) {
            const size_t at = (m_next + step) % fields.size();
            // The object keeps its fields in a vector, which makes access by position as cheap as
            // an index.
            const auto &field = *(fields.begin() + std::ptrdiff_t(at));
            if (field.first == key) {
                m_next = at + 1;
                return field.second;
            }
        }
        return absent;
    }

    Cell cell(std::string_view key) {
        const Json &value = json(key);
        Cell cell;
        // Must come before the is_number test, which is also true for integers and would turn them
        // into real cells that integerOf refuses.
        if (value.is_number_integer()) {
            cell.kind = Cell::Kind::integer;
            cell.integer = value.get<qint64>();
            cell.real = value.get<double>();
        } else if (value.is_number()) {
            cell.kind = Cell::Kind::real;
            cell.real = value.get<double>();
        } else if (value.is_string()) {
            cell.kind = Cell::Kind::text;
            cell.text = value.get_ref<const std::string &>();
        } else if (!value.is_null()) {
            cell.kind = Cell::Kind::other;
        }
        return cell;
    }

    // What the variation readers look at: the row itself.
    const Json &variationSource() const { return m_row; }

private:
    // A reference and not a copy: the row object has to outlive this reader and stay unchanged
    // while views into its texts are in use.
    const Json &m_row;
    size_t m_next = 0;
};

// Offers the same cell, json and variationSource calls as JsonRowCells, which is what lets readRow
// and rowBrand work on a statement without building a row object first. The statement's columns
// must stay valid while it is used.
class StatementCells {
public:
    explicit StatementCells(const SqlColumns &columns)
        : m_columns(columns) {}

    Cell cell(std::string_view key) {
        Cell cell;
        const int at = find(key);
        // A column the statement does not return reads as null, so an optional field becomes unset
        // while a required one makes its reader throw.
        if (at < 0)
            return cell;
        switch (m_columns.kind(at)) {
        case SqlColumns::Kind::integer:
            cell.kind = Cell::Kind::integer;
            cell.integer = m_columns.integer(at);
            cell.real = double(cell.integer);
            break;
        case SqlColumns::Kind::real:
            cell.kind = Cell::Kind::real;
            cell.real = m_columns.real(at);
            break;
        case SqlColumns::Kind::text:
            cell.kind = Cell::Kind::text;
            cell.text = m_columns.text(at);
            break;
        case SqlColumns::Kind::null:
            break;
        }
        return cell;
    }

    // Returns a new value, not a reference, because the statement holds no JSON object to point
    // into.
    Json json(std::string_view key) {
        const int at = find(key);
        return at < 0 ? Json() : Json(m_columns.value(at));
    }

    // The variation readers look only at these columns; a row whose lists are empty gives them
    // nothing to read.
    Json variationSource() {
        const Cell attributes = cell("product_attributes");
        const Cell variations = cell("variations_json");
        if (emptyList(attributes) && emptyList(variations))
            return Json::object();
        Json source = Json::object();
        // product_qty_type goes along because extractVariations passes it to the variation reader
        // as the stock kind.
        for (const char *key : {"product_qty_type", "product_attributes", "variations_json"})
            source[key] = json(key);
        return source;
    }

private:
    static bool emptyList(const Cell &cell) {
        // Matches the exact text "[]". Another spelling of an empty list is simply read in full.
        return cell.kind == Cell::Kind::null || (cell.kind == Cell::Kind::text && cell.text == "[]");
    }

    int find(std::string_view key) {
        const int count = m_columns.count();
        for (int step = 0; step < count; ++step) {
            // The same wrap-around search as in JsonRowCells. A count of zero skips the loop, so
            // the remainder is not taken by zero here either.
            const int at = (m_next + step) % count;
            if (m_columns.name(at) == key) {
                m_next = at + 1;
                return at;
            }
        }
        return -1;
    }

    const SqlColumns &m_columns;
    int m_next = 0;
};

// Strict readers of a products row: the column must hold the kind the table declares.
qint64 integerOf(const Cell &cell, const char *key) {
    // A real such as 3.0 is refused too, as are null and the text "3". The throw ends the reading
    // of the whole row.
    if (cell.kind != Cell::Kind::integer)
        throw ReadError(std::string("column ") + key + " is not an integer");
    return cell.integer;
}

// NaN compares unequal to itself and is not greater than 0, so code has to find it with std::isnan
// and not with ==.
constexpr double missingPrice = std::numeric_limits<double>::quiet_NaN();

// A price as the back office writes it, digits with a point and maybe a minus ("1.500"), read
// without converting the text; none for any other form, which the text reading knows.
std::optional<double> plainDecimal(std::string_view text) {
    size_t at = text.starts_with('-') ? 1 : 0;
    const size_t wholeStart = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    const size_t wholeDigits = at - wholeStart;
    // A leading zero is accepted only on its own: "0.5" passes, "007" and ".5" do not. Refused
    // forms are not errors, since priceSent goes on to read them as text.
    if (wholeDigits == 0 || (wholeDigits > 1 && text[wholeStart] == '0'))
        return std::nullopt;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        // A point needs at least one digit after it, so "5." is left to the text reading.
        if (at == fractionStart)
            return std::nullopt;
    }
    // Anything left over, such as a space, an exponent or a currency, rules out the quick way.
    if (at != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The form is known to be right by now, so this mainly catches a number too large or too small
    // for a double.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A price as the back office sent it: its number, also a negative one or one beyond the finite
// range, so that nothing sells at a price it did not mean; NaN when it sent no number at all. An
// absent price, or an empty text, stays 0.
double priceSent(const Json &value) {
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    // A boolean, a list or an object is not a price. Giving 0 here would make it look like an
    // absent price.
    if (!value.is_string())
        return missingPrice;
    // The usual form is settled here without building a QString: "1.500" gives 1.5.
    if (const std::optional<double> plain = plainDecimal(value.get_ref<const std::string &>()))
        return *plain;
    const QString text = toQString(value.get_ref<const std::string &>()).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Takes the forms plainDecimal left over. "1e3" becomes 1000, while "free" fails and becomes
    // NaN.
    const double parsed = text.toDouble(&ok);
    return ok ? parsed : missingPrice;
}

// SQLite has no NaN (it would store NULL, which the column refuses): a missing price is kept as the
// text "NaN" and read back as missing.
Json storedPrice(double price) {
    return std::isnan(price) ? Json("NaN") : Json(price);
}

double priceOf(const Cell &cell, const char *key) {
    // Integer cells are accepted because a whole price may arrive as one, and its value is in real
    // as well.
    if (cell.kind == Cell::Kind::integer || cell.kind == Cell::Kind::real)
        return cell.real;
    // Matches the marker storedPrice writes, letter for letter. Other texts, even ones that look
    // like a number, end in the throw below.
    if (cell.kind == Cell::Kind::text && cell.text == "NaN")
        return missingPrice;
    throw ReadError(std::string("column ") + key + " is not a number");
}

std::string_view textBytes(const Cell &cell, const char *key) {
    if (cell.kind != Cell::Kind::text)
        throw ReadError(std::string("column ") + key + " is not text");
    // Points at the cell's own bytes, so a caller that keeps the text has to convert or copy it.
    return cell.text;
}

QString textOf(const Cell &cell, const char *key) {
    const std::string_view bytes = textBytes(cell, key);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::optional<QString> optionalTextOf(const Cell &cell, const char *key) {
    // Null is the one extra form allowed. A number in a text column still throws, through textOf.
    if (cell.kind == Cell::Kind::null)
        return std::nullopt;
    return textOf(cell, key);
}

std::optional<qint64> optionalIntegerOf(const Cell &cell, const char *key) {
    if (cell.kind == Cell::Kind::null)
        return std::nullopt;
    return integerOf(cell, key);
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

// Works on a copy and leaves the caller's text alone. "KD 1.250" becomes "1.250". The pattern is
// static, so it is compiled once.
QString digitsAndDots(const QString &text) {
    static const QRegularExpression others(QStringLiteral("[^0-9.]"));
    return QString(text).remove(others).trimmed();
}

// The first non-empty address wins, with the variation's picture ahead of the two others. The
// caller decides through the order of first and second whether the image or the thumb is
// preferred.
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
    // A complete address is returned as it is, without the base.
    if (candidate.startsWith(QLatin1String("http://")) || candidate.startsWith(QLatin1String("https://")))
        return candidate;
    // One leading slash is dropped because one is added below: "/img/a.png" and "img/a.png" lead
    // to the same address.
    if (candidate.startsWith(QLatin1Char('/')))
        candidate.remove(0, 1);
    const QString base = baseUrl.isEmpty() ? AppSettings::defaultWebsiteUrl() : baseUrl;
    return base + QLatin1Char('/') + candidate;
}

// A short text most products of a catalogue repeat ("yes", a date, a price, a brand's name) is kept
// once per reading thread: thousands of products then hold it by reference, not each its own copy. It is
// looked up by its bytes, before it is converted: a repeated text costs a look-up, not a conversion.
struct BytesHash {
    using is_transparent = void;
    // Together with is_transparent this lets the map be searched by a view, without making a
    // std::string for each look-up. It must hash the bytes just as the stored strings are hashed,
    // which the standard guarantees for std::string and std::string_view.
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};

// Counted in UTF-8 bytes, and 32 itself is still shared.
constexpr size_t longestSharedText = 32;

QString sharedFromUtf8(std::string_view utf8) {
    // The limit stops the store from growing with a catalogue of different texts. Nothing is
    // dropped when it is reached: later new texts are still converted correctly, just not kept.
    constexpr size_t kept = 4096;
    // One store per thread, so no lock is needed. Texts are shared within a thread and not across
    // threads.
    thread_local std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> seen;
    const auto converted = [utf8] { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); };
    if (utf8.empty() || utf8.size() > longestSharedText)
        return converted();
    const auto found = seen.find(utf8);
    if (found != seen.end())
        return found->second;
    QString text = converted();
    if (seen.size() < kept)
        seen.emplace(std::string(utf8), text);
    return text;
}

// A text converted already: kept as it is when it is not a short one. A text of more UTF-16 units
// than that has more UTF-8 bytes too, so it is not converted back to find out.
void share(QString &text) {
    if (text.isEmpty() || size_t(text.size()) > longestSharedText)
        return;
    const QByteArray utf8 = text.toUtf8();
    // The bytes are checked again because they can outnumber the UTF-16 units: 20 Arabic letters
    // pass the first test but take 40 bytes and stay unshared.
    if (!utf8.isEmpty() && size_t(utf8.size()) <= longestSharedText)
        text = sharedFromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void share(std::optional<QString> &text) {
    if (text)
        share(*text);
}

// The text of a field of a product object, shared.
QString sharedTextField(const Json &json, const char *key, const QString &fallback = {}) {
    const Json &value = member(json, key);
    if (value.is_string())
        return sharedFromUtf8(value.get_ref<const std::string &>());
    // Numbers, other kinds and absent values go through text, which knows the fallback, and the
    // result is shared afterwards.
    QString read = text(json, key, fallback);
    share(read);
    return read;
}

std::optional<QString> optionalSharedTextField(const Json &json, const char *key) {
    const Json &value = member(json, key);
    if (value.is_string())
        return sharedFromUtf8(value.get_ref<const std::string &>());
    std::optional<QString> read = optionalText(json, key);
    share(read);
    return read;
}

void shareBrandTexts(BrandModel &brand) {
    share(brand.brand_name);
    share(brand.brand_name_ar);
    share(brand.brand_image);
    share(brand.brand_description);
}

QString sharedTextOf(const Cell &cell, const char *key) {
    return sharedFromUtf8(textBytes(cell, key));
}

std::optional<QString> optionalSharedTextOf(const Cell &cell, const char *key) {
    if (cell.kind == Cell::Kind::null)
        return std::nullopt;
    return sharedTextOf(cell, key);
}

// Most rows of a catalogue carry one of a few brands: a text read just before is not parsed again.
template <typename Row> std::optional<BrandModel> rowBrand(Row &row) {
    // A memory of one brand per thread, separate for each kind of row because this is a template.
    thread_local std::string lastText;
    thread_local std::optional<BrandModel> lastBrand;
    const Cell cell = row.cell("brand_json");
    const bool text = cell.kind == Cell::Kind::text;
    // An empty lastText means nothing is remembered yet, so an empty column text is not answered
    // from memory.
    if (text && !lastText.empty() && cell.text == lastText)
        return lastBrand;
    std::optional<BrandModel> brand = BrandModel::fromJsonNullable(row.json("brand_json"));
    if (brand)
        shareBrandTexts(*brand);
    if (text) {
        // Copied into an owned string because cell.text points into a row that will be gone at the
        // next call. Text and brand are replaced after the parsing is done, so a throw in it
        // leaves the former pair matched.
        lastText = cell.text;
        lastBrand = brand;
    }
    return brand;
}

// The attributes of a product object or row, completed from its variations read already.
QList<AttributeModel> attributesOf(const Json &source, const QList<GarmentVariationModel> &variations);

} // namespace

ProductModel ProductModel::fromJson(const Json &json) {
    // Checked first, since the readers below look up fields by key. The cart's own fields are not
    // read here and keep their defaults.
    requireObject(json, "a product");
    ProductModel model;
    model.id = integer(json, "id");
    model.item_code = optionalText(json, "item_code");
    model.sku_no = optionalText(json, "sku_no");
    model.category_id = integer(json, "category_id");
    model.product_type = optionalSharedTextField(json, "product_type");
    model.main_recipe_id = integer(json, "main_recipe_id");
    model.title = text(json, "title");
    model.title_ar = text(json, "title_ar");
    model.description = optionalText(json, "description");
    model.description_ar = optionalText(json, "description_ar");
    model.image = optionalText(json, "image");
    model.thumb = optionalText(json, "thumb");
    model.price = priceSent(member(json, "price"));
    // The fallbacks make a product without these fields active, not deleted and not on offer.
    model.is_offer = sharedTextField(json, "is_offer", QStringLiteral("no"));
    model.offer_price = priceSent(member(json, "offer_price"));
    model.min = integer(json, "min");
    model.max = integer(json, "max");
    model.seo = optionalText(json, "seo");
    model.is_active = sharedTextField(json, "is_active", QStringLiteral("yes"));
    model.is_delete = sharedTextField(json, "is_delete", QStringLiteral("no"));
    model.created_date = optionalSharedTextField(json, "created_date");
    model.modified_date = optionalSharedTextField(json, "modified_date");
    model.barcode_type = optionalSharedTextField(json, "barcode_type");
    model.barcode_image = optionalText(json, "barcode_image");
    model.barcode_item = optionalText(json, "barcode_item");
    model.product_pos_type = optionalSharedTextField(json, "product_pos_type");
    model.quantity = optionalSharedTextField(json, "quantity");
    model.min_quantity = optionalSharedTextField(json, "min_quantity");
    model.all_quantity = optionalSharedTextField(json, "all_quantity");
    const Json &numSold = member(json, "num_sold");
    // An absent count means none sold and becomes 0. A value that is present is left to
    // wholeNumber, whose answer may also be unset.
    model.num_sold = numSold.is_null() ? std::optional<qint64>(0) : wholeNumber(numSold);
    model.description_en = optionalText(json, "description_en");
    model.addon_available = flagRule(json);
    model.addons = readAddons(listMember(json, "addons"));
    model.product_qty_type = optionalSharedTextField(json, "product_qty_type");
    model.product_item_type = optionalSharedTextField(json, "product_item_type");
    model.variations = extractVariations(json);
    // Has to follow the variations, because the attributes are completed from those just read.
    model.attributes = attributesOf(json, model.variations);
    for (const Json &element : listMember(json, "gallery"))
        model.gallery.append(GalleryImageModel::fromJson(element));
    model.brand = BrandModel::fromJsonNullable(member(json, "brand"));
    model.display_price = optionalSharedTextField(json, "display_price");
    if (model.brand)
        shareBrandTexts(*model.brand);
    return model;
}

namespace {

// In the table's column order, so each column is found where the last one ended.
template <typename Row> ProductModel readRow(Row &row) {
    // Columns may be read in another order without changing the result, but each step backwards
    // makes the reader search around the row. A required column of the wrong kind throws, and no
    // partly filled product is returned.
    ProductModel model;
    model.id = integerOf(row.cell("id"), "id");
    model.item_code = optionalTextOf(row.cell("item_code"), "item_code");
    model.sku_no = optionalTextOf(row.cell("sku_no"), "sku_no");
    model.title = textOf(row.cell("title"), "title");
    model.title_ar = textOf(row.cell("title_ar"), "title_ar");
    model.price = priceOf(row.cell("price"), "price");
    model.is_offer = sharedTextOf(row.cell("is_offer"), "is_offer");
    model.offer_price = priceOf(row.cell("offer_price"), "offer_price");
    model.min = integerOf(row.cell("min"), "min");
    model.max = integerOf(row.cell("max"), "max");
    model.image = optionalTextOf(row.cell("image"), "image");
    model.thumb = optionalTextOf(row.cell("thumb"), "thumb");
    model.category_id = integerOf(row.cell("category_id"), "category_id");
    model.main_recipe_id = integerOf(row.cell("main_recipe_id"), "main_recipe_id");
    model.description = optionalTextOf(row.cell("description"), "description");
    model.description_ar = optionalTextOf(row.cell("description_ar"), "description_ar");
    model.seo = optionalTextOf(row.cell("seo"), "seo");
    model.is_active = sharedTextOf(row.cell("is_active"), "is_active");
    model.is_delete = sharedTextOf(row.cell("is_delete"), "is_delete");
    model.created_date = optionalSharedTextOf(row.cell("created_date"), "created_date");
    model.modified_date = optionalSharedTextOf(row.cell("modified_date"), "modified_date");
    model.barcode_type = optionalSharedTextOf(row.cell("barcode_type"), "barcode_type");
    model.barcode_image = optionalTextOf(row.cell("barcode_image"), "barcode_image");
    model.barcode_item = optionalTextOf(row.cell("barcode_item"), "barcode_item");
    model.product_pos_type = optionalSharedTextOf(row.cell("product_pos_type"), "product_pos_type");
    model.quantity = optionalSharedTextOf(row.cell("quantity"), "quantity");
    model.min_quantity = optionalSharedTextOf(row.cell("min_quantity"), "min_quantity");
    model.product_qty_type = optionalSharedTextOf(row.cell("product_qty_type"), "product_qty_type");
    model.all_quantity = optionalSharedTextOf(row.cell("all_quantity"), "all_quantity");
    model.num_sold = optionalIntegerOf(row.cell("num_sold"), "num_sold");
    model.description_en = optionalTextOf(row.cell("description_en"), "description_en");
    model.product_type = optionalSharedTextOf(row.cell("product_type"), "product_type");
    // The column is a number, and 1 alone means yes. A text such as "1" or "yes" gives false here,
    // unlike in flagRule, because toMap writes 1 or 0.
    const Cell addonAvailable = row.cell("addon_available");
    model.addon_available =
        (addonAvailable.kind == Cell::Kind::integer || addonAvailable.kind == Cell::Kind::real) &&
        addonAvailable.real == 1;
    const Cell addons = row.cell("addons");
    // Null leaves the list empty. Any other content must be text holding a JSON list, so a damaged
    // column raises an error and does not pass for a product without add-ons.
    if (addons.kind != Cell::Kind::null) {
        const std::optional<Json> list = parseBytes(textBytes(addons, "addons"));
        if (!list)
            throw ReadError("text is not JSON");
        if (!list->is_array())
            throw ReadError("column addons is not a JSON list");
        model.addons = readAddons(*list);
    }
    model.product_item_type = optionalSharedTextOf(row.cell("product_item_type"), "product_item_type");
    // The reference suits both readers: JsonRowCells returns one to its row, while StatementCells
    // returns a new object whose life this binding extends to the end of the function.
    const auto &variationSource = row.variationSource();
    model.variations = ProductModel::extractVariations(variationSource);
    model.attributes = attributesOf(variationSource, model.variations);
    model.gallery = GalleryImageModel::listFromJson(row.json("gallery_json"));
    model.brand = rowBrand(row);
    model.display_price = optionalSharedTextOf(row.cell("display_price"), "display_price");
    return model;
}

} // namespace

ProductModel ProductModel::fromMap(const Json &source) {
    JsonRowCells row(source);
    return readRow(row);
}

ProductModel ProductModel::fromColumns(const SqlColumns &columns) {
    // Lives for one row. Its views point into the current statement row, and readRow copies what
    // it keeps before returning.
    StatementCells row(columns);
    return readRow(row);
}

namespace {

// Appends a field the object does not hold yet, without the look-up an ordered object's [] makes
// through every field before it: a row is made of 41 fields, 20,000 rows a catalogue.
void appendNew(Json &object, const char *key, Json value) {
    // Goes straight to the underlying vector and so skips the check for an existing key. The
    // caller must append a key once at most, since a second time would leave the object with two
    // fields of that name.
    object.get_ref<Json::object_t &>().Container::emplace_back(key, std::move(value));
}

// The leading fields that the cache row and the JSON form share, in their common order.
Json catalogueFields(const ProductModel &product, size_t fieldsToCome) {
    Json json = Json::object();
    // Room for the 28 fields below plus those the caller adds: 28 + 13 = 41 for toMap and 28 + 6 =
    // 34 for toJson. A wrong number would cost a reallocation but not change the result.
    json.get_ref<Json::object_t &>().reserve(28 + fieldsToCome);
    appendNew(json, "id", product.id);
    appendNew(json, "item_code", orNull(product.item_code));
    appendNew(json, "sku_no", orNull(product.sku_no));
    appendNew(json, "category_id", product.category_id);
    appendNew(json, "product_type", orNull(product.product_type));
    appendNew(json, "main_recipe_id", product.main_recipe_id);
    appendNew(json, "title", toStd(product.title));
    appendNew(json, "title_ar", toStd(product.title_ar));
    appendNew(json, "description", orNull(product.description));
    appendNew(json, "description_ar", orNull(product.description_ar));
    appendNew(json, "image", orNull(product.image));
    appendNew(json, "thumb", orNull(product.thumb));
    appendNew(json, "price", storedPrice(product.price));
    appendNew(json, "is_offer", toStd(product.is_offer));
    appendNew(json, "offer_price", storedPrice(product.offer_price));
    appendNew(json, "min", product.min);
    appendNew(json, "max", product.max);
    appendNew(json, "seo", orNull(product.seo));
    appendNew(json, "is_active", toStd(product.is_active));
    appendNew(json, "is_delete", toStd(product.is_delete));
    appendNew(json, "created_date", orNull(product.created_date));
    appendNew(json, "modified_date", orNull(product.modified_date));
    appendNew(json, "barcode_type", orNull(product.barcode_type));
    appendNew(json, "barcode_image", orNull(product.barcode_image));
    appendNew(json, "barcode_item", orNull(product.barcode_item));
    appendNew(json, "product_pos_type", orNull(product.product_pos_type));
    appendNew(json, "quantity", orNull(product.quantity));
    appendNew(json, "min_quantity", orNull(product.min_quantity));
    return json;
}

} // namespace

// The products table's columns in their order, each appended once.
Json ProductModel::toMap() const {
    // The 13 are the fields appended below. Change the number along with them.
    Json row = catalogueFields(*this, 13);
    appendNew(row, "product_qty_type", orNull(product_qty_type));
    appendNew(row, "all_quantity", orNull(all_quantity));
    appendNew(row, "num_sold", num_sold ? Json(*num_sold) : Json());
    appendNew(row, "description_en", orNull(description_en));
    // Written as a number because readRow accepts a numeric 1 as yes and not a JSON boolean.
    appendNew(row, "addon_available", addon_available ? 1 : 0);
    // Stored as dumped text, since readRow parses this column from text. toJson nests the list
    // itself.
    appendNew(row, "addons", addonList(addons).dump());
    appendNew(row, "product_item_type", orNull(product_item_type));
    // The id is kept as text in a column of its own. Reading a row back takes the brand from
    // brand_json and ignores this column.
    appendNew(row, "product_brand", brand ? Json(std::to_string(brand->brand_id)) : Json());
    appendNew(row, "product_attributes", toStd(AttributeModel::listToJson(attributes)));
    appendNew(row, "variations_json", toStd(GarmentVariationModel::listToJson(variations)));
    appendNew(row, "gallery_json", toStd(GalleryImageModel::listToJson(gallery)));
    appendNew(row, "brand_json", brand ? Json(brand->toJson().dump()) : Json());
    appendNew(row, "display_price", orNull(display_price));
    return row;
}

namespace {

void appendPicture(QStringList &pictures, const std::optional<QString> &address) {
    // Leaves out unset and empty addresses, so the lists built here hold no blank entries.
    if (address && !address->isEmpty())
        pictures.append(*address);
}

// Lists the main image, the thumb, the gallery and then the variations. Repeats stay in: when
// image and thumb are the same address, it appears twice.
QStringList picturesOf(const std::optional<QString> &image, const std::optional<QString> &thumb,
                       const QList<GalleryImageModel> &gallery,
                       const QList<GarmentVariationModel> &variations) {
    QStringList pictures;
    appendPicture(pictures, image);
    appendPicture(pictures, thumb);
    for (const GalleryImageModel &picture : gallery)
        appendPicture(pictures, picture.image_path);
    for (const GarmentVariationModel &variation : variations)
        appendPicture(pictures, variation.image);
    return pictures;
}

// The value of `key`, moved out of a product object that is let go of after; null when it has none.
Json takenField(Json &object, const char *key) {
    const auto found = object.find(std::string_view(key));
    // The key stays behind with an emptied value, so a field can be taken once. Whatever needs it
    // for another purpose must read it before this call.
    return found == object.end() ? Json() : std::move(*found);
}

// A text the back office sent, as a row holds it once read as text: its own bytes, save a leading
// byte order mark, which reading drops.
Json storedText(Json value) {
    // The common case hands the text on without copying it. Other kinds, and texts with the mark,
    // take the conversion below.
    if (value.is_string() && !value.get_ref<const std::string &>().starts_with("\xEF\xBB\xBF"))
        return value;
    return Json(toStd(textForm(value)));
}

// The cell of a field read with optionalText.
Json optionalTextCell(Json &object, const char *key) {
    Json value = takenField(object, key);
    return value.is_null() ? Json() : storedText(std::move(value));
}

// The cell of a field read with text and its fallback.
Json textCell(Json &object, const char *key, const char *fallback = "") {
    Json value = takenField(object, key);
    // The fallback replaces an absent or null field. An empty text that was sent stays empty.
    return value.is_null() ? Json(fallback) : storedText(std::move(value));
}

} // namespace

ProductModel::TableRow ProductModel::tableRowFromJson(Json json) {
    // The object is taken by value because its texts are moved out of it below. The keys and their
    // order are those of toMap, and a column added to one has to be added to the other.
    requireObject(json, "a product");
    // Everything read more than once or into a record first, the lists in fromJson's order so a
    // product with more than one fault raises the same error; the row's texts are then moved out.
    const QList<AddonModel> addons = readAddons(listMember(json, "addons"));
    // Needs product_qty_type, which is moved into the row further down.
    const QList<GarmentVariationModel> variations = extractVariations(json);
    const QList<AttributeModel> attributes = attributesOf(json, variations);
    QList<GalleryImageModel> gallery;
    for (const Json &element : listMember(json, "gallery"))
        gallery.append(GalleryImageModel::fromJson(element));
    const std::optional<BrandModel> brand = BrandModel::fromJsonNullable(member(json, "brand"));

    TableRow read;
    read.id = integer(json, "id");
    // Also reads product_item_type and the add-ons, so it has to run before that text is taken.
    read.addonAvailable = flagRule(json);
    // The image and thumb are read here because their texts leave the object a few steps later.
    read.pictures = picturesOf(optionalText(json, "image"), optionalText(json, "thumb"), gallery, variations);
    Json &row = read.row;
    row = Json::object();
    // The number of fields appended below, which spares the vector from growing step by step.
    row.get_ref<Json::object_t &>().reserve(41);
    appendNew(row, "id", read.id);
    appendNew(row, "item_code", optionalTextCell(json, "item_code"));
    appendNew(row, "sku_no", optionalTextCell(json, "sku_no"));
    appendNew(row, "category_id", integer(json, "category_id"));
    appendNew(row, "product_type", optionalTextCell(json, "product_type"));
    appendNew(row, "main_recipe_id", integer(json, "main_recipe_id"));
    appendNew(row, "title", textCell(json, "title"));
    appendNew(row, "title_ar", textCell(json, "title_ar"));
    appendNew(row, "description", optionalTextCell(json, "description"));
    appendNew(row, "description_ar", optionalTextCell(json, "description_ar"));
    appendNew(row, "image", optionalTextCell(json, "image"));
    appendNew(row, "thumb", optionalTextCell(json, "thumb"));
    // Read in place and not taken, because the column holds the number worked out from it, or
    // "NaN" when what was sent is no price.
    appendNew(row, "price", storedPrice(priceSent(member(json, "price"))));
    appendNew(row, "is_offer", textCell(json, "is_offer", "no"));
    appendNew(row, "offer_price", storedPrice(priceSent(member(json, "offer_price"))));
    appendNew(row, "min", integer(json, "min"));
    appendNew(row, "max", integer(json, "max"));
    appendNew(row, "seo", optionalTextCell(json, "seo"));
    appendNew(row, "is_active", textCell(json, "is_active", "yes"));
    appendNew(row, "is_delete", textCell(json, "is_delete", "no"));
    appendNew(row, "created_date", optionalTextCell(json, "created_date"));
    appendNew(row, "modified_date", optionalTextCell(json, "modified_date"));
    appendNew(row, "barcode_type", optionalTextCell(json, "barcode_type"));
    appendNew(row, "barcode_image", optionalTextCell(json, "barcode_image"));
    appendNew(row, "barcode_item", optionalTextCell(json, "barcode_item"));
    appendNew(row, "product_pos_type", optionalTextCell(json, "product_pos_type"));
    appendNew(row, "quantity", optionalTextCell(json, "quantity"));
    appendNew(row, "min_quantity", optionalTextCell(json, "min_quantity"));
    appendNew(row, "product_qty_type", optionalTextCell(json, "product_qty_type"));
    appendNew(row, "all_quantity", optionalTextCell(json, "all_quantity"));
    const Json &numSold = member(json, "num_sold");
    // The same rule as in fromJson: absent means 0, while a value wholeNumber cannot use is stored
    // as null.
    const std::optional<qint64> sold = numSold.is_null() ? std::optional<qint64>(0) : wholeNumber(numSold);
    appendNew(row, "num_sold", sold ? Json(*sold) : Json());
    appendNew(row, "description_en", optionalTextCell(json, "description_en"));
    appendNew(row, "addon_available", read.addonAvailable ? 1 : 0);
    appendNew(row, "addons", addonList(addons).dump());
    appendNew(row, "product_item_type", optionalTextCell(json, "product_item_type"));
    appendNew(row, "product_brand", brand ? Json(std::to_string(brand->brand_id)) : Json());
    appendNew(row, "product_attributes", toStd(AttributeModel::listToJson(attributes)));
    appendNew(row, "variations_json", toStd(GarmentVariationModel::listToJson(variations)));
    appendNew(row, "gallery_json", toStd(GalleryImageModel::listToJson(gallery)));
    appendNew(row, "brand_json", brand ? Json(brand->toJson().dump()) : Json());
    appendNew(row, "display_price", optionalTextCell(json, "display_price"));
    return read;
}

QStringList ProductModel::pictureAddresses() const {
    // Uses the same helper as tableRowFromJson, so both list pictures in the same order.
    return picturesOf(image, thumb, gallery, variations);
}

Json ProductModel::toJson() const {
    // A smaller form than the row: it has no variations, attributes, gallery, brand or cart
    // fields, so a product read back from it lacks them. A missing price appears as the text
    // "NaN", because JSON has no such number.
    Json json = catalogueFields(*this, 6);
    appendNew(json, "all_quantity", orNull(all_quantity));
    appendNew(json, "num_sold", num_sold ? Json(*num_sold) : Json());
    appendNew(json, "description_en", orNull(description_en));
    appendNew(json, "addon_available", addon_available);
    appendNew(json, "addons", addonList(addons));
    appendNew(json, "display_price", orNull(display_price));
    return json;
}

ProductModel ProductModel::copyWith(const Changes &changes) const {
    // An unset change keeps the present value. As a result an optional field can be replaced here
    // but not set back to none.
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
    // The stock quantity of the catalogue, not the number of pieces in the cart, which is
    // cartQuantity above.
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
    // Read once and passed to the list reader in each of the three places variations can come
    // from.
    const std::optional<QString> stockKind = optionalText(source, "product_qty_type");
    if (present(source, "variations")) {
        const Json value = variationsValue(source);
        // "variations" may be an object that wraps the list beside its attributes, or the plain
        // list itself.
        if (value.is_object() && present(value, "variations")) {
            auto found = GarmentVariationModel::listFromJson(member(value, "variations"), stockKind);
            // An empty list does not end the search. The stored column below is then tried, so an
            // empty "variations" cannot hide a filled variations_json.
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
    // Reached when neither field is present, or when "variations" gave nothing and there is no
    // stored column.
    return {};
}

QList<AttributeModel> ProductModel::extractAttributes(const Json &source) {
    return attributesOf(source, extractVariations(source));
}

namespace {

QList<AttributeModel> attributesOf(const Json &source, const QList<GarmentVariationModel> &variations) {
    QList<AttributeModel> attributes;
    if (present(source, "variations")) {
        const Json value = variationsValue(source);
        // Attributes wrapped with the variations take precedence. The product's own
        // product_attributes are read when these are absent or give an empty list.
        if (value.is_object() && present(value, "product_attributes"))
            attributes = AttributeModel::listFromJson(member(value, "product_attributes"));
    }
    if (attributes.isEmpty() && present(source, "product_attributes"))
        attributes = AttributeModel::listFromJson(member(source, "product_attributes"));
    // Without variations there is nothing to complete the attributes from.
    if (variations.isEmpty())
        return attributes;
    return ProductModel::mergeMissingAttributes(attributes, variations);
}

} // namespace

QList<AttributeModel> ProductModel::mergeMissingAttributes(const QList<AttributeModel> &attributes,
                                                           const QList<GarmentVariationModel> &variations) {
    // Returns the given list untouched, without passing it through the builders.
    if (variations.isEmpty())
        return attributes;
    QList<AttributeModelBuilder> builders;
    // Maps an attribute id to its index in builders. An index stays right when the list grows,
    // where a pointer could be left behind.
    QHash<qint64, qsizetype> positions;
    // Finds or creates the builder of an id. The returned reference holds until the next append,
    // so callers finish with it before asking for another. The name counts only at creation: the
    // first one seen for an id stays.
    auto builderFor = [&](qint64 id, const QString &name) -> AttributeModelBuilder & {
        auto found = positions.constFind(id);
        if (found != positions.cend())
            return builders[found.value()];
        // Taken before the append, when the size equals the index the new builder will get: 0 for
        // the first, 1 for the second.
        positions.insert(id, builders.size());
        builders.append(AttributeModelBuilder(id, name));
        return builders.last();
    };
    // The given attributes go first, so they keep their order and names, and those found only on
    // variations follow. With attribute 1 given and a variation carrying 1 and 2, the result is 1,
    // then 2.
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

bool ProductModel::isPriceMissing() const {
    // A variation product is sold at the price of its variation, so its own price field does not
    // decide.
    if (isVariationProduct())
        return false;
    // While an offer is on, both prices must be sellable. A good regular price does not make up
    // for a bad offer price.
    return !typed_number::isSellablePrice(price) ||
           (is_offer == QLatin1String("yes") && !typed_number::isSellablePrice(offer_price));
}

double ProductModel::getEffectivePrice() const {
    // The offer counts when it is on and above 0. With a price of 2 and an offer of 1.5 the result
    // is 1.5; with an offer of 0 it is 2. A NaN offer fails the comparison and also leaves the
    // regular price.
    if (is_offer == QLatin1String("yes") && offer_price > 0)
        return offer_price;
    return price;
}

QString ProductModel::getFormattedPrice() const {
    // Has to come first, or a missing price would be formatted as an amount.
    if (isPriceMissing())
        return {};
    if (selectedVariation)
        return CurrencyService::formatMoney(selectedVariation->effectivePrice());
    // A line already in the cart shows its own price. Without this test, a variation product whose
    // chosen variation is not loaded would show the range of the catalogue.
    if (cartItemId && *cartItemId > 0)
        return CurrencyService::formatMoney(getEffectivePrice());
    if (isVariationProduct())
        return getVariationDisplayPrice();
    return CurrencyService::formatMoney(getEffectivePrice());
}

QString ProductModel::getVariationDisplayPrice() const {
    // The text the back office sent is preferred, and prices worked out from the variations are
    // used when it is blank or reads "null".
    const QString shown = display_price ? display_price->trimmed() : QString();
    if (!shown.isEmpty() && shown.toLower() != QLatin1String("null")) {
        // "2.500 - 1.250" gives 2.5 and 1.25 and is shown with the lower price first. The split
        // yields at least two pieces, because the text contains a dash.
        if (shown.contains(QLatin1Char('-'))) {
            const QStringList pieces = shown.split(QLatin1Char('-'));
            const auto first = parseDecimal(digitsAndDots(pieces.at(0)));
            const auto second = parseDecimal(digitsAndDots(pieces.at(1)));
            if (first && second) {
                // Two ends this close are the same price at three decimals, so one amount is shown
                // and not a range.
                if (std::abs(*first - *second) < 0.0001)
                    return CurrencyService::formatMoney(*first);
                return rangeText(std::min(*first, *second), std::max(*first, *second));
            }
        }
        // Also reached when one side of the dash held no readable number.
        if (const auto single = parseDecimal(digitsAndDots(shown)))
            return CurrencyService::formatMoney(*single);
        // No number could be read, so the text itself is shown. The currency is added unless the
        // text already names one.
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
        // Variations without a positive price are left out, so they cannot pull the lower end of
        // the range down to 0.
        if (value > 0)
            prices.append(value);
    }
    if (!prices.isEmpty()) {
        // The list is not empty here, so both iterators point at a price.
        const auto [low, high] = std::minmax_element(prices.cbegin(), prices.cend());
        // Prices of 1 and 1.5 give a range, while equal ones give a single amount.
        if (*high - *low >= 0.0001)
            return rangeText(*low, *high);
        return CurrencyService::formatMoney(*low);
    }
    // No variation has a usable price, so the product's own is the last resort.
    return CurrencyService::formatMoney(getEffectivePrice());
}

std::optional<QString> ProductModel::getFullImageUrl(const QString &baseUrl) const {
    // Prefers the full image and falls back to the thumb. getFullThumbUrl swaps the two, and in
    // both the picture of a chosen variation goes first.
    return fullAddress(selectedVariation ? selectedVariation->image : std::nullopt, image, thumb, baseUrl);
}

std::optional<QString> ProductModel::getFullThumbUrl(const QString &baseUrl) const {
    return fullAddress(selectedVariation ? selectedVariation->image : std::nullopt, thumb, image, baseUrl);
}

bool ProductModel::isQtyNotTracked() const {
    // Both conditions are needed: an inactive product is not reported as untracked, even when its
    // quantity type is "no".
    return is_active.toLower() == QLatin1String("yes") && product_qty_type &&
           product_qty_type->toLower() == QLatin1String("no");
}

bool ProductModel::isVariationProduct() const {
    // Either field may carry the mark, but the spelling must be exact, since case is not ignored
    // here.
    if (!equalsText(product_item_type, "variation") && !equalsText(product_type, "variation"))
        return false;
    // The mark alone is not enough. With neither variations nor a display price, the product is
    // treated as a plain one with its own price.
    return !variations.isEmpty() || (display_price && !display_price->trimmed().isEmpty());
}

QList<GarmentVariationModel> ProductModel::inStockVariations() const {
    QList<GarmentVariationModel> inStock;
    // Keeps the order of the list, on which callers that take the first entry depend.
    for (const GarmentVariationModel &variation : variations) {
        if (variation.isInStock())
            inStock.append(variation);
    }
    return inStock;
}

bool ProductModel::isInStock() const {
    // One variation in stock is enough, and the product's own quantity is not looked at. With a
    // display price but no variations the answer is false, because there is nothing to search.
    if (isVariationProduct())
        return std::any_of(variations.cbegin(), variations.cend(),
                           [](const GarmentVariationModel &variation) { return variation.isInStock(); });
    if (is_active.toLower() != QLatin1String("yes"))
        return false;
    if (isQtyNotTracked())
        return true;
    // No quantity means it is unknown, which counts as in stock.
    if (!quantity || quantity->isEmpty())
        return true;
    // A quantity that cannot be read counts as 0 and so as out of stock, unlike a missing one.
    return parseDecimal(*quantity).value_or(0) > 0;
}

bool ProductModel::hasAddons() const {
    // Any one of the three signs is enough, so a product can have add-ons announced before its
    // list is loaded.
    return addon_available || !addons.isEmpty() || equalsText(product_item_type, "addon");
}

QString ProductModel::localizedTitle() const {
    // An empty Arabic title is returned as it is, with no fallback to the other one.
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

namespace {

// `product` with the cart's fields of `from`: a copy that shares every text.
ProductModel withCartFieldsOf(ProductModel product, const ProductModel &from) {
    // These nine fields define what belongs to the cart. A new cart field must be copied here too,
    // or sameBesideCart would take it for a difference between products and holdsCartValues would
    // miss it.
    product.selectedVariation = from.selectedVariation;
    product.variationId = from.variationId;
    product.variationSku = from.variationSku;
    product.variationAttributesSummary = from.variationAttributesSummary;
    product.cartQuantity = from.cartQuantity;
    product.cartItemId = from.cartItemId;
    product.selectedAddonIds = from.selectedAddonIds;
    product.selectedAddonQtys = from.selectedAddonQtys;
    product.specialRequest = from.specialRequest;
    return product;
}

} // namespace

bool ProductModel::sameBesideCart(const ProductModel &other) const {
    // Gives the other product this one's cart values and then compares everything, so a difference
    // that remains lies in the catalogue fields.
    return withCartFieldsOf(other, *this) == *this;
}

bool ProductModel::holdsCartValues() const {
    // Resets the cart fields to those of a new product. If the copy then differs from the
    // original, at least one of them held something other than its default.
    return !(withCartFieldsOf(*this, ProductModel()) == *this);
}
