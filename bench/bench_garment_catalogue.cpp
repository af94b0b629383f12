// The garment catalogue of 5,000 variations (500 products of 10) as the back office sends them,
// served by the fake back office on its own thread in 5 pages of 100.
// BM_GarmentFullSync: the whole download into the local products table with its pruning (goal 1 s),
// beside a bare floor in the same run: the same 5 round trips with a bare Qt client, each page
// parsed by nlohmann and its products inserted by sqlite3 with the program's settings (WAL,
// synchronous NORMAL, one transaction a page); longest_block_ms: the longest the UI thread went
// without turning its event loop (goal 16 ms). BM_GarmentScan: one scan of the last variation of the
// catalogue: lookup among the loaded products, mirror, queued send (goal 2 ms), beside a bare loop
// over the 5,000 barcodes. BM_GarmentRebuild: the mirror rebuilt from 100 order lines (goal 10 ms),
// beside a bare loop finding each line's product and variation by id. CPU counts every client
// thread (the process less the fake's serving thread).
#include "bare_round_trips.h"
#include "bare_sqlite.h"
#include "block_watch.h"
#include "core/database/database_helper.h"
#include "features/garments/controller/garment_cart_rules.h"
#include "features/garments/controller/garment_controller.h"
#include "headless_bench_main.h"
#include "kit/registry.h"
#include "remote_back_office.h"
#include "support/await_task.h"
#include "support/fake_catalogue_back_office.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using testing_support::awaitTask;
using Json = FakeBackOffice::Json;

constexpr int garmentCount = 500;
constexpr int variationsEach = 10;
constexpr int pageSize = 100;

RemoteBackOffice &backOffice() {
    static RemoteBackOffice remote([](RemoteBackOffice &served) {
        served.catalogue = std::make_unique<FakeCatalogueBackOffice>(*served.office);
        served.catalogue->setGarments(1, garmentCount, variationsEach);
        served.catalogue->pageSize = pageSize;
        // The mirror's sends wait: a scan is measured up to its queued send.
        served.office->script("POST", QStringLiteral("/pos/api/mobile/add-to-cart"),
                              FakeBackOffice::Reply::json({{"status", 200}}).held());
    });
    return remote;
}

// The bare floor of a full sync: round trips, parse, one insert a product, one transaction a page.
double bareSyncMs() {
    QTemporaryDir dir;
    sqlite3 *db = openBareDatabase(dir);
    sqlite3_exec(db, "CREATE TABLE products (id INTEGER PRIMARY KEY, body TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO products (id, body) VALUES (?, ?)", -1, &insert, nullptr);
    QNetworkAccessManager manager;
    QElapsedTimer clock;
    clock.start();
    for (int page = 1; page <= garmentCount / pageSize; ++page) {
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(backOffice().cataloguePageUrl(page)))));
        const Json body = Json::parse(bodyWhenFinished(*reply).toStdString());
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Json &product : body["products"]) {
            const std::string text = product.dump();
            sqlite3_bind_int64(insert, 1, product["id"].get<std::int64_t>());
            sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return elapsed;
}

void BM_GarmentFullSync(benchmark::State &state) {
    backOffice();
    GarmentRepositoryImpl repository(DatabaseHelper::instance());
    double bare = 0;
    double wall = 0;
    double cpu = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bare += bareSyncMs();
        awaitTask(DatabaseHelper::instance().deleteAllProducts());
        auto watch = std::make_unique<BlockWatch>();
        const ClientMeter meter(backOffice());
        state.ResumeTiming();
        awaitTask(repository.syncAllProducts());
        state.PauseTiming();
        wall += meter.wallMs();
        cpu += meter.clientCpuMs();
        longest = std::max(longest, watch->longestMs());
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["bare_ms"] = bare / runs;
    state.counters["cpu_ms"] = cpu / runs;
    state.counters["ratio"] = wall / bare;
    state.counters["longest_block_ms"] = longest;
}
BENCHMARK(BM_GarmentFullSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

GarmentController &loadedController() {
    static GarmentController *controller = [] {
        backOffice();
        auto *created = new GarmentController;
        QSignalSpy loaded(created, &GarmentController::initialLoadFinished);
        kit::Registry::instance().put(created);
        if (loaded.isEmpty())
            loaded.wait(60000);
        return created;
    }();
    return *controller;
}

void BM_GarmentScan(benchmark::State &state) {
    GarmentController &controller = loadedController();
    // The last variation of the last product: the lookup walks the whole catalogue.
    const QString code = QStringLiteral("%1010").arg(garmentCount);
    QStringList barcodes;
    for (const GarmentProductModel &product :
         awaitTask(controller.repository().getCachedProducts(std::nullopt)))
        for (const GarmentVariationModel &variation : product.variations)
            barcodes.append(variation.barcode.value_or(QString()));
    double bare = 0;
    double measured = 0;
    for (auto _ : state) {
        QElapsedTimer scanClock;
        scanClock.start();
        if (!awaitTask(controller.processScannedBarcode(code, false)))
            state.SkipWithError("the code was not found");
        measured += double(scanClock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        const QString wanted = code.trimmed().toLower();
        qsizetype at = -1;
        for (qsizetype i = 0; i < barcodes.size() && at < 0; ++i)
            if (barcodes[i].trimmed().toLower() == wanted)
                at = i;
        benchmark::DoNotOptimize(at);
        bare += double(clock.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["bare_ms"] = bare / double(state.iterations());
    state.counters["ratio"] = measured / bare;
}
BENCHMARK(BM_GarmentScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GarmentRebuild(benchmark::State &state) {
    GarmentController &controller = loadedController();
    QHash<qint64, GarmentProductModel> catalogue;
    for (const GarmentProductModel &product :
         awaitTask(controller.repository().getCachedProducts(std::nullopt)))
        catalogue.insert(product.id, product);
    QList<ProductModel> lines;
    for (int i = 0; i < 100; ++i) {
        ProductModel line;
        line.id = 1 + (i * 5) % garmentCount;
        line.cartQuantity = 1;
        line.cartItemId = 1000 + i;
        line.variationId = line.id * 100 + 1 + i % variationsEach;
        lines.append(line);
    }
    double bare = 0;
    double measured = 0;
    for (auto _ : state) {
        QElapsedTimer rebuildClock;
        rebuildClock.start();
        benchmark::DoNotOptimize(garment_cart_rules::rebuildFromOrder(lines, catalogue, {}));
        measured += double(rebuildClock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        QList<GarmentCartItem> plain;
        for (const ProductModel &line : std::as_const(lines)) {
            const auto product = catalogue.constFind(line.id);
            for (const GarmentVariationModel &variation : product->variations)
                if (variation.variationId == *line.variationId)
                    plain.append({*product, variation, line.cartQuantity, line.cartItemId});
        }
        benchmark::DoNotOptimize(plain);
        bare += double(clock.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["bare_ms"] = bare / double(state.iterations());
    state.counters["ratio"] = measured / bare;
}
BENCHMARK(BM_GarmentRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return runHeadlessBenchmarks(argc, argv);
}
