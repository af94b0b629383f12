// Replacing the product cache through the database access layer, beside a bare sqlite3 loop that
// inserts the same rows with one prepared statement in one transaction, with the program's settings
// (WAL, synchronous NORMAL as its catalogue writes use, its cache and temp store) and the schema of the
// program's own file. BM_AccessLayerReplace is the program's own way (replaceAllProducts: one
// transaction); BM_AccessLayerOneBatch does the bare loop's work through the general batch, whose
// commit is synced as every commit but the catalogue's; BM_AccessLayerReplaceAndRead adds the read
// back of the whole cache. Each access-layer pass runs beside a bare pass, so the ratio holds under a
// shared machine's changing load.
#include "core/database/database_helper.h"
#include "core/platform/database/db_platform_service.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using json_fields::Json;
using testing_support::awaitTask;

constexpr int rowCount = 10000;

SqlRows &productRows() {
    static SqlRows rows = [] {
        SqlRows made;
        made.reserve(rowCount);
        for (int i = 1; i <= rowCount; ++i) {
            Json addons = Json::array();
            for (int a = 0; a < 3; ++a)
                addons.push_back(AddonModel{i * 10 + a, "Extra cheese", "جبن إضافي", "Melted on top", "", 0,
                                            2, 0.25 * a, 1, 1, 1}
                                     .toJson());
            Json variations = Json::array();
            for (int v = 0; v < 2; ++v)
                variations.push_back(
                    Json{{"variation_id", i * 100 + v},
                         {"sku", "SKU-" + std::to_string(i)},
                         {"price", 4.5},
                         {"formatted_price", "4.500"},
                         {"offer_price", 0},
                         {"formatted_offer_price", "0.000"},
                         {"quantity", 12},
                         {"stock_status", "in_stock"},
                         {"barcode", "62870000" + std::to_string(i)},
                         {"image", "uploads/products/var.webp"},
                         {"product_qty_type", "yes"},
                         {"attributes", Json::array({Json{{"attribute_id", 1},
                                                          {"attribute_name", "Size"},
                                                          {"attribute_value_id", 3 + v},
                                                          {"attribute_value", v ? "L" : "M"}}})}});
            made.push_back(SqlRow{
                {"id", i},
                {"item_code", "IC" + std::to_string(i)},
                {"sku_no", "SKU-" + std::to_string(i)},
                {"title", "Product number " + std::to_string(i)},
                {"title_ar", "منتج رقم " + std::to_string(i)},
                {"price", 4.5},
                {"is_offer", "no"},
                {"offer_price", 0.0},
                {"min", 0},
                {"max", 10},
                {"image", "uploads/products/product.webp"},
                {"thumb", "uploads/products/thumb/product.webp"},
                {"category_id", i % 20 + 1},
                {"main_recipe_id", 0},
                {"description", "A freshly made product with a description of usual length."},
                {"description_ar", "منتج طازج مع وصف بطول معتاد."},
                {"seo", "product-" + std::to_string(i)},
                {"is_active", "yes"},
                {"is_delete", "no"},
                {"created_date", "2026-01-01 10:00:00"},
                {"modified_date", "2026-02-01 10:00:00"},
                {"barcode_type", "C128"},
                {"barcode_image", "uploads/barcodes/b.png"},
                {"barcode_item", "62870000" + std::to_string(i)},
                {"product_pos_type", "both"},
                {"quantity", "12.0"},
                {"min_quantity", "1"},
                {"product_qty_type", "yes"},
                {"all_quantity", "24"},
                {"num_sold", i % 50},
                {"description_en", "A freshly made product."},
                {"product_type", "simple"},
                {"addon_available", 1},
                {"addons", addons.dump()},
                {"product_item_type", "garment"},
                {"product_brand", "Valdrin"},
                {"product_attributes", R"([{"attribute_id":1,"name":"Size","values":["M","L"]}])"},
                {"variations_json", variations.dump()},
                {"gallery_json",
                 R"([{"id":1,"image":"uploads/gallery/1.webp"},{"id":2,"image":"uploads/gallery/2.webp"}])"},
                {"brand_json",
                 R"({"id":3,"name":"Valdrin","name_ar":"فالدرين","image":"uploads/brands/v.webp"})"},
                {"display_price", "4.500"}});
        }
        return made;
    }();
    return rows;
}

