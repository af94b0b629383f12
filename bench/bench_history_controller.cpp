// A 1,000-order page of the completed list from the moment its body has arrived: read into records,
// passed through the order-type filter and placed in the controller's list models (goal: at most
// 100 ms, shown with its ratio to a bare ordered_json parse of the same text), and the replacement of
// the cached first page in the local database file (goal: at most 50 ms).
#include "core/database/database_helper.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "features/history/controller/history_controller.h"
#include "history_orders.h"
#include "support/await_task.h"
#include "support/fake_connectivity_source.h"
#include "times_reporter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>

using json_fields::Json;

namespace {

constexpr int orderCount = 1000;

const std::string &replyText() {
    static const std::string text = historyReplyText(orderCount, HistoryOrderShape{.someFromTables = true},
                                                     Json{{"total", orderCount * 3}, {"last_page", 3}});
    return text;
}

// The back office's body as it arrives, read the way the real repository reads it.
class ArrivedBodyRepository final : public HistoryRepository {
public:
    QCoro::Task<OrderHistoryResponseModel> fetchOrderHistory(OrderHistoryFilter, int) override {
        co_return OrderHistoryResponseModel::fromJson(Json::parse(replyText()));
    }
    QCoro::Task<std::optional<QByteArray>> exportOrderHistory(OrderHistoryFilter) override {
        co_return std::nullopt;
    }
    QCoro::Task<OrderDetailsResponseModel> getOrderDetails(QString) override {
        throw std::runtime_error("not used");
        co_return OrderDetailsResponseModel{};
    }
    QCoro::Task<std::optional<Json>> refundOrder(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<Json>> deleteOrder(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString, std::optional<int>) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> printInvoice(QString) override { co_return std::nullopt; }
};

void BM_PageIntoListModels(benchmark::State &state) {
    HistoryController controller(new ArrivedBodyRepository);
    // A payment filter keeps the page out of the cache, which has its own benchmark below.
    controller.togglePaymentMethod(QStringLiteral("Cash"));
    controller.selectOrderType(QStringLiteral("pos"));
    testing_support::awaitTask(controller.refreshDataTask());
    for (auto _ : state) {
        testing_support::awaitTask(controller.fetchHistoryTask(true));
        benchmark::DoNotOptimize(controller.shownOrders()->size());
    }
    if (controller.orders()->size() != orderCount || controller.shownOrders()->size() != orderCount * 3 / 4)
        state.SkipWithError("the page did not reach the models");
    state.SetItemsProcessed(state.iterations() * orderCount);
}

void BM_BareOrderedJsonParse(benchmark::State &state) {
    measureBareParse(state, replyText(), orderCount);
}

void BM_CacheReplacement(benchmark::State &state) {
    const OrderHistoryResponseModel page = OrderHistoryResponseModel::fromJson(Json::parse(replyText()));
    for (auto _ : state)
        testing_support::awaitTask(DatabaseHelper::instance().saveOrderHistoryCache(page.data, false));
    state.SetItemsProcessed(state.iterations() * orderCount);
}

BENCHMARK(BM_PageIntoListModels)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BareOrderedJsonParse)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_CacheReplacement)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    FakeConnectivitySource network;
    ConnectivitySource::setCurrent(&network);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double page = reporter.realTimeOf("BM_PageIntoListModels");
    const double bare = reporter.realTimeOf("BM_BareOrderedJsonParse");
    const double cache = reporter.realTimeOf("BM_CacheReplacement");
    if (page >= 0)
        std::printf("1,000-order page into the list models: %.2f ms (goal <= 100 ms)\n", page);
    if (page >= 0 && bare > 0)
        std::printf("page into models / bare ordered_json::parse: %.2f\n", page / bare);
    if (cache >= 0)
        std::printf("cached first page replaced: %.2f ms (goal <= 50 ms)\n", cache);
    ConnectivitySource::setCurrent(nullptr);
    benchmark::Shutdown();
    return 0;
}
