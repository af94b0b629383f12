// Reading a 1,000-order "orderhistory-list" reply into its records, next to a bare ordered_json parse
// of the same text (goal: at most 15 ms and at most 3 times the bare parse), and building a 20-line
// local receipt on its worker (goal: at most 100 ms).
#include "features/history/models/order_history_response_model.h"
#include "features/history/utils/invoice_pdf_generator.h"
#include "history_orders.h"
#include "support/await_task.h"
#include "times_reporter.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdio>

using json_fields::Json;

namespace {

constexpr int orderCount = 1000;
constexpr int receiptLines = 20;

const HistoryOrderShape recordShape{.recordFields = true};

// Built on the first call and kept for the whole run. Both parse benchmarks read this same string,
// so their times compare like with like.
const std::string &replyText() {
    static const std::string text = historyReplyText(
        orderCount, recordShape,
        Json{{"total", orderCount}, {"per_page", orderCount}, {"current_page", 1}, {"last_page", 1}});
    return text;
}

// The reply text is fetched before the loop, so building it is not timed. Each iteration covers
// both the JSON parse and the conversion into records, which is why dividing by the bare parse
// shows what the conversion adds.
void BM_ParseListIntoRecords(benchmark::State &state) {
    const std::string &text = replyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(OrderHistoryResponseModel::fromJson(Json::parse(text)));
    state.SetItemsProcessed(state.iterations() * orderCount);
}

void BM_BareOrderedJsonParse(benchmark::State &state) {
    measureBareParse(state, replyText(), orderCount);
}

void BM_LocalReceiptOnItsWorker(benchmark::State &state) {
    QList<OrderDetailsItemModel> lines;
    for (int i = 1; i <= receiptLines; ++i) {
        OrderDetailsItemModel line;
        line.productName = QStringLiteral("قهوة عربية %1").arg(i);
        line.price = 1.25;
        line.quantity = i % 3 + 1;
        line.total = line.price * double(line.quantity);
        line.addonText = QStringLiteral(R"([{"name":"Milk","price":0.1,"qty":1}])");
        lines.append(line);
    }
    const OrderHistoryItem order = OrderHistoryItem::fromJson(historyOrder(3, recordShape));
    ReportHeadModel header;
    header.name = QStringLiteral("Café Rose");
    header.mobile = QStringLiteral("96551234");
    header.thankyou = QStringLiteral("Come again soon");
    // The lines, order and header are built once outside the loop. Each iteration waits for the
    // task to end, so it times a whole receipt and receipts do not overlap.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            testing_support::awaitTask(InvoicePdfGenerator::generateInvoice(lines, order, header)));
}

// main() looks results up by these function names, so a rename must be made in both places.
// Process CPU time also counts work done off the main thread.
BENCHMARK(BM_ParseListIntoRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BareOrderedJsonParse)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_LocalReceiptOnItsWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin during this construction, so the variable must be set before
    // it. A platform chosen by the caller is kept.
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double parse = reporter.realTimeOf("BM_ParseListIntoRecords");
    const double bare = reporter.realTimeOf("BM_BareOrderedJsonParse");
    const double receipt = reporter.realTimeOf("BM_LocalReceiptOnItsWorker");
    if (parse >= 0)
        std::printf("1,000-order list into records: %.2f ms (goal <= 15 ms)\n", parse);
    // The ratio needs both results, and a bare time above zero because it is the divisor: 12 ms
    // over 5 ms prints 2.40.
    if (parse >= 0 && bare > 0)
        std::printf("records / bare ordered_json::parse: %.2f (goal <= 3)\n", parse / bare);
    if (receipt >= 0)
        std::printf("20-line local receipt on its worker: %.2f ms (goal <= 100 ms)\n", receipt);
    benchmark::Shutdown();
    return 0;
}
