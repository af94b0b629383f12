// The back office's reachability, with the program's own timers and pauses against the stateful
// fake back office on loopback and a real SQLite file. BM_ReplayAfterTheBackOfficeAnswersAgain: a
// sale kept on the device while the back office was down; the time from the back office listening
// again to the replayed order's payment reaching it (median of 10; the first probe pause is 2 s).
// BM_SubmitAgainstAHungBackOffice: Submit of a synced sale while the back office's process is stopped
// (connections accepted, nothing answered): the time from the press to the sale kept on the device,
// which the bound of 15 s caps (median of 10); and, as "settled_ms", from the back office waking (it
// carries out the stale payment) to the kept order settled without a second payment, which includes
// one probe pause ("probe_pause_ms"). BM_ReachabilityCheck: what the check adds to an answered call,
// against a loopback round trip of the same call.
#include "core/database/database_helper.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_client.h"
#include "core/services/connection_restored_listener.h"
#include "core/services/connectivity_service.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "headless_bench_main.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using Json = FakeBackOffice::Json;
using testing_support::awaitTask;

const QString placePath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");

DatabaseHelper &db() {
    return DatabaseHelper::instance();
}

// A take-away sale of three lines, one with add-ons, as the capture stores it.
Json keptSale() {
    const Json lines = Json::array({
        {{"product_id", 101},
         {"quantity", 2},
         {"price", 1.5},
         {"title", "Cappuccino"},
         {"addon_ids", "11"},
         {"addon_qtys", "1"},
         {"special_request", nullptr}},
        {{"product_id", 104},
         {"quantity", 1},
         {"price", 1.25},
         {"title", "Fresh Orange Juice"},
         {"addon_ids", nullptr},
         {"addon_qtys", nullptr},
         {"special_request", nullptr}},
        {{"product_id", 107},
         {"quantity", 1},
         {"price", 0.75},
         {"title", "Croissant"},
         {"addon_ids", nullptr},
         {"addon_qtys", nullptr},
         {"special_request", "warm"}},
    });
    const Json details = {{"type", "staff"}, {"order_by", 7}, {"staff_name", "Omar"}};
    return {{"action_type", "place_order"},
            {"cart_snapshot", lines.dump()},
            {"payment_method", "cash"},
            {"order_by", "2"},
            {"discount_type", ""},
            {"discount_value", 0},
            {"order_source_payload", details.dump()},
            {"branch_id", "3"}};
}

