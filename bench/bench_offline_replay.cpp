// The offline order replay at scale, against the stateful fake back office on loopback with both
// queues in a real SQLite file. BM_FaultyThenHealthy: 1,000 queued orders replayed 200 times while
// a third of the requests are lost or answered too late (one seed per run), then five replays in a
// child process killed at random points, then one healthy replay; it counts orders placed once,
// lost and placed twice, repeat payments, unplaced carts (those whose id the client learned, and
// those whose opening answer it never read) and the cost of the healthy replay. BM_HealthyReplay:
// the cost per order of a healthy replay of a queue of 50 and of 1,000 orders, whose ratio should
// stay near 1. BM_BackOfficeFaults: 1,000 queued orders (every 4th paid as a split captured after it
// was applied online) replayed under one kind of fault a real back office shows, or all of them
// mixed, until no order waits, then once more healthy; it counts per kind the orders placed once,
// lost, paid twice, with lines doubled, placed without their source, discount or split, carts left
// open that the client knew, and failed rows with the reason the back office gave.
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_client.h"
#include "features/order/repository/order_repository_impl.h"
#include "private_home.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_order_back_office.h"
#include "support/memory_token_vault.h"
#include "support/offline_replay_child.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>

namespace {

using namespace std::chrono_literals;
using Json = FakeBackOffice::Json;
using Fault = FakeOrderBackOffice::Fault;
using testing_support::awaitTask;

DatabaseHelper &db() {
    return DatabaseHelper::instance();
}

// Order n sells products n*100+1 ... n*100+k, so a cart tells whose order it holds.
Json queuedOrder(int n) {
    Json lines = Json::array();
    for (int k = 1; k <= 1 + n % 3; ++k)
        lines.push_back({{"product_id", n * 100 + k},
                         {"quantity", k},
                         {"price", 1.5},
                         {"title", "Item"},
                         {"addon_ids", nullptr},
                         {"addon_qtys", nullptr},
                         {"special_request", nullptr}});
    Json row = {{"action_type", "place_order"},
                {"cart_snapshot", lines.dump()},
                {"payment_method", "cash"},
                {"order_by", n % 2 ? "8" : "6"},
                {"discount_type", n % 5 == 0 ? "percentage" : ""},
                {"discount_value", n % 5 == 0 ? 10 : 0},
                {"order_source_payload", nullptr},
                {"branch_id", "3"}};
    if (n % 7 == 0)
        row["order_source_payload"] = Json{
            {"type", "delivery"},
            {"order_by", 8},
            {"delivery_address", "Street " + std::to_string(n)},
            {"delivery_amount", "1.000"}}.dump();
    return row;
}

bool isSplit(int n) {
    return n % 4 == 0;
}

std::size_t pendingOrders() {
    return awaitTask(db().getPendingOfflineOrders()).size();
}

// One queue, one fake back office and one repository, from empty.
struct Rig {
    std::unique_ptr<FakeBackOffice> office = testing_support::startFakeBackOffice();
    FakeOrderBackOffice shop{*office};
    std::unique_ptr<OrderRepositoryImpl> repository;

    explicit Rig(int orderCount) {
        AppStorage::preferences().clearExcept();
        awaitTask(db().clearOfflineCart());
        awaitTask(db().clearOfflineOrders());
        for (const QString &cart : awaitTask(db().getAbandonedCarts()))
            awaitTask(db().forgetAbandonedCart(cart));
        repository = std::make_unique<OrderRepositoryImpl>(db());
        repository->setReplayPause([](int) -> QCoro::Task<void> { co_return; });
        for (int n = 1; n <= orderCount; ++n)
            awaitTask(repository->saveOfflineOrder(queuedOrder(n), std::nullopt));
    }

    // The open carts the client learned of: it named them in a request, or still keeps them among the
    // carts it is to delete.
    std::set<qint64> unplacedCartsKnown() const {
        std::set<qint64> known;
        for (qint64 id : shop.knownUnplacedCarts())
            known.insert(id);
        const std::vector<qint64> unplaced = shop.unplacedCarts();
        for (const QString &noted : awaitTask(db().getAbandonedCarts()))
            if (std::find(unplaced.begin(), unplaced.end(), noted.toLongLong()) != unplaced.end())
                known.insert(noted.toLongLong());
        return known;
    }

