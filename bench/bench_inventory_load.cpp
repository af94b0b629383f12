// The inventory's full load end to end: 20,000 products shaped as the back office sends them (about
// 40 fields, add-ons, pictures) in one "productAjax" reply, 300 categories and 500 add-ons, served by
// the fake back office on its own thread (as a remote server would be), fetched side by side, read,
// written to the local products table and the add-on cache, and shown in the three list models.
// Reported beside the sum of its floors, measured before each load in the same run: the same three
// requests at once with a bare Qt client, plus a bare nlohmann parse of the three replies and a sqlite3
// insert of the products and add-ons with the program's SQLite settings (WAL, synchronous NORMAL, one
// transaction each); goal ratio 1.3 (the median of each load over the floors just before it) and 1 s.
// CPU counts every thread of the client (the process less the fake's thread). longest_block_ms: the
// longest the UI thread went without turning its event loop, in its own CPU time (goal 16 ms);
// longest_wall_gap_ms the same in wall time, which a loaded machine stretches.
#include "bare_round_trips.h"
#include "bare_sqlite.h"
#include "block_watch.h"
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/services/connectivity_service.h"
#include "features/inventory/controller/inventory_controller.h"
#include "headless_bench_main.h"
#include "kit/registry.h"
#include "medians.h"
#include "remote_back_office.h"
#include "support/await_task.h"
#include "support/fake_catalogue_back_office.h"
#include "support/fake_connectivity_source.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using testing_support::awaitTask;
using Json = FakeBackOffice::Json;

constexpr int productCount = 20000;
constexpr int categoryCount = 300;
constexpr int addonCount = 500;
const char *const endpoints[] = {"productAjax", "categoryAjax", "addons"};

Json categoryOf(int id) {
    return Json{{"id", id},
                {"name", "Category " + std::to_string(id)},
                {"name_ar", "فئة " + std::to_string(id)},
                {"image", "uploads/c" + std::to_string(id) + ".png"},
                {"thumb", "uploads/c" + std::to_string(id) + "_t.png"},
                {"is_active", "yes"},
                {"priority", id % 20},
                {"seo", "category-" + std::to_string(id)},
                {"created_date", "2024-01-01 10:00:00"},
                {"modified_date", "2024-02-01 10:00:00"}};
}

Json addonOf(int id) {
    return Json{{"addons_id", id},
                {"addons_name", "Extra " + std::to_string(id)},
                {"addons_name_ar", "إضافة " + std::to_string(id)},
                {"addons_description", "A little more"},
                {"addons_description_ar", "قليل أكثر"},
                {"addons_amount", "0.250"},
                {"addons_min", 0},
                {"addons_max", 2},
                {"addon_group_id", 1 + id % 10},
                {"status", id % 7 == 0 ? 0 : 1}};
}

QString endpointPath(const char *endpoint) {
    return QStringLiteral("/pos/api/mobile/") + QLatin1String(endpoint);
}

RemoteBackOffice &backOffice() {
    static RemoteBackOffice remote([](RemoteBackOffice &served) {
        Json products = Json::array();
        for (qint64 id = 1; id <= productCount; ++id)
            products.push_back(FakeCatalogueBackOffice::fullProduct(id));
        Json categories = Json::array();
        for (int id = 1; id <= categoryCount; ++id)
            categories.push_back(categoryOf(id));
        Json addons = Json::array();
        for (int id = 1; id <= addonCount; ++id)
            addons.push_back(addonOf(id));
        served.office->script("GET", endpointPath("productAjax"),
                              FakeBackOffice::Reply::json(Json{{"products", products}}));
        served.office->script("GET", endpointPath("categoryAjax"),
                              FakeBackOffice::Reply::json(Json{{"status", 200}, {"categories", categories}}));
        served.office->script("GET", endpointPath("addons"),
                              FakeBackOffice::Reply::json(Json{{"data", addons}}));
    });
    return remote;
}

// The first floor: the three requests at once with a bare Qt client, nothing read.
RoundTrips bareRoundTrips() {
    QNetworkAccessManager manager;
    RoundTrips trips;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (const char *endpoint : endpoints)
        replies.emplace_back(
            manager.get(QNetworkRequest(QUrl(backOffice().office->url(endpointPath(endpoint))))));
    for (const auto &reply : replies) {
        trips.bodies.push_back(bodyWhenFinished(*reply));
    }
    trips.wallMs = double(clock.nsecsElapsed()) / 1e6;
    return trips;
}

