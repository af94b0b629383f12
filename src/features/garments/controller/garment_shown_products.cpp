/*
 * Keeps a product list compact: each product is an id and a packed JSON array of the columns a
 * sale needs, and a full model is built only when one is looked up. m_ids and m_packed run in
 * parallel, so one place serves both, and m_firstWithKey maps a code's hash to the first place
 * holding it. Appending fills all three together.
 */
#include "features/garments/controller/garment_shown_products.h"

using json_fields::Json;

namespace {

// Every column GarmentCartItem, the scan match and the stock limit read of a product.
constexpr const char *soldColumns[] = {
    "id",
    "category_id",
    "sku_no",
    "barcode_item",
    "title",
    "title_ar",
    "price",
    "image",
    "is_active",
    "product_qty_type",
    "quantity",
    "product_type",
    "product_item_type",
    "display_price",
    "variations_json",
};

// The index keeps hashes and not the codes, so a hit is only a candidate that firstMatch has to
// confirm.
size_t hashOf(const QString &key) {
    return qHash(key, size_t(0));
}

} // namespace

void GarmentShownProducts::append(const Json &row) {
    const GarmentProductModel product = GarmentProductModel::fromMap(row);
    add(product, packedColumns(row));
}

// Stores values without names, in the order of soldColumns. unpacked reads them back by position,
// so both must walk the same list.
QByteArray GarmentShownProducts::packedColumns(const Json &row) {
    Json values = Json::array();
    for (const char *column : soldColumns)
        values.push_back(json_fields::member(row, column));
    // Bytes that are no UTF-8 read as U+FFFD, as the record's texts read them.
    return QByteArray::fromStdString(values.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void GarmentShownProducts::add(const GarmentProductModel &product, QByteArray packed) {
    const qsizetype at = m_ids.size();
    m_ids.append(product.id);
    m_packed.append(std::move(packed));
    const auto index = [this, at](const std::optional<QString> &code) {
        const QString key = garment_barcode_match::matchKey(code);
        if (key.isEmpty())
            return;
        const size_t hash = hashOf(key);
        // The earliest product wins: a code held at places 2 and 9 stays at 2.
        if (!m_firstWithKey.contains(hash))
            m_firstWithKey.insert(hash, at);
    };
    for (const GarmentVariationModel &variation : product.variations) {
        index(variation.barcode);
        index(variation.sku);
    }
    index(product.barcodeItem);
    index(product.skuNo);
}

void GarmentShownProducts::reserve(qsizetype count) {
    m_ids.reserve(count);
    m_packed.reserve(count);
}

// The count must lie between 0 and the list's size, as QList::first requires.
GarmentShownProducts GarmentShownProducts::first(qsizetype count) const {
    GarmentShownProducts head;
    head.m_ids = m_ids.first(count);
    head.m_packed = m_packed.first(count);
    // A key's first product is among the first `count` exactly when its place is.
    for (auto key = m_firstWithKey.cbegin(); key != m_firstWithKey.cend(); ++key) {
        if (key.value() < count)
            head.m_firstWithKey.insert(key.key(), key.value());
    }
    return head;
}

// Rebuilds a row with its column names, so that fromMap can read it as it read the original.
GarmentProductModel GarmentShownProducts::unpacked(qsizetype at) const {
    const QByteArray &packed = m_packed.at(at);
    const Json values = Json::parse(packed.cbegin(), packed.cend());
    Json row = Json::object();
    size_t column = 0;
    for (const char *name : soldColumns)
        row[name] = values.at(column++);
    return GarmentProductModel::fromMap(row);
}

// A linear search; if an id occurs twice, the first place is used.
std::optional<GarmentProductModel> GarmentShownProducts::product(qint64 id) const {
    const qsizetype at = m_ids.indexOf(id);
    if (at < 0)
        return std::nullopt;
    return unpacked(at);
}

// A hash missing from the index proves that no product holds the code, so an unknown code usually
// costs no unpacking.
std::optional<garment_barcode_match::Found> GarmentShownProducts::firstMatch(const QString &code) const {
    const QString key = garment_barcode_match::matchKey(code);
    if (key.isEmpty())
        return std::nullopt;
    const auto first = m_firstWithKey.constFind(hashOf(key));
    if (first == m_firstWithKey.cend())
        return std::nullopt;
    // The candidate is compared by its real codes, since different codes can share a hash.
    if (std::optional<garment_barcode_match::Found> found =
            garment_barcode_match::matchItem(unpacked(*first), code))
        return found;
    // Another key with the same hash: no product before this one holds the code.
    for (qsizetype at = *first + 1; at < m_packed.size(); ++at) {
        if (std::optional<garment_barcode_match::Found> found =
                garment_barcode_match::matchItem(unpacked(at), code))
            return found;
    }
    return std::nullopt;
}
