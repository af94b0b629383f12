/*
 * Plays the product listing endpoint over a FakeBackOffice: the constructor registers one handler,
 * and answer() serves the public products list through it. Tests fill that list directly or
 * through setProducts and setGarments, which derive the entries from their ids so that expected
 * values can be worked out. The list, page size and failing pages are read when a request arrives,
 * so a change between two requests shows in the second answer. What the client asked is read back
 * from the office's request log, not kept here.
 */
#include "support/fake_catalogue_back_office.h"

namespace {

const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");

// A missing key and a value that is not text both give an empty string, so a search for some text
// passes over products that lack the field instead of failing on them.
QString textOf(const FakeCatalogueBackOffice::Json &product, const char *key) {
    const auto found = product.find(key);
    if (found == product.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

FakeCatalogueBackOffice::FakeCatalogueBackOffice(FakeBackOffice &office)
    : m_office(office) {
    // The handler holds this object's address, which is why the class cannot be copied.
    m_office.respond("GET", productsPath,
                     [this](const FakeBackOffice::Request &request) { return answer(request); });
}

// Values follow from the id: 3661 gives category 2 (1 + 3661 % 3) and the creation time 01:01:01,
// as the id is read as seconds of the day. Times therefore rise with the id up to 86399 and start
// again at 86400.
FakeCatalogueBackOffice::Json FakeCatalogueBackOffice::product(qint64 id, const QString &title) {
    return Json{
        {"id", id},
        {"title", (title.isEmpty() ? QStringLiteral("Product %1").arg(id) : title).toStdString()},
        {"title_ar", "منتج"},
        {"category_id", 1 + id % 3},
        {"price", "1.500"},
        {"quantity", "50"},
        {"product_qty_type", "yes"},
        {"is_active", "yes"},
        {"image", QStringLiteral("uploads/p%1.png").arg(id).toStdString()},
        {"created_date", QStringLiteral("2024-01-01 %1:%2:%3")
                             .arg(id / 3600 % 24, 2, 10, QLatin1Char('0'))
                             .arg(id / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(id % 60, 2, 10, QLatin1Char('0'))
                             .toStdString()},
    };
}

FakeCatalogueBackOffice::Json FakeCatalogueBackOffice::fullProduct(qint64 id) {
    const std::string number = std::to_string(id);
    const bool withAddons = id % 3 == 0;
    Json addons = Json::array();
    if (withAddons) {
        // Add-on ids are the product id times ten plus 0 to 2, so they differ between products:
        // product 6 has 60, 61 and 62.
        for (qint64 a = 0; a < 3; ++a)
            addons.push_back(Json{{"addons_id", id * 10 + a},
                                  {"addons_name", "Extra " + std::to_string(a + 1)},
                                  {"addons_name_ar", "إضافة " + std::to_string(a + 1)},
                                  {"addons_description", ""},
                                  {"addons_description_ar", ""},
                                  {"addons_amount", "0.250"},
                                  {"min", 0},
                                  {"max", 2},
                                  {"addon_group_id", 1},
                                  {"status", 1}});
    }
    Json full = product(id);
    // update() overwrites keys that product() has set, such as the image, and adds the rest;
    // title, price, quantity and creation time stay as product() made them.
    full.update(Json{
        {"item_code", "P" + number},
        {"sku_no", "SKU-" + number},
        {"product_type", "simple"},
        {"main_recipe_id", 0},
        {"description", "Made to order, with a description of the usual length for the menu."},
        {"description_ar", "يحضر حسب الطلب مع وصف بطول معتاد"},
        {"description_en", "Made to order."},
        {"image", "uploads/products/" + number + ".webp"},
        {"thumb", "uploads/products/thumbs/" + number + ".webp"},
        {"is_offer", "no"},
        {"offer_price", "0.000"},
        {"min", 1},
        {"max", 10},
        {"seo", "product-" + number},
        {"is_delete", "no"},
        {"modified_date", "2025-02-03 10:00:00"},
        {"barcode_type", "EAN13"},
        {"barcode_image", "uploads/barcodes/" + number + ".png"},
        {"barcode_item", "62810" + number},
        {"product_pos_type", "pos"},
        {"min_quantity", "5"},
        {"all_quantity", "50"},
        {"num_sold", id % 40},
        {"addon_available", withAddons},
        {"addons", addons},
        {"product_item_type", withAddons ? "addon" : "normal"},
        {"attributes", Json::array()},
        {"variations", Json::array()},
        {"gallery", Json::array({Json{{"id", id},
                                      {"recipe_id", id},
                                      {"image_path", "uploads/gallery/" + number + ".webp"},
                                      {"sort_order", 1}}})},
        {"brand", Json{{"brand_id", 3},
                       {"brand_name", "House"},
                       {"brand_name_ar", "البيت"},
                       {"brand_image", "uploads/brands/house.webp"},
                       {"brand_description", nullptr}}},
        {"display_price", "1.500"},
    });
    return full;
}

void FakeCatalogueBackOffice::setProducts(qint64 from, qint64 to, bool full) {
    // The old catalogue is dropped first, so a range with from above to leaves it empty.
    products.clear();
    for (qint64 id = from; id <= to; ++id)
        products.push_back(full ? fullProduct(id) : product(id));
}

// Variation ids stay unique across garments up to 99 variations: garment 7 with two has 701 and
// 702, while a hundredth would take 800, the base of garment 8.
FakeCatalogueBackOffice::Json FakeCatalogueBackOffice::garmentProduct(qint64 id, int variations) {
    Json garment = product(id);
    garment["product_type"] = "variation";
    garment["product_item_type"] = "variation";
    garment["sku_no"] = "SKU-" + std::to_string(id);
    garment["barcode_item"] = std::to_string(id);
    Json list = Json::array();
    Json colours = Json::array();
    Json sizes = Json::array();
    for (int k = 1; k <= variations; ++k) {
        const std::string value = std::to_string(k);
        colours.push_back(Json{{"id", k}, {"name", "Colour " + value}, {"label", "Colour " + value}});
        // Size value ids start at 101 and colour value ids at 1, so the two sets stay apart up to
        // 100 variations.
        sizes.push_back(Json{{"id", 100 + k}, {"name", "Size " + value}, {"label", "Size " + value}});
        list.push_back(Json{
            {"variation_id", id * 100 + k},
            {"sku", "SKU-" + std::to_string(id) + "-" + value},
            {"barcode", std::to_string(id) + "0" + value},
            {"price", "2.500"},
            {"offer_price", 0},
            {"quantity", 5},
            {"stock_status", "in_stock"},
            {"attributes", Json::array({Json{{"attribute_id", 1},
                                             {"attribute_name", "Colour"},
                                             {"attribute_value_id", k},
                                             {"attribute_value", "Colour " + value}},
                                        Json{{"attribute_id", 2},
                                             {"attribute_name", "Size"},
                                             {"attribute_value_id", 100 + k},
                                             {"attribute_value", "Size " + value}}})},
        });
    }
    // Here "variations" is an object holding the list and the attributes, whereas fullProduct
    // sends a plain empty array under the same key.
    garment["variations"] = Json{
        {"variations", list},
        {"product_attributes",
         Json::array({Json{{"attribute_id", 1}, {"attribute_name", "Colour"}, {"values", colours}},
                      Json{{"attribute_id", 2}, {"attribute_name", "Size"}, {"values", sizes}}})},
    };
    return garment;
}

void FakeCatalogueBackOffice::setGarments(qint64 from, qint64 to, int variations) {
    products.clear();
    for (qint64 id = from; id <= to; ++id)
        products.push_back(garmentProduct(id, variations));
}

QStringList FakeCatalogueBackOffice::searches() const {
    QStringList texts;
    for (const auto &request : m_office.requests(productsPath))
        if (request.query.hasQueryItem(QStringLiteral("search")))
            texts.append(request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded));
    return texts;
}

// A request without a page parameter is left out here, although answer() serves it as page 1.
QList<int> FakeCatalogueBackOffice::pagesAsked() const {
    QList<int> pages;
    for (const auto &request : m_office.requests(productsPath))
        if (request.query.hasQueryItem(QStringLiteral("page")))
            pages.append(request.query.queryItemValue(QStringLiteral("page")).toInt());
    return pages;
}

FakeBackOffice::Reply FakeCatalogueBackOffice::answer(const FakeBackOffice::Request &request) const {
    // A search is answered whole, before any paging: page, page size and failing pages have no
    // effect on it, and the reply has no "pagination".
    if (request.query.hasQueryItem(QStringLiteral("search"))) {
        const QString text = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        Json found = Json::array();
        for (const Json &item : products) {
            for (const char *key : {"title", "barcode_item", "sku_no", "item_code"}) {
                if (textOf(item, key).contains(text, Qt::CaseInsensitive)) {
                    found.push_back(item);
                    // Stops at the first field that matches, so a product whose title and SKU both
                    // hold the text is listed once.
                    break;
                }
            }
        }
        return FakeBackOffice::Reply::json(Json{{"status", 200}, {"products", found}});
    }
    // A missing or unreadable page reads as 0 and is raised to 1, which also keeps the offset
    // below from going negative.
    const int page = std::max(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
    if (failingPages.contains(page))
        return FakeBackOffice::Reply::status(500);
    Json items = Json::array();
    // A page size below 1 counts as 1, so following the next page links still moves through the
    // catalogue.
    const size_t size = size_t(std::max(1, pageSize));
    const size_t first = size_t(page - 1) * size;
    // With 45 products and 20 a page, page 3 starts at index 40 and holds five; a page past the
    // end gives an empty list, not an error.
    for (size_t i = first; i < products.size() && i < first + size; ++i)
        items.push_back(products[i]);
    // Strictly less, so a last page that is exactly full names no next page: with 40 products,
    // page 2 gives 20 + 20 < 40, which is false.
    const bool more = first + size < products.size();
    const Json next =
        more ? Json(m_office.url(productsPath + QStringLiteral("?page=%1").arg(page + 1)).toStdString())
             : Json();
    return FakeBackOffice::Reply::json(Json{{"status", 200},
                                            {"products", items},
                                            {"pagination", Json{{"current_page", page},
                                                                {"per_page", size},
                                                                {"total", products.size()},
                                                                {"next_page_url", next}}}});
}
