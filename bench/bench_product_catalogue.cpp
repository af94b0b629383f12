// Reading a 10,000-product "fetch-products" reply into ProductModels, next to a bare JSON parse of
// the same text, and writing the products to the local cache.
#include "core/database/database_helper.h"
#include "features/order/models/product_model.h"
#include "support/await_task.h"
#include "times_reporter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using json_fields::Json;

namespace {

// Sizes the reply, the reserved list, the item counts and main's per-product figures, so one
// change here carries through all of them. Ids run from 1 to this number.
constexpr int productCount = 10000;

// The four indexes a caller passes, 0 to 3, cover each size with each colour: 0 is M and Red, 1 is
// L and Red, 2 is M and Blue, 3 is L and Blue. Product 20 with index 3 gives variation_id 203,
// price 7.5 and formatted_price "7.500". The id stays unique across products as long as the index
// is below 10.
Json variationOf(int product, int index) {
    const bool large = index % 2 == 1;
    // A brace list whose elements are all pairs starting with a string becomes a JSON object, so
    // lists meant as arrays go through Json::array. Numbers, numeric strings and nulls are mixed
    // on purpose in one variation, and the model's reader has to take each of them.
    return Json{{"variation_id", product * 10 + index},
                {"sku", "SKU-" + std::to_string(product) + "-" + std::to_string(index)},
                {"price", 4.5 + index},
                {"formatted_price", std::to_string(4 + index) + ".500"},
                {"offer_price", 0},
                {"formatted_offer_price", nullptr},
                {"quantity", index * 3},
                {"stock_status", index == 0 ? "out_of_stock" : "in_stock"},
                {"barcode", "62810" + std::to_string(product * 10 + index)},
                {"image", "/uploads/products/variations/" + std::to_string(product) + "-" +
                              std::to_string(index) + ".webp"},
                {"product_qty_type", nullptr},
                {"attributes", Json::array({Json{{"attribute_id", 1},
                                                 {"attribute_name", "Size"},
                                                 {"attribute_value_id", large ? 11 : 10},
                                                 {"attribute_value", large ? "L" : "M"}},
                                            Json{{"attribute_id", 2},
                                                 {"attribute_name", "Colour"},
                                                 {"attribute_value_id", 20 + index / 2},
                                                 {"attribute_value", index / 2 == 0 ? "Red" : "Blue"}}})}};
}

// The id alone decides the shape, through remainders, so each run builds the same text. Product 20
// is a variation product with add-ons and no offer, category "21" and price "3.250" (1 + 20 % 9 =
// 3); product 140 also has an offer, as 140 is a multiple of 7.
Json productOf(int id) {
    // One product in ten, so 1,000 of the 10,000 carry variations, 4,000 variations in all.
    const bool variation = id % 10 == 0;
    // Remainders keep the built values in range: the minute of created_date is 10 + id % 50,
    // always 10 to 59 and two digits, and adding 100000 gives the barcode six digits after its
    // prefix for all these ids.
    Json product{{"id", id},
                 {"item_code", "IC" + std::to_string(id)},
                 {"sku_no", "SKU" + std::to_string(id)},
                 {"category_id", std::to_string(1 + id % 25)},
                 {"product_type", variation ? "variation" : "simple"},
                 {"main_recipe_id", id},
                 {"title", "Product number " + std::to_string(id)},
                 {"title_ar", "منتج رقم " + std::to_string(id)},
                 {"description", "A realistic description of the product, long enough to look like one."},
                 {"description_ar", "وصف واقعي للمنتج بطول معقول"},
                 {"image", "/uploads/products/" + std::to_string(id) + ".webp"},
                 {"thumb", "/uploads/products/thumbs/" + std::to_string(id) + ".webp"},
                 {"price", std::to_string(1 + id % 9) + ".250"},
                 {"is_offer", id % 7 == 0 ? "yes" : "no"},
                 {"offer_price", id % 7 == 0 ? 1.0 : 0.0},
                 {"min", 1},
                 {"max", 10},
                 {"seo", "product-" + std::to_string(id)},
                 {"is_active", "yes"},
                 {"is_delete", "no"},
                 {"created_date", "2024-05-01 10:" + std::to_string(10 + id % 50) + ":00"},
                 {"modified_date", "2024-06-01 09:00:00"},
                 {"barcode_type", "C128"},
                 {"barcode_image", "/uploads/barcodes/" + std::to_string(id) + ".png"},
                 {"barcode_item", "6281" + std::to_string(100000 + id)},
                 {"product_pos_type", "pos"},
                 {"quantity", std::to_string(id % 40)},
                 {"min_quantity", "2"},
                 {"product_qty_type", id % 5 == 0 ? "no" : "yes"},
                 {"all_quantity", std::to_string(id % 40 + 5)},
                 {"num_sold", id % 300},
                 {"description_en", "A realistic description of the product."},
                 {"addon_available", id % 4 == 0 ? "1" : "0"},
                 {"product_item_type", variation ? "variation" : "simple"},
                 {"brand", Json{{"brand_id", 1 + id % 12},
                                {"brand_name", "Brand"},
                                {"brand_name_ar", "علامة"},
                                {"brand_image", nullptr},
                                {"brand_description", nullptr}}},
                 {"gallery", Json::array({Json{{"id", id * 2},
                                               {"recipe_id", id},
                                               {"image_path", "/g/" + std::to_string(id) + "-1.webp"},
                                               {"sort_order", 1}}})}};
    Json addons = Json::array();
    // Every fourth product gets two add-ons, 2,500 products in all. The rest keep an empty array.
    if (id % 4 == 0) {
        addons.push_back(Json{{"addons_id", 1},
                              {"addons_name", "Extra cheese"},
                              {"addons_name_ar", "جبن إضافي"},
                              {"addons_amount", "0.250"},
                              {"min", 0},
                              {"max", 2},
                              {"addon_group_id", 1},
                              {"status", 1}});
        addons.push_back(Json{{"addons_id", 2},
                              {"addons_name", "Sauce"},
                              {"addons_name_ar", "صلصة"},
                              {"addons_amount", "0.100"},
                              {"min", 0},
                              {"max", 1},
                              {"addon_group_id", 1},
                              {"status", 1}});
    }
    // Set outside the condition, so the key is present in each product, even with nothing in it.
    // The variation keys below are left out of simple products instead, which gives the reader
    // both cases: an empty list and a missing key.
    product["addons"] = std::move(addons);
    if (variation) {
        Json variations = Json::array();
        for (int index = 0; index < 4; ++index)
            variations.push_back(variationOf(id, index));
        product["variations"] = std::move(variations);
        // The value ids 10 and 11 are the ones variationOf uses for its Size attribute, so the two
        // must change together.
        product["product_attributes"] =
            Json::array({Json{{"attribute_id", 1},
                              {"attribute_name", "Size"},
                              {"sorting", 1},
                              {"status", 1},
                              {"values", Json::array({Json{{"id", 10}, {"name", "M"}, {"label", "M"}},
                                                      Json{{"id", 11}, {"name", "L"}, {"label", "L"}}})}}});
        // The lowest and highest price variationOf gives for indexes 0 to 3: 4.5 + 0 and 4.5 + 3.
        // Adding a variation to the loop above moves the upper end.
        product["display_price"] = "4.500 - 7.500";
    }
    return product;
}

// The text is built once, on the first call, and lives until the program ends, so callers may hold
// the reference. Building it is slow, which is why each benchmark asks for it before its timed
// loop.
const std::string &replyText() {
    static const std::string text = [] {
        Json products = Json::array();
        for (int id = 1; id <= productCount; ++id)
            products.push_back(productOf(id));
        Json reply{{"status", 200},
                   {"products", std::move(products)},
                   {"pagination", Json{{"current_page", 1}, {"next_page_url", nullptr}}}};
        return reply.dump();
    }();
    return text;
}

QList<ProductModel> parseReply(const std::string &text) {
    // Throws if the text is not valid JSON. The reply is const, so looking up "products" cannot
    // add a missing key; the key has to be there, as it is in replyText.
    const Json reply = Json::parse(text);
    QList<ProductModel> products;
    // Reserving up front keeps the list from growing step by step inside the measured time.
    products.reserve(productCount);
    for (const Json &element : reply["products"])
        products.append(ProductModel::fromJson(element));
    return products;
}

// One iteration covers parsing the text, turning each element into a model, and destroying both
// the JSON tree and the finished list. DoNotOptimize keeps the compiler from dropping a result
// nobody reads.
void BM_ParseReplyIntoProducts(benchmark::State &state) {
    const std::string &text = replyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseReply(text));
    // Counts products rather than iterations, so the reported rate is products per second.
    state.SetItemsProcessed(state.iterations() * productCount);
}