    // One healthy replay: its milliseconds and requests per order it found pending.
    std::pair<double, double> healthyReplay(benchmark::State &state) {
        shop.setFaultPlan({});
        ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
        const double orders = double(std::max<std::size_t>(pendingOrders(), 1));
        const auto requestsBefore = office->requests().size();
        QElapsedTimer timer;
        state.ResumeTiming();
        timer.start();
        awaitTask(repository->syncOfflineOrders());
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        return {elapsed / orders, double(office->requests().size() - requestsBefore) / orders};
    }
};

void BM_HealthyReplay(benchmark::State &state) {
    const int orderCount = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Rig rig(orderCount);
        const auto [msPerOrder, requestsPerOrder] = rig.healthyReplay(state);
        state.counters["ms_per_order"] = msPerOrder;
        state.counters["requests_per_order"] = requestsPerOrder;
        state.counters["placed"] = double(rig.shop.placedOrders().size());
        state.ResumeTiming();
    }
}

void BM_FaultyThenHealthy(benchmark::State &state) {
    constexpr int orderCount = 1000;
    constexpr int faultyReplays = 200;
    const auto seed = std::uint32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Rig rig(orderCount);
        std::mt19937 random(seed);
        bool faulty = true;
        // A late answer comes after the client gave up.
        ApiClient::setDefaultTimeout(150ms);
        rig.shop.setLateAnswerDelay(500);
        testing_support::OfflineReplayChild child(150ms);
        int requestsUntilKill = 0;
        rig.shop.setFaultPlan([&](const FakeBackOffice::Request &) {
            if (requestsUntilKill > 0 && --requestsUntilKill == 0) {
                // Half the kills before the request is carried out, half a moment after.
                if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
                    child.kill();
                    return Fault::lostRequest;
                }
                QTimer::singleShot(std::uniform_int_distribution<int>(0, 3)(random),
                                   [&child] { child.kill(); });
                return Fault::none;
            }
            if (!faulty)
                return Fault::none;
            const int roll = std::uniform_int_distribution<int>(0, 5)(random);
            if (roll > 1)
                return Fault::none;
            return roll == 0 ? Fault::lostRequest : Fault::lateAnswer;
        });
        for (int run = 0; run < faultyReplays; ++run)
            awaitTask(rig.repository->syncOfflineOrders());
        for (int kill = 0; kill < 5 && pendingOrders() > 0; ++kill) {
            requestsUntilKill = std::uniform_int_distribution<int>(1, 40)(random);
            child.start();
            child.waitUntilEnded();
        }
        faulty = false;
        requestsUntilKill = 0;
        const auto [msPerOrder, requestsPerOrder] = rig.healthyReplay(state);

        std::map<qint64, int> placements;
        for (qint64 id : rig.shop.placedOrders())
            ++placements[rig.shop.carts().at(id).lines.front().productId / 100];
        int placedOnce = 0;
        int duplicated = 0;
        for (const auto &[order, times] : placements) {
            placedOnce += times == 1;
            duplicated += times > 1;
        }
        const std::vector<qint64> unplaced = rig.shop.unplacedCarts();
        const std::set<qint64> known = rig.unplacedCartsKnown();
        state.counters["placed_once"] = placedOnce;
        state.counters["lost"] = double(orderCount - int(placements.size()));
        state.counters["duplicated"] = duplicated;
        state.counters["repeat_payments"] = rig.shop.repeatPayments();
        state.counters["unplaced_known"] = double(known.size());
        state.counters["unplaced_never_learned"] = double(unplaced.size() - known.size());
        state.counters["healthy_ms_per_order"] = msPerOrder;
        state.counters["healthy_requests_per_order"] = requestsPerOrder;
        state.ResumeTiming();
    }
}

// One replay's wall time swings with the disk's syncs and the machine's load, so each size is
// replayed five times and the medians are compared; the CPU column counts every thread of the
// process (the database worker's and the network's too).
// The kinds of BM_BackOfficeFaults, in the order of its first argument.
enum class FaultKind { closedAfterWork, unavailableBefore, badGatewayAfter, refused, tooManyRequests, mixed };