// The bare loop: one prepared insert, values bound from the same rows, one transaction. Gives the
// seconds taken, or nothing when a statement failed, so a baseline that stored nothing never counts.
std::optional<double> bareInsert(sqlite3 *db) {
    const SqlRows &rows = productRows();
    std::string columns;
    std::string marks;
    for (auto it = rows.front().begin(); it != rows.front().end(); ++it) {
        columns += (columns.empty() ? "" : ", ") + it.key();
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "INSERT OR REPLACE INTO products (" + columns + ") VALUES (" + marks + ")";
    QElapsedTimer timer;
    timer.start();
    bool stored = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, "DELETE FROM products", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    stored = stored && sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) == SQLITE_OK;
    for (auto row = rows.begin(); stored && row != rows.end(); ++row) {
        int index = 1;
        for (auto it = row->begin(); it != row->end(); ++it, ++index) {
            const Json &value = it.value();
            if (value.is_string()) {
                const auto &text = value.get_ref<const std::string &>();
                sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
            } else if (value.is_number_integer()) {
                sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
            } else {
                sqlite3_bind_double(statement, index, value.get<double>());
            }
        }
        stored = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    stored =
        sqlite3_exec(db, stored ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && stored;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!stored) {
        std::fprintf(stderr, "bare loop failed: %s\n", sqlite3_errmsg(db));
        return std::nullopt;
    }
    return seconds;
}

// The schema statements of the access layer's own file, read from it (a copy of the file alone could
// miss what its write-ahead log still holds).
std::vector<std::string> programSchema() {
    std::vector<std::string> statements;
    sqlite3 *program = nullptr;
    sqlite3_open_v2(DbPlatformService::databasePath().toUtf8().constData(), &program, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(program,
                       "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY type = 'index'",
                       -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW)
        statements.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    sqlite3_close(program);
    return statements;
}

sqlite3 *bareDatabase() {
    static sqlite3 *db = [] {
        // The same schema as the access layer's file, in a file of its own in the private folder.
        const QString path = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/bench-bare.db");
        sqlite3 *opened = nullptr;
        sqlite3_open(path.toUtf8().constData(), &opened);
        for (const char *setting : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL",
                                    "PRAGMA temp_store = MEMORY", "PRAGMA cache_size = -16384"})
            sqlite3_exec(opened, setting, nullptr, nullptr, nullptr);
        for (const std::string &statement : programSchema())
            sqlite3_exec(opened, statement.c_str(), nullptr, nullptr, nullptr);
        return opened;
    }();
    return db;
}

void BM_BareSqliteInsert(benchmark::State &state) {
    sqlite3 *db = bareDatabase();
    double seconds = 0;
    for (auto _ : state) {
        const std::optional<double> elapsed = bareInsert(db);
        if (!elapsed) {
            state.SkipWithError("the bare loop stored nothing");
            return;
        }
        seconds += *elapsed;
        state.SetIterationTime(*elapsed);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.counters["rows_per_s"] = double(state.iterations() * rowCount) / seconds;
}

// The bare loop run beside each measured pass of the access layer, outside its time, so both meet the
// same load of a shared machine; they take turns going first.
class PairedBare {
public:
    bool run(benchmark::State &state) {
        state.PauseTiming();
        const std::optional<double> elapsed = bareInsert(bareDatabase());
        state.ResumeTiming();
        if (!elapsed) {
            state.SkipWithError("the bare loop stored nothing");
            return false;
        }
        m_seconds += *elapsed;
        return true;
    }
    bool goesFirst() { return m_turn++ % 2 == 0; }
    // Rows per second over the measured time, and their share of the bare loop's rate in the same run.
    void report(benchmark::State &state, double seconds) const {
        const double rows = double(state.iterations() * rowCount);
        state.SetItemsProcessed(state.iterations() * rowCount);
        state.counters["rows_per_s"] = rows / seconds;
        state.counters["bare_ms"] = m_seconds * 1e3 / double(state.iterations());
        state.counters["ratio_to_bare"] = m_seconds / seconds;
    }

private:
    double m_seconds = 0;
    int m_turn = 0;
};

// Times `pass` once for each iteration, with the bare loop beside it.
template <typename Pass> void measureBesideBare(benchmark::State &state, Pass pass) {
    PairedBare bare;
    double seconds = 0;
    for (auto _ : state) {
        const bool bareFirst = bare.goesFirst();
        if (bareFirst && !bare.run(state))
            return;
        SqlRows rows = productRows();
        QElapsedTimer timer;
        timer.start();
        pass(std::move(rows));
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        if (!bareFirst && !bare.run(state))
            return;
    }
    bare.report(state, seconds);
}

void BM_AccessLayerReplace(benchmark::State &state) {
    measureBesideBare(state, [](SqlRows rows) {
        awaitTask(DatabaseHelper::instance().replaceAllProducts(std::move(rows)));
    });
}

// The same work as the bare loop through the access layer's general batch: one synced transaction
// holding the delete and the inserts.
void BM_AccessLayerOneBatch(benchmark::State &state) {
    SqlDatabase *db = awaitTask(DatabaseHelper::instance().database());
    measureBesideBare(state, [db](SqlRows rows) {
        SqlBatch batch;
        batch.reserve(rows.size() + 1);
        batch.remove("products");
        for (SqlRow &row : rows)
            batch.insert("products", std::move(row), SqlConflict::Replace);
        awaitTask(db->commit(std::move(batch)));
    });
}

void BM_AccessLayerReplaceAndRead(benchmark::State &state) {
    auto &helper = DatabaseHelper::instance();
    double seconds = 0;
    for (auto _ : state) {
        SqlRows rows = productRows();
        QElapsedTimer timer;
        timer.start();
        awaitTask(helper.deleteAllProducts());
        awaitTask(helper.insertProducts(std::move(rows)));
        const SqlRows read = awaitTask(helper.getAllProducts());
        benchmark::DoNotOptimize(read.data());
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        if (read.size() != size_t(rowCount))
            state.SkipWithError("the cache did not read back whole");
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.counters["rows_per_s"] = double(state.iterations() * rowCount) / seconds;
}

BENCHMARK(BM_BareSqliteInsert)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_AccessLayerReplace)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_AccessLayerOneBatch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_AccessLayerReplaceAndRead)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    // A private data folder, so the benchmark never touches a real till's database.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    DbPlatformService::initialize();
    QCoreApplication app(argc, argv);
    awaitTask(DatabaseHelper::instance().database());
    productRows();
    bareDatabase();
    std::printf("ratio_to_bare: the access layer's rate over the bare loop's, run beside it in the same "
                "iterations; target at least 0.90\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