// Runs the event loop until `done` holds, checking every few milliseconds.
template <typename Done> void runUntil(Done done) {
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int statusOfCall(FakeBackOffice &office) {
    const ApiResult result = awaitTask(ApiClient::request(APIType::get, office.url(loadCartPath)));
    return result.success() ? result.success()->statusCode : result.failure()->statusCode;
}

// The program's services over one fake back office: the connectivity service and the cart engine it
// replays through.
struct Till {
    std::unique_ptr<FakeBackOffice> office = testing_support::startFakeBackOffice();
    FakeOrderBackOffice shop{*office};
    FakeConnectivitySource network;
    ConnectivityService *service = nullptr;
    OrderController *engine = nullptr;

    Till() {
        AppStorage::preferences().clearExcept();
        awaitTask(db().clearOfflineCart());
        awaitTask(db().clearOfflineOrders());
        ConnectivitySource::setCurrent(&network);
        auto &registry = kit::Registry::instance();
        service = registry.put(new ConnectivityService, true);
        registry.implement<ConnectionRestoredListener, OrderController>();
        engine = new OrderController(std::make_unique<OrderRepositoryImpl>(db()));
        QSignalSpy startedUp(engine, &OrderController::initialLoadFinished);
        registry.put(engine);
        if (startedUp.isEmpty())
            startedUp.wait(10000);
    }
    ~Till() {
        kit::Registry::instance().reset();
        ConnectivitySource::setCurrent(nullptr);
    }
};

void BM_ReplayAfterTheBackOfficeAnswersAgain(benchmark::State &state) {
    Till till;
    OrderRepositoryImpl repository(db());
    for (auto _ : state) {
        awaitTask(repository.saveOfflineOrder(keptSale(), std::nullopt));
        till.office->stopListening();
        statusOfCall(*till.office);
        if (till.service->isOnline()) {
            state.SkipWithError("the failed call did not make the back office unreachable");
            return;
        }
        const qsizetype paymentsBefore = till.office->requests(placePath).size();
        // The worst moment within the first pause: the back office is back just after the failure.
        QElapsedTimer timer;
        till.office->listenAgain();
        timer.start();
        runUntil([&] { return till.office->requests(placePath).size() > paymentsBefore; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        runUntil([] { return awaitTask(db().getUnsentOfflineOrders()).empty(); });
    }
    state.counters["placed"] = double(till.shop.placedOrders().size());
    state.counters["repeat_payments"] = till.shop.repeatPayments();
}

ProductModel juice() {
    ProductModel made;
    made.id = 104;
    made.title = QStringLiteral("Fresh Orange Juice");
    made.price = 1.25;
    made.quantity = QStringLiteral("1000");
    made.product_qty_type = QStringLiteral("yes");
    return made;
}

void BM_SubmitAgainstAHungBackOffice(benchmark::State &state) {
    Till till;
    till.shop.setCatalogue(Json::array({{{"id", 104}, {"price", "1.250"}}}));
    OrderController &engine = *till.engine;
    OrderSourceModel takeAway;
    takeAway.id = 2;
    takeAway.name = QStringLiteral("Take Away");
    takeAway.is_active = QStringLiteral("yes");
    engine.setOrderSources({takeAway});
    std::vector<double> settled;
    for (auto _ : state) {
        state.PauseTiming();
        engine.addToCart(juice());
        runUntil([&] { return !engine.currentOrderId().isEmpty() && !engine._hasPendingCartSync(); });
        engine.setOrderType(QStringLiteral("Take Away"));
        engine.setSelectedPaymentMethod(QStringLiteral("Cash"));
        engine.setCollectedAmount(5);
        const int paymentsBefore = till.shop.repeatPayments();
        state.ResumeTiming();

        till.office->pause();
        QElapsedTimer timer;
        timer.start();
        auto submitting = engine.submitOrder(false);
        runUntil([&] { return !engine.isSubmitting(); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        awaitTask(std::move(submitting));

        QElapsedTimer waking;
        till.office->resume();
        waking.start();
        runUntil([] { return awaitTask(db().getUnsentOfflineOrders()).empty(); });
        settled.push_back(double(waking.nsecsElapsed()) / 1e6);
        if (till.shop.repeatPayments() != paymentsBefore) {
            state.SkipWithError("a kept sale was paid twice");
            return;
        }
    }
    std::sort(settled.begin(), settled.end());
    state.counters["settled_ms"] = settled.empty() ? 0 : settled[settled.size() / 2];
    state.counters["probe_pause_ms"] = double(ConnectivityService::firstProbePause.count());
    state.counters["bound_ms"] = double(OrderController::submitWaitBound.count());
    state.counters["repeat_payments"] = till.shop.repeatPayments();
}

void BM_ReachabilityCheck(benchmark::State &state) {
    Till till;
    till.office->script("GET", loadCartPath, FakeBackOffice::Reply::json(Json{{"status", 200}}));
    // The round trip of the same answered call, for scale.
    constexpr int roundTrips = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < roundTrips; ++i)
        statusOfCall(*till.office);
    const double roundTripNs = double(timer.nsecsElapsed()) / roundTrips;
    // What the client's observer does for every answered back-office call.
    const QUrl url(till.office->url(loadCartPath + QStringLiteral("?order_id=5000")));
    QElapsedTimer checking;
    checking.start();
    for (auto _ : state) {
        const bool ours = ConnectivityService::isBackOfficeAddress(url);
        if (ours)
            till.service->noteBackOfficeAnswer(true);
        benchmark::DoNotOptimize(ours);
    }
    const double checkNs =
        double(checking.nsecsElapsed()) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["round_trip_us"] = roundTripNs / 1000;
    state.counters["check_percent_of_round_trip"] = 100 * checkNs / roundTripNs;
}

// Ten single runs of a wait timed by hand: their median and their worst.
void tenTimedRuns(benchmark::internal::Benchmark *benchmark) {
    benchmark->Iterations(1)
        ->Repetitions(10)
        ->ComputeStatistics(
            "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReplayAfterTheBackOfficeAnswersAgain)->Apply(tenTimedRuns);
BENCHMARK(BM_SubmitAgainstAHungBackOffice)->Apply(tenTimedRuns);
BENCHMARK(BM_ReachabilityCheck)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char **argv) {
    return runHeadlessBenchmarks(argc, argv);
}
