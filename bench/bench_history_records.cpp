// Reading a 1,000-order "orderhistory-list" reply into its records, next to a bare ordered_json parse
// of the same text (goal: at most 15 ms and at most 3 times the bare parse), and building a 20-line
// local receipt on its worker (goal: at most 100 ms).
#include "features/history/models/order_history_response_model.h"
#include "features/history/utils/invoice_pdf_generator.h"
#include "support/await_task.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using json_fields::Json;

namespace {

constexpr int orderCount = 1000;
constexpr int receiptLines = 20;

Json orderOf(int id) {
    Json payments = Json::array();
    if (id % 3 == 0) {
        payments.push_back(Json{{"method", "Cash"}, {"amount", "2.000"}});
        payments.push_back(Json{{"method", "Knet"}, {"amount", 1.25}});
    }
    return Json{{"id", id},
                {"unique_id", "ORD-" + std::to_string(id)},
                {"order_total", "3.250"},
                {"discount", id % 5 == 0 ? 0.5 : 0},
                {"total", "3.250"},
                {"order_status", "completed"},
                {"payment_gateway", "Card"},
                {"payment_type", id % 3 == 0 ? "split" : "Cash"},
                {"payment_status", "paid"},
                {"is_void", "no"},
                {"refund_status", ""},
                {"refunded_total", 0},
                {"isDraft", 0},
                {"username", "cashier"},
                {"name", "Customer"},
                {"created_at", "2026-03-01T10:15:00.000000Z"},
                {"created_at_formatted", "01 Mar 2026, 10:15 AM"},
                {"order_from", "pos"},
                {"order_type", "Dine In"},
                {"staff_name", "Omar"},
                {"table_no", "T" + std::to_string(id % 12)},
                {"delivery_address", nullptr},
                {"delivery_amount", "0.000"},
                {"is_archived", 0},
                {"splitpayments", payments}};
}

const std::string &replyText() {
    static const std::string text = [] {
        Json orders = Json::array();
        for (int id = 1; id <= orderCount; ++id)
            orders.push_back(orderOf(id));
        Json reply{
            {"status", 200},
            {"pagination",
             Json{{"total", orderCount}, {"per_page", orderCount}, {"current_page", 1}, {"last_page", 1}}},
            {"data", orders}};
        return reply.dump();
    }();
    return text;
}

void BM_ParseListIntoRecords(benchmark::State &state) {
    const std::string &text = replyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(OrderHistoryResponseModel::fromJson(Json::parse(text)));
    state.SetItemsProcessed(state.iterations() * orderCount);
}

void BM_BareOrderedJsonParse(benchmark::State &state) {
    const std::string &text = replyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
    state.SetItemsProcessed(state.iterations() * orderCount);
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
    const OrderHistoryItem order = OrderHistoryItem::fromJson(orderOf(3));
    ReportHeadModel header;
    header.name = QStringLiteral("Café Rose");
    header.mobile = QStringLiteral("96551234");
    header.thankyou = QStringLiteral("Come again soon");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            testing_support::awaitTask(InvoicePdfGenerator::generateInvoice(lines, order, header)));
}

BENCHMARK(BM_ParseListIntoRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BareOrderedJsonParse)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_LocalReceiptOnItsWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Keeps each run's time per iteration so the parse can be set against the bare parse at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv) {
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto parse = reporter.times.find("BM_ParseListIntoRecords/real_time");
    const auto bare = reporter.times.find("BM_BareOrderedJsonParse/real_time");
    const auto receipt = reporter.times.find("BM_LocalReceiptOnItsWorker/real_time");
    if (parse != reporter.times.end())
        std::printf("1,000-order list into records: %.2f ms (goal <= 15 ms)\n", parse->second);
    if (parse != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("records / bare ordered_json::parse: %.2f (goal <= 3)\n", parse->second / bare->second);
    if (receipt != reporter.times.end())
        std::printf("20-line local receipt on its worker: %.2f ms (goal <= 100 ms)\n", receipt->second);
    benchmark::Shutdown();
    return 0;
}