const char *kindName(FaultKind kind) {
    switch (kind) {
    case FaultKind::closedAfterWork:
        return "closed after carrying out";
    case FaultKind::unavailableBefore:
        return "503 before carrying out";
    case FaultKind::badGatewayAfter:
        return "502 after carrying out";
    case FaultKind::refused:
        return "422 on order_by";
    case FaultKind::tooManyRequests:
        return "429";
    case FaultKind::mixed:
        return "all mixed";
    }
    return "";
}

// The offline order whose request this is: the first add names its product, every other request
// the cart of that order.
int orderOf(const FakeOrderBackOffice &shop, const FakeBackOffice::Request &request) {
    const Json body =
        request.method == "GET"
            ? Json{{"order_id", request.query.queryItemValue(QStringLiteral("order_id")).toStdString()}}
            : request.json().value_or(Json::object());
    const std::string orderId =
        body.value("order_id", Json()).is_string() ? body["order_id"].get<std::string>() : std::string();
    if (orderId.empty())
        return int(body.value("product_id", qint64(0)) / 100);
    const auto cart = shop.carts().find(QString::fromStdString(orderId).toLongLong());
    if (cart == shop.carts().end() || cart->second.lines.empty())
        return 0;
    return int(cart->second.lines.front().productId / 100);
}

