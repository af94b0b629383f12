// The start-up catalogue download end to end: 20,000 products served by the fake back office (on its
// own thread, as a remote server would be) in pages of 20 as the back office pages them, fetched,
// parsed, written to the local table, pruned and shown in the grid's list model. Reported beside the
// bare work on the same rows (nlohmann::json::parse of every page and a bare sqlite3 insert of the
// rows, one transaction per page) as ratio_to_bare, with the longest the UI thread went without
// turning its event loop during the download (longest_block_ms, goal 16 ms). BM_LocalSearchKeystroke:
// one keystroke's search of the local table of 20,000 rows (goal 5 ms), answered as product records.
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/connectivity_service.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using testing_support::awaitTask;
using Json = FakeBackOffice::Json;

constexpr int productCount = 20000;

// The fake back office on a thread of its own, so its serving does not count as the client's work.
struct RemoteBackOffice {
    QThread thread;
    std::unique_ptr<FakeBackOffice> office;
    std::unique_ptr<FakeCatalogueBackOffice> catalogue;

    RemoteBackOffice() {
        thread.start();
        QObject context;
        context.moveToThread(&thread);
        QMetaObject::invokeMethod(
            &context,
            [this] {
                office = std::make_unique<FakeBackOffice>();
                catalogue = std::make_unique<FakeCatalogueBackOffice>(*office);
                catalogue->setProducts(1, productCount);
            },
            Qt::BlockingQueuedConnection);
        qputenv("VALDRIN_BACKOFFICE_URL", office->baseUrl().toUtf8());
    }
    ~RemoteBackOffice() {
        QObject context;
        context.moveToThread(&thread);
        QMetaObject::invokeMethod(
            &context,
            [this] {
                catalogue.reset();
                office.reset();
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

RemoteBackOffice &backOffice() {
    static RemoteBackOffice remote;
    return remote;
}

// The page bodies exactly as the fake serves them.
std::vector<std::string> pageBodies() {
    std::vector<std::string> bodies;
    const auto &products = backOffice().catalogue->products;
    for (size_t first = 0; first < products.size(); first += FakeCatalogueBackOffice::perPage) {
        Json items = Json::array();
        for (size_t i = first; i < products.size() && i < first + FakeCatalogueBackOffice::perPage; ++i)
            items.push_back(products[i]);
        bodies.push_back(Json{{"status", 200}, {"products", items}, {"pagination", Json::object()}}.dump());
    }
    return bodies;
}

// The longest stretch the event loop of this thread went without running a 1 ms timer.
class BlockWatch {
public:
    BlockWatch() {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

double bareParseAndInsertMs(const std::vector<std::string> &bodies) {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open((dir.path() + QStringLiteral("/bare.db")).toUtf8().constData(), &db);
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt *insert = nullptr;
    for (const std::string &body : bodies) {
        const Json page = Json::parse(body);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Json &product : page["products"]) {
            const SqlRow row = ProductModel::fromJson(product).toMap();
            if (!insert) {
                std::string columns;
                std::string marks;
                for (auto it = row.begin(); it != row.end(); ++it) {
                    columns += (columns.empty() ? "" : ",") + it.key();
                    marks += marks.empty() ? "?" : ",?";
                }
                sqlite3_exec(db, ("CREATE TABLE products (" + columns + ", PRIMARY KEY(id))").c_str(),
                             nullptr, nullptr, nullptr);
                sqlite3_prepare_v2(db, ("INSERT OR REPLACE INTO products VALUES (" + marks + ")").c_str(), -1,
                                   &insert, nullptr);
            }
            int column = 1;
            for (auto it = row.begin(); it != row.end(); ++it, ++column) {
                if (it->is_number_integer())
                    sqlite3_bind_int64(insert, column, it->get<std::int64_t>());
                else if (it->is_number())
                    sqlite3_bind_double(insert, column, it->get<double>());
                else if (it->is_string())
                    sqlite3_bind_text(insert, column, it->get_ref<const std::string &>().c_str(), -1,
                                      SQLITE_TRANSIENT);
                else
                    sqlite3_bind_null(insert, column);
            }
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

void BM_CatalogueDownload(benchmark::State &state) {
    backOffice();
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
    const double bare = bareParseAndInsertMs(pageBodies());
    double longestBlock = 0;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        awaitTask(DatabaseHelper::instance().deleteAllProducts());
        kit::Registry::instance().reset();
        auto engine = std::make_unique<OrderController>();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        BlockWatch watch;
        awaitTask(engine->syncAllProductsFromApi());
        awaitTask(engine->loadProducts(true));
        total += double(clock.nsecsElapsed()) / 1e6;
        longestBlock = std::max(longestBlock, watch.longestMs());
        ++runs;
        if (engine->products()->size() != productCount)
            state.SkipWithError("the grid does not show the whole catalogue");
    }
    const double endToEnd = total / runs;
    state.counters["end_to_end_ms"] = endToEnd;
    state.counters["bare_ms"] = bare;
    state.counters["ratio_to_bare"] = endToEnd / bare;
    state.counters["longest_block_ms"] = longestBlock;
}
BENCHMARK(BM_CatalogueDownload)->Iterations(3)->Unit(benchmark::kMillisecond);

// The search text as typed: the search bar's shortest ("123", 3 characters, 140 matches) and the
// widest one a top-bar keystroke can start ("7", a third of the catalogue).
void BM_LocalSearchKeystroke(benchmark::State &state, const QString &text) {
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
    awaitTask(DatabaseHelper::instance().deleteAllProducts());
    SqlRows rows;
    for (qint64 id = 1; id <= productCount; ++id)
        rows.push_back(ProductModel::fromJson(FakeCatalogueBackOffice::product(id)).toMap());
    awaitTask(DatabaseHelper::instance().insertProducts(std::move(rows)));
    OrderRepositoryImpl repository(DatabaseHelper::instance());
    qsizetype found = 0;
    for (auto _ : state)
        found = awaitTask(repository.searchCachedProducts(text)).size();
    state.counters["matches"] = double(found);
}
BENCHMARK_CAPTURE(BM_LocalSearchKeystroke, three_characters, QStringLiteral("123"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LocalSearchKeystroke, one_character, QStringLiteral("7"))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // A private home, so the benchmark never touches a real till's database or session.
    QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8());
    QCoreApplication application(argc, argv);
    TokenVault::install(std::make_unique<testing_support::MemoryTokenVault>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