// The floor for the benchmark above: the same text, parsed into a tree and thrown away with no
// model built. It names nlohmann::json directly and not the Json alias parseReply uses.
void BM_BareJsonParse(benchmark::State &state) {
    const std::string &text = replyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetItemsProcessed(state.iterations() * productCount);
}

// The products are parsed once, before the loop. Nothing clears the cache between iterations, so
// each one after the first sends the same ids again.
void BM_WriteProductsToCache(benchmark::State &state) {
    const QList<ProductModel> products = parseReply(replyText());
    DatabaseHelper &database = DatabaseHelper::instance();
    for (auto _ : state) {
        // The rows are rebuilt in each iteration because the insert takes them by move. The cost
        // of toMap is therefore part of the write figure.
        SqlRows rows;
        rows.reserve(size_t(products.size()));
        for (const ProductModel &product : products)
            rows.push_back(product.toMap());
        testing_support::awaitTask(database.insertProducts(std::move(rows)));
    }
    state.SetItemsProcessed(state.iterations() * productCount);
}

// Wall time is what gets reported, since work may run on other threads, while the CPU column
// counts the whole process. main's arithmetic relies on the millisecond unit.
BENCHMARK(BM_ParseReplyIntoProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
// Fixing the iterations adds "/iterations:5" to the benchmark's name, and main looks it up with
// that suffix. Change the two together.
BENCHMARK(BM_WriteProductsToCache)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    // A private home, so the cache written here is never the user's.
    QTemporaryDir home;
    // Set before the application object and before the first use of the database, so paths worked
    // out from these variables fall inside the temporary folder.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    // Declared after home, so it is destroyed first and the folder is removed last.
    QCoreApplication app(argc, argv);
    // The add-on reader's developer line would otherwise time the terminal, not the reader.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // Takes the benchmark library's own flags out of argv, such as a filter that leaves some
    // benchmarks out.
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A negative time is treated below as no figure, so the lines of a benchmark left out by a
    // filter are not printed.
    const double parse = reporter.realTimeOf("BM_ParseReplyIntoProducts");
    const double bare = reporter.realTimeOf("BM_BareJsonParse");
    const double write = reporter.realTimeOf("BM_WriteProductsToCache/iterations:5");
    // Milliseconds per iteration become microseconds per product: 50 ms over 10,000 products is 50
    // * 1000 / 10000 = 5 us.
    if (parse >= 0)
        std::printf("parse into ProductModel: %.2f us per product\n", parse * 1000.0 / productCount);
    if (write >= 0)
        std::printf("write to the cache:      %.2f us per product\n", write * 1000.0 / productCount);
    if (parse >= 0 && bare > 0)
        std::printf("parse / bare nlohmann::json::parse: %.2f\n", parse / bare);
    benchmark::Shutdown();
    return 0;
}