void BM_BackOfficeFaults(benchmark::State &state) {
    constexpr int orderCount = 1000;
    const auto kind = FaultKind(state.range(0));
    const auto seed = std::uint32_t(state.range(1));
    state.SetLabel(kindName(kind));
    for (auto _ : state) {
        state.PauseTiming();
        Rig rig(0);
        Json catalogue = Json::array();
        for (int n = 1; n <= orderCount; ++n)
            for (int k = 1; k <= 3; ++k)
                catalogue.push_back({{"id", n * 100 + k}, {"title", "Item"}, {"price", "1.500"}});
        rig.shop.setCatalogue(catalogue);
        // A split order's cart was open online when the split went on it and the network went down.
        for (int n = 1; n <= orderCount; ++n) {
            Json row = queuedOrder(n);
            if (isSplit(n)) {
                const auto opened = awaitTask(
                    rig.repository->addToCart(std::nullopt, std::nullopt, n * 100 + 1, 1, std::nullopt));
                Json details = row["order_source_payload"].is_null()
                                   ? Json::object()
                                   : Json::parse(row["order_source_payload"].get<std::string>());
                details["split_payments"] = Json::array(
                    {{{"method", "Cash"}, {"amount", 1.0}}, {{"method", "Card"}, {"amount", 2.0}}});
                details["online_order_id"] = opened.result.value_or(QString()).toStdString();
                row["order_source_payload"] = details.dump();
                row["payment_method"] = "split payment";
            }
            awaitTask(rig.repository->saveOfflineOrder(row, std::nullopt));
        }

        std::mt19937 random(seed);
        const auto oneIn = [&random](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random) == 0;
        };
        // The orders whose order source the back office refuses, every time it is sent.
        std::set<int> refusedOrders;
        for (int n = 1; n <= orderCount; ++n)
            if ((kind == FaultKind::refused || kind == FaultKind::mixed) && oneIn(12))
                refusedOrders.insert(n);
        bool faulty = true;
        rig.shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            if (!faulty)
                return Fault::none;
            if (request.path.endsWith(QLatin1String("/order_by")) &&
                refusedOrders.contains(orderOf(rig.shop, request)))
                return Fault::unprocessable;
            if (kind == FaultKind::refused || !oneIn(12))
                return Fault::none;
            switch (kind) {
            case FaultKind::closedAfterWork:
                return Fault::closedAfterWork;
            case FaultKind::unavailableBefore:
                return Fault::serverErrorBefore;
            case FaultKind::badGatewayAfter:
                return Fault::serverErrorAfter;
            case FaultKind::tooManyRequests:
                return Fault::tooManyRequests;
            default:
                return std::array{Fault::closedAfterWork, Fault::serverErrorBefore, Fault::serverErrorAfter,
                                  Fault::tooManyRequests}[std::uniform_int_distribution<int>(0, 3)(random)];
            }
        });
        ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
        int runs = 0;
        state.ResumeTiming();
        // Each try-again answer ends a run; the network's next return starts the next one.
        for (; runs < 20000 && pendingOrders() > 0; ++runs)
            awaitTask(rig.repository->syncOfflineOrders());
        faulty = false;
        awaitTask(rig.repository->syncOfflineOrders());
        state.PauseTiming();

        std::map<int, std::vector<qint64>> placedCarts;
        for (qint64 id : rig.shop.placedOrders())
            placedCarts[int(rig.shop.carts().at(id).lines.front().productId / 100)].push_back(id);
        int placedOnce = 0;
        int paidTwice = 0;
        int linesDoubled = 0;
        int withoutSource = 0;
        int withoutDiscount = 0;
        int withoutSplit = 0;
        for (const auto &[order, carts] : placedCarts) {
            int payments = 0;
            for (qint64 id : carts)
                payments += rig.shop.carts().at(id).payments;
            placedOnce += carts.size() == 1 && payments == 1;
            paidTwice += payments > 1;
            const auto &cart = rig.shop.carts().at(carts.front());
            std::set<qint64> products;
            for (const auto &line : cart.lines)
                linesDoubled += !products.insert(line.productId).second ? 1 : 0;
            withoutSource += !cart.orderBy;
            withoutDiscount += order % 5 == 0 && !cart.discount;
            withoutSplit += isSplit(order) && cart.splits.empty();
        }
        int failedRows = 0;
        int failedWithReason = 0;
        std::set<int> failedOrders;
        for (const SqlRow &row : awaitTask(db().getUnsentOfflineOrders())) {
            if (row.value("status", std::string()) != "failed")
                continue;
            ++failedRows;
            const Json reason = row.value("failure_reason", Json());
            failedWithReason += reason.is_string() &&
                                reason.get<std::string>().find(
                                    FakeOrderBackOffice::refusalMessage().toStdString()) != std::string::npos;
            failedOrders.insert(int(
                Json::parse(row["cart_snapshot"].get<std::string>())[0]["product_id"].get<qint64>() / 100));
        }
        int lost = 0;
        for (int n = 1; n <= orderCount; ++n)
            lost += !placedCarts.contains(n) && !failedOrders.contains(n);
        const std::set<qint64> known = rig.unplacedCartsKnown();
        state.counters["placed_once"] = placedOnce;
        state.counters["lost"] = lost;
        state.counters["paid_twice"] = paidTwice;
        state.counters["lines_doubled"] = linesDoubled;
        state.counters["no_source"] = withoutSource;
        state.counters["no_discount"] = withoutDiscount;
        state.counters["no_split"] = withoutSplit;
        state.counters["open_carts_known"] = double(known.size());
        state.counters["failed_rows"] = failedRows;
        state.counters["failed_with_reason"] = failedWithReason;
        state.counters["refusals_injected"] = double(refusedOrders.size());
        state.counters["runs"] = runs;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_HealthyReplay)
    ->Arg(50)
    ->Arg(1000)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaultyThenHealthy)
    ->Arg(20240611)
    ->Arg(20240612)
    ->Arg(20240613)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK(BM_BackOfficeFaults)
    ->ArgsProduct({{int(FaultKind::closedAfterWork), int(FaultKind::unavailableBefore),
                    int(FaultKind::badGatewayAfter), int(FaultKind::refused), int(FaultKind::tooManyRequests),
                    int(FaultKind::mixed)},
                   {20240611, 20240612, 20240613}})
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (testing_support::isOfflineReplayChild(argc, argv))
        return testing_support::runOfflineReplayChild(argc, argv);
    // A private home, so the benchmark never touches a real till's database or session; the
    // replay children share it.
    QTemporaryDir home;
    usePrivateHome(home);
    QCoreApplication application(argc, argv);
    TokenVault::install(std::make_unique<testing_support::MemoryTokenVault>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
