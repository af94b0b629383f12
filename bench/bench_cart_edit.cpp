// One quantity edit of the cart engine (find the line, stock check, change, totals, card quantities,
// row change, recorded sync operation) with 20,000 products in the catalogue and a 200-line cart,
// next to a bare list model announcing one changed row.
#include "catalogue_products.h"
#include "features/order/controller/order_controller.h"
#include "support/fake_order_repository.h"

#include <QAbstractListModel>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Times the same walk over a 200-row list on a plain Qt list model and then on the cart engine, to
// give the engine's cost per edit as a multiple of the plain one. The first benchmark leaves its
// figure in a static that the second reads, so the ratio needs both to run, in that order, in one
// process. Each connects an empty slot to dataChanged, so the signal has a receiver to call.
constexpr int catalogueSize = 20000;
constexpr int cartLines = 200;

// Stays 0 when BM_BareRowChange has not run, as when a filter leaves it out, and no ratio is then
// reported. The library may call a benchmark several times to settle its iteration count; the last
// call's value stands.
double &bareNanosPerEdit() {
    static double nanos = 0;
    return nanos;
}

double nanosPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State &state) {
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return state.iterations() ? elapsed.count() / double(state.iterations()) : 0;
}

// The bare cost of the change announcement: one row of a list model.
class BareListModel : public QAbstractListModel {
public:
    QList<qint64> quantities = QList<qint64>(cartLines, 1);
    int rowCount(const QModelIndex & = {}) const override { return int(quantities.size()); }
    QVariant data(const QModelIndex &index, int) const override { return quantities.at(index.row()); }
    void increment(int row) {
        ++quantities[row];
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    }
};

void BM_BareRowChange(benchmark::State &state) {
    BareListModel model;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [](const QModelIndex &, const QModelIndex &) {});
    int row = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        model.increment(row);
        // 7 and 200 share no factor, so the walk goes 0, 7, ... 196, 3 and reaches all 200 rows
        // before repeating one.
        row = (row + 7) % cartLines;
    }
    bareNanosPerEdit() = nanosPerIteration(start, state);
    state.counters["ns_per_edit"] = bareNanosPerEdit();
}

void BM_EngineIncrement(benchmark::State &state) {
    OrderController engine(std::make_unique<FakeOrderRepository>());
    engine.products()->setItems(catalogueOf(catalogueSize));
    QList<ProductModel> lines;
    for (int i = 0; i < cartLines; ++i) {
        // The argument runs 1, 101, ... 19901, which spreads the lines over the catalogue's range.
        ProductModel line = catalogueProduct(1 + i * (catalogueSize / cartLines));
        line.cartQuantity = 1;
        line.cartItemId = 1000 + i;
        lines.append(line);
    }
    engine.cartItems()->setItems(lines);
    // Done before the clock starts, so its cost stays out of the figure.
    engine._commitLocalCartChange();
    QObject::connect(engine.cartItems(), &QAbstractItemModel::dataChanged,
                     [](const QModelIndex &, const QModelIndex &) {});
    int row = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A copy, as a screen hands the line over.
        engine.incrementQuantity(ProductModel(engine.cartItems()->at(row)));
        row = (row + 7) % cartLines;
    }
    const double nanos = nanosPerIteration(start, state);
    state.counters["ns_per_edit"] = nanos;
    if (bareNanosPerEdit() > 0)
        state.counters["ratio_to_bare"] = nanos / bareNanosPerEdit();
}

} // namespace

// Registered first because the library runs benchmarks in this order. The units change only the
// library's own time columns; ns_per_edit is nanoseconds in both.
BENCHMARK(BM_BareRowChange)->Unit(benchmark::kNanosecond)->MinTime(1.0)->MeasureProcessCPUTime();
BENCHMARK(BM_EngineIncrement)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->MeasureProcessCPUTime();

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::printf(
        "ns_per_edit: one edit; ratio_to_bare: the engine's edit over the bare row change of this run. "
        "Goal: the engine's edit at most 1 ms (1000000 ns), far inside one 16 ms frame.\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