// Inserts every object of `list` with the fields of its first element, in one transaction.
void insertAll(sqlite3 *db, const std::string &table, const Json &list) {
    if (list.empty())
        return;
    const BareColumns columns = columnsOf(list.front());
    sqlite3_exec(db, ("CREATE TABLE " + table + " (" + columns.names + ")").c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO " + table + " VALUES (" + columns.marks + ")").c_str(), -1, &insert,
                       nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Json &element : list) {
        bindRow(insert, columns.fields, element);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
}

// The second floor: the three replies parsed by nlohmann, the products and add-ons inserted by
// sqlite3 with the program's settings.
double bareParseAndInsertMs(const std::vector<QByteArray> &bodies) {
    QTemporaryDir dir;
    sqlite3 *db = openBareDatabase(dir);
    QElapsedTimer clock;
    clock.start();
    std::vector<Json> parsed;
    for (const QByteArray &body : bodies)
        parsed.push_back(Json::parse(body.constData(), body.constData() + body.size()));
    insertAll(db, "products", parsed[0]["products"]);
    benchmark::DoNotOptimize(parsed[1]["categories"].size());
    insertAll(db, "addons", parsed[2]["data"]);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return elapsed;
}

void BM_InventoryFullLoad(benchmark::State &state) {
    backOffice();
    // As a till runs: the request and reply lines are off.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    static FakeConnectivitySource online;
    online.answer(ConnectivityResult{ConnectionKind::wifi});
    ConnectivitySource::setCurrent(&online);
    std::vector<double> tripWalls;
    std::vector<double> parseInsertWalls;
    std::vector<double> ratios;
    std::vector<double> walls;
    double cpu = 0;
    double longestBlock = 0;
    double longestWallGap = 0;
    double decodeMs = 0;
    double replyMb = 0;
    for (auto _ : state) {
        // The floors just before each load, so a shared machine's load weighs on both alike.
        state.PauseTiming();
        const RoundTrips trips = bareRoundTrips();
        tripWalls.push_back(trips.wallMs);
        parseInsertWalls.push_back(bareParseAndInsertMs(trips.bodies));
        // What turning the product reply into text costs the thread that does it, in one piece.
        QElapsedTimer decoding;
        decoding.start();
        benchmark::DoNotOptimize(QString::fromUtf8(trips.bodies[0]).size());
        decodeMs = std::max(decodeMs, double(decoding.nsecsElapsed()) / 1e6);
        replyMb = double(trips.bodies[0].size()) / 1e6;
        state.ResumeTiming();
        awaitTask(DatabaseHelper::instance().deleteAllProducts());
        kit::Registry::instance().reset();
        kit::Registry::instance().put(new ConnectivityService, true);
        auto controller = std::make_unique<InventoryController>();
        const ClientMeter meter(backOffice());
        auto watch = std::make_unique<BlockWatch>();
        awaitTask(controller->loadAllInventoryData());
        const double wall = meter.wallMs();
        cpu += meter.clientCpuMs();
        longestBlock = std::max(longestBlock, watch->longestMs());
        longestWallGap = std::max(longestWallGap, watch->longestWallMs());
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
        ratios.push_back(wall / (tripWalls.back() + parseInsertWalls.back()));
        if (controller->productIds().size() != productCount ||
            controller->categories()->size() != categoryCount || controller->addons()->size() != addonCount)
            state.SkipWithError("the lists do not hold the whole load");
    }
    const double endToEnd = median(walls);
    state.counters["end_to_end_ms"] = endToEnd;
    state.counters["client_cpu_ms"] = cpu / double(walls.size());
    state.counters["floor_round_trips_ms"] = median(tripWalls);
    state.counters["floor_parse_insert_ms"] = median(parseInsertWalls);
    state.counters["ratio_to_floors"] = median(ratios);
    state.counters["goal_ratio"] = 1.3;
    state.counters["ratio_to_1s"] = endToEnd / 1000;
    state.counters["longest_block_ms"] = longestBlock;
    state.counters["longest_wall_gap_ms"] = longestWallGap;
    state.counters["products_reply_mb"] = replyMb;
    state.counters["reply_text_decode_ms"] = decodeMs;
    double load[1] = {0};
    state.counters["load_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1;
}
BENCHMARK(BM_InventoryFullLoad)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runHeadlessBenchmarks(argc, argv);
}
