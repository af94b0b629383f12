// The start-up catalogue download end to end: 20,000 products shaped as the back office sends them
// (about 40 fields, add-ons, pictures), served by the fake back office on its own thread (as a remote
// server would be) in pages of 20, fetched, read, written to the local table, pruned and shown in the
// grid's list model. Reported beside the sum of its floors, measured before each download: the same
// 1,000 round trips with a bare Qt client, plus a bare nlohmann parse and sqlite3 insert of the same
// pages with the program's SQLite settings (WAL, synchronous NORMAL, one transaction a page); goal ratio 1.3
// and 2 s. CPU counts every thread of the client (the process less the fake's thread), for the floors as
// for the download: cpu_ratio_to_floors, goal 1.5. Run on two cores with `taskset -c 0,1`. longest_block_ms:
// the longest the UI thread went without turning its event loop (goal 16 ms). BM_CatalogueMemory: the peak
// resident memory of a client process (VmHWM) 2 s after the download, beside the same process before it (goal
// 150 MB). BM_LocalSearchKeystroke: one keystroke's search of the local table of 20,000 rows to the grid's
// list model holding its first results (goal 16 ms), beside a bare sqlite3 LIKE query of the same text run
// before each search; "after_the_pause" lets the search pause pass in real time first, as a cashier's
// typing does.
#include "bare_round_trips.h"
#include "bare_sqlite.h"
#include "block_watch.h"
#include "core/database/database_helper.h"
#include "core/platform/database/db_platform_service.h"
#include "core/platform/secure/token_vault.h"
#include "core/services/connectivity_service.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/registry.h"
#include "medians.h"
#include "private_home.h"
#include "process_status.h"
#include "remote_back_office.h"
#include "support/await_task.h"
#include "support/fake_catalogue_back_office.h"
#include "support/fake_connectivity_source.h"
#include "support/memory_token_vault.h"
#include "support/virtual_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using testing_support::awaitTask;
using Json = FakeBackOffice::Json;

constexpr int productCount = 20000;
const char *const memoryChildFlag = "--catalogue-memory-child";

RemoteBackOffice &backOffice() {
    static RemoteBackOffice remote([](RemoteBackOffice &served) {
        served.catalogue = std::make_unique<FakeCatalogueBackOffice>(*served.office);
        served.catalogue->setProducts(1, productCount, true);
    });
    return remote;
}

// The first floor: the pages one after the other with a bare Qt client, nothing read.
RoundTrips bareRoundTrips() {
    QNetworkAccessManager manager;
    RoundTrips trips;
    const int pages =
        (productCount + FakeCatalogueBackOffice::perPage - 1) / FakeCatalogueBackOffice::perPage;
    trips.bodies.reserve(size_t(pages));
    QElapsedTimer clock;
    clock.start();
    for (int page = 1; page <= pages; ++page) {
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(backOffice().cataloguePageUrl(page)))));
        trips.bodies.push_back(bodyWhenFinished(*reply));
    }
    trips.wallMs = double(clock.nsecsElapsed()) / 1e6;
    return trips;
}

// The second floor: each page parsed by nlohmann and its products' fields inserted by sqlite3 with
// the program's settings, one transaction a page.
double bareParseAndInsertMs(const std::vector<QByteArray> &bodies) {
    QTemporaryDir dir;
    sqlite3 *db = openBareDatabase(dir);
    std::vector<std::string> columns;
    sqlite3_stmt *insert = nullptr;
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &body : bodies) {
        const Json page = Json::parse(body.constData(), body.constData() + body.size());
        const Json &products = page["products"];
        if (!insert && !products.empty()) {
            const BareColumns table = columnsOf(products.front());
            columns = table.fields;
            sqlite3_exec(db, ("CREATE TABLE products (" + table.names + ", PRIMARY KEY(id))").c_str(),
                         nullptr, nullptr, nullptr);
            sqlite3_prepare_v2(db, ("INSERT OR REPLACE INTO products VALUES (" + table.marks + ")").c_str(),
                               -1, &insert, nullptr);
        }
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Json &product : products) {
            bindRow(insert, columns, product);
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

// The grid's products: the rows built and those it builds as it scrolls to them.
qsizetype listedProducts(OrderController &engine) {
    return engine.products()->size() + engine.products()->idsToCome().size();
}

void quietLogs() {
    // As a till runs: the request and reply lines are off.
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
}

void BM_CatalogueDownload(benchmark::State &state) {
    backOffice();
    quietLogs();
    // The floors are measured before each download, so a shared machine's load weighs on both alike.
    std::vector<double> tripWalls;
    std::vector<double> parseInsertWalls;
    std::vector<double> ratios;
    std::vector<double> floorCpus;
    std::vector<double> cpuRatios;
    double longestBlock = 0;
    std::vector<double> walls;
    double cpu = 0;
    double download = 0;
    double longestDownloadBlock = 0;
    double longestWallGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ClientMeter floorMeter(backOffice());
        const RoundTrips trips = bareRoundTrips();
        tripWalls.push_back(trips.wallMs);
        parseInsertWalls.push_back(bareParseAndInsertMs(trips.bodies));
        floorCpus.push_back(floorMeter.clientCpuMs());
        state.ResumeTiming();
        awaitTask(DatabaseHelper::instance().deleteAllProducts());
        kit::Registry::instance().reset();
        auto engine = std::make_unique<OrderController>();
        const ClientMeter meter(backOffice());
        auto watch = std::make_unique<BlockWatch>();
        awaitTask(engine->syncAllProductsFromApi());
        download += meter.wallMs();
        longestDownloadBlock = std::max(longestDownloadBlock, watch->longestMs());
        longestWallGap = std::max(longestWallGap, watch->longestWallMs());
        watch = std::make_unique<BlockWatch>();
        awaitTask(engine->loadProducts(true));
        const double wall = meter.wallMs();
        const double clientCpu = meter.clientCpuMs();
        cpu += clientCpu;
        cpuRatios.push_back(clientCpu / floorCpus.back());
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
        ratios.push_back(wall / (tripWalls.back() + parseInsertWalls.back()));
        longestBlock = std::max({longestBlock, longestDownloadBlock, watch->longestMs()});
        longestWallGap = std::max(longestWallGap, watch->longestWallMs());
        if (listedProducts(*engine) != productCount)
            state.SkipWithError("the grid does not show the whole catalogue");
    }
    const double endToEnd = median(walls);
    state.counters["end_to_end_ms"] = endToEnd;
    state.counters["client_cpu_ms"] = cpu / double(walls.size());
    state.counters["of_which_download_ms"] = download / double(walls.size());
    state.counters["floor_round_trips_ms"] = median(tripWalls);
    state.counters["floor_parse_insert_ms"] = median(parseInsertWalls);
    // The median of each download over the floors measured just before it, in wall time and in CPU.
    state.counters["ratio_to_floors"] = median(ratios);
    state.counters["goal_ratio"] = 1.3;
    state.counters["floor_cpu_ms"] = median(floorCpus);
    state.counters["cpu_ratio_to_floors"] = median(cpuRatios);
    state.counters["goal_cpu_ratio"] = 1.5;
    double load[1] = {0};
    state.counters["load_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1;
    state.counters["ratio_to_2s"] = endToEnd / 2000;
    state.counters["longest_block_ms"] = longestBlock;
    state.counters["of_which_in_download_ms"] = longestDownloadBlock;
    state.counters["longest_wall_gap_ms"] = longestWallGap;
}
BENCHMARK(BM_CatalogueDownload)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The client of BM_CatalogueMemory, in a process of its own so its peak is the download's alone:
// prints its peak before the download, its peak 2 s after it, and the products shown.
int memoryChild() {
    quietLogs();
    const long before = statusKb("VmHWM:");
    kit::Registry::instance().reset();
    auto engine = std::make_unique<OrderController>();
    awaitTask(engine->syncAllProductsFromApi());
    awaitTask(engine->loadProducts(true));
    QEventLoop settle;
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
    std::printf("%ld %ld %d\n", before, statusKb("VmHWM:"), int(listedProducts(*engine)));
    return 0;
}

void BM_CatalogueMemory(benchmark::State &state) {
    backOffice();
    QTemporaryDir home;
    const QProcessEnvironment environment = privateHomeEnvironment(home);
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(memoryChildFlag)});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            state.SkipWithError("the client process failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        const double beforeMb = figures.value(0).toDouble() / 1024;
        const double peakMb = figures.value(1).toDouble() / 1024;
        if (figures.value(2).toInt() != productCount)
            state.SkipWithError("the grid does not show the whole catalogue");
        state.counters["peak_mb"] = peakMb;
        state.counters["before_download_mb"] = beforeMb;
        state.counters["ratio_to_before"] = beforeMb > 0 ? peakMb / beforeMb : 0;
        state.counters["kb_per_product"] = (peakMb - beforeMb) * 1024 / productCount;
        state.counters["ratio_to_150mb"] = peakMb / 150;
    }
}
BENCHMARK(BM_CatalogueMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The bare floor of a search: the same LIKE query by sqlite3 on the program's file, every row stepped
// through and its columns read, nothing built.
class BareSearch {
public:
    explicit BareSearch(const QString &text)
        : m_pattern((QLatin1Char('%') + text + QLatin1Char('%')).toUtf8()) {
        sqlite3_open_v2(DbPlatformService::databasePath().toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_prepare_v2(m_db,
                           "SELECT * FROM products WHERE title LIKE ?1 OR title_ar LIKE ?1 ORDER BY "
                           "created_date DESC",
                           -1, &m_query, nullptr);
    }
    ~BareSearch() {
        sqlite3_finalize(m_query);
        sqlite3_close(m_db);
    }
    BareSearch(const BareSearch &) = delete;
    BareSearch &operator=(const BareSearch &) = delete;

    double runMs() {
        QElapsedTimer clock;
        clock.start();
        sqlite3_bind_text(m_query, 1, m_pattern.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(m_query) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(m_query); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(m_query, c));
        }
        sqlite3_reset(m_query);
        return double(clock.nsecsElapsed()) / 1e6;
    }

private:
    QByteArray m_pattern;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_query = nullptr;
};

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A search of the local table as the offline order screen runs it, from the end of the search pause
// to the grid's list model holding the first results (the rows a screen shows; the grid asks for the
// rest as it scrolls), beside the bare LIKE query of the same text, run just before each search. The
// texts: the search bar's shortest ("123", 140 matches), the widest one a top-bar keystroke can start
// ("7", a third of the catalogue), and three characters every product holds, in English ("duc") and
// Arabic ("منت"). Goal: 16 ms, a frame.
void BM_LocalSearchKeystroke(benchmark::State &state, const QString &text, bool afterThePause) {
    quietLogs();
    // Time stands still: the search pause never runs a search of its own between the measured ones.
    VirtualClock clock;
    static FakeConnectivitySource offline;
    offline.answer(ConnectivityResult{ConnectionKind::none});
    ConnectivitySource::setCurrent(&offline);
    kit::Registry::instance().reset();
    awaitTask(DatabaseHelper::instance().deleteAllProducts());
    SqlRows rows;
    for (qint64 id = 1; id <= productCount; ++id)
        rows.push_back(ProductModel::fromJson(FakeCatalogueBackOffice::fullProduct(id)).toMap());
    awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
    kit::Registry::instance().put(new ConnectivityService, true);
    awaitTask(ConnectivityService::isConnected());
    auto engine = std::make_unique<OrderController>();
    awaitTask(engine->loadProducts(true));
    BareSearch bare(text);
    std::vector<double> times;
    std::vector<double> bareTimes;
    double cpu = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        // Between keystrokes the grid shows the whole catalogue again.
        engine->searchProducts(QString());
        awaitTask(engine->loadProducts(true));
        // A search runs after the search pause, by which time the pool has freed what the catalogue's
        // load let go of.
        QThreadPool::globalInstance()->waitForDone();
        bareTimes.push_back(bare.runMs());
        engine->searchProducts(text);
        if (afterThePause) {
            QEventLoop pause;
            QTimer::singleShot(OrderController::searchDebounce, &pause, &QEventLoop::quit);
            pause.exec();
        }
        QElapsedTimer watch;
        watch.start();
        const double cpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        awaitTask(engine->_performSearch());
        const double wall = double(watch.nsecsElapsed()) / 1e6;
        cpu += cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        state.SetIterationTime(wall / 1000);
        times.push_back(wall);
        found = engine->products()->size() + engine->products()->idsToCome().size();
    }
    const double median = medianOf(times);
    const double bareMedian = medianOf(bareTimes);
    state.counters["wall_ms"] = median;
    state.counters["cpu_ms"] = cpu / double(times.size());
    state.counters["bare_query_ms"] = bareMedian;
    state.counters["ratio_to_bare"] = median / bareMedian;
    state.counters["ratio_to_16ms"] = median / 16;
    state.counters["matches"] = double(found);
    state.counters["rows_built"] = double(engine->products()->size());
    state.counters["load_1min"] = loadAverage();
    engine.reset();
    kit::Registry::instance().remove<ConnectivityService>(true);
    ConnectivitySource::setCurrent(nullptr);
}
BENCHMARK_CAPTURE(BM_LocalSearchKeystroke, three_characters, QStringLiteral("123"), false)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LocalSearchKeystroke, three_characters_after_the_pause, QStringLiteral("123"), true)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LocalSearchKeystroke, one_character, QStringLiteral("7"), false)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LocalSearchKeystroke, every_product_english, QStringLiteral("duc"), true)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LocalSearchKeystroke, every_product_arabic, QStringLiteral("منت"), true)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    const bool child = argc > 1 && qstrcmp(argv[1], memoryChildFlag) == 0;
    // A private home, so the benchmark never touches a real till's database or session (the memory
    // child is given one by its parent).
    QTemporaryDir home;
    if (!child)
        usePrivateHome(home);
    QCoreApplication application(argc, argv);
    TokenVault::install(std::make_unique<testing_support::MemoryTokenVault>());
    if (child)
        return memoryChild();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
