// One keystroke in the category grid's search, from the stored query to the new grid model and the
// product counts of the tiles a wide screen shows first (the first 24), over 1,000 categories and
// 20,000 loaded products shaped as the back office sends them. Each timed keystroke is one step of
// typing and erasing a name; the median of 100 is reported beside a bare substring scan of the same
// names in the same run (lower-casing both names of each category and testing the query), the floor
// of any search. Goal: 5 ms a keystroke. A second case times a new product list reaching the grid
// (the counts made again once). Times are wall time; CPU counts every thread of the process.
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/services/website_base_source.h"
#include "features/inventory/controller/inventory_controller.h"
#include "headless_bench_main.h"
#include "kit/registry.h"
#include "medians.h"
#include "support/await_task.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Json = FakeBackOffice::Json;

constexpr int productCount = 20000;
constexpr int categoryCount = 1000;
constexpr int shownTiles = 24;
constexpr int keystrokes = 100;

// The store's website as the dashboard's cart engine gives it.
class StoreWebsite : public QObject, public WebsiteBaseSource {
    Q_OBJECT
public:
    QString baseWebsiteUrl() const override { return QStringLiteral("https://shop.example"); }
};

QList<CategoryModel> categories() {
    QList<CategoryModel> list;
    for (int id = 1; id <= categoryCount; ++id)
        list.append(CategoryModel::fromJson(Json{{"id", id},
                                                 {"name", "Category " + std::to_string(id)},
                                                 {"name_ar", "فئة " + std::to_string(id)},
                                                 {"image", "uploads/c" + std::to_string(id) + ".png"},
                                                 {"thumb", "uploads/c" + std::to_string(id) + "_t.png"},
                                                 {"is_active", id % 5 == 0 ? "no" : "yes"},
                                                 {"priority", id % 20}}));
    return list;
}

// The products written to the local table as a load leaves them; their ids in list order.
QList<qint64> storedProducts() {
    SqlRows rows;
    QList<qint64> ids;
    for (int id = 1; id <= productCount; ++id) {
        Json product = FakeCatalogueBackOffice::fullProduct(id);
        product["category_id"] = 1 + id % categoryCount;
        rows.push_back(ProductModel::fromJson(product).toMap());
        ids.append(id);
    }
    testing_support::awaitTask(DatabaseHelper::instance().replaceAllProducts(std::move(rows)));
    return ids;
}

// Typing "category 12" and erasing it again, a letter a step.
QStringList typing() {
    const QString word = QStringLiteral("category 12");
    QStringList steps;
    for (int length = 1; length <= word.size(); ++length)
        steps.append(word.left(length));
    for (int length = word.size() - 1; length >= 0; --length)
        steps.append(word.left(length));
    return steps;
}

struct Inventory {
    std::unique_ptr<InventoryController> controller;
    Inventory() {
        kit::Registry::instance().reset();
        kit::Registry::instance().put(new StoreWebsite, true);
        kit::Registry::instance().implement<WebsiteBaseSource, StoreWebsite>();
        controller = std::make_unique<InventoryController>();
        controller->categories()->setItems(categories());
        testing_support::awaitTask(controller->showProducts(storedProducts()));
    }
    // What the first tiles show.
    int shownCounts() const {
        const CategoryGridModel &grid = *controller->categoryGrid();
        int sum = 0;
        for (int row = 0; row < std::min(shownTiles, grid.rowCount()); ++row)
            sum += grid.data(grid.index(row), CategoryGridModel::ProductCountRole).toInt();
        return sum;
    }
};

// The floor: the same names scanned for the query, nothing kept but the matching rows.
double bareScanMs(const QList<CategoryModel> &list, const QStringList &steps) {
    std::vector<double> walls;
    for (int i = 0; i < keystrokes; ++i) {
        const QString query = steps.at(i % steps.size()).toLower();
        QElapsedTimer timer;
        timer.start();
        std::vector<int> rows;
        for (int row = 0; row < list.size(); ++row) {
            if (query.isEmpty() || list.at(row).name.toLower().contains(query) ||
                list.at(row).name_ar.toLower().contains(query))
                rows.push_back(row);
        }
        benchmark::DoNotOptimize(rows.data());
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(walls);
}

void BM_CategorySearchKeystroke(benchmark::State &state) {
    Inventory inventory;
    const QStringList steps = typing();
    const double floor = bareScanMs(inventory.controller->categories()->items(), steps);
    std::vector<double> walls;
    int step = 0;
    for (auto _ : state) {
        const QString query = steps.at(step++ % steps.size());
        QElapsedTimer timer;
        timer.start();
        inventory.controller->setCategorySearchQuery(query);
        benchmark::DoNotOptimize(inventory.shownCounts());
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
    }
    const double keystroke = median(walls);
    state.counters["keystroke_ms"] = keystroke;
    state.counters["floor_bare_scan_ms"] = floor;
    state.counters["ratio_to_floor"] = floor > 0 ? keystroke / floor : 0;
    state.counters["ratio_to_5ms"] = keystroke / 5;
}
BENCHMARK(BM_CategorySearchKeystroke)
    ->UseManualTime()
    ->Iterations(keystrokes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_CategoryGridNewProducts(benchmark::State &state) {
    Inventory inventory;
    const QList<qint64> fresh = inventory.controller->productIds();
    std::vector<double> walls;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        testing_support::awaitTask(inventory.controller->showProducts(fresh));
        benchmark::DoNotOptimize(inventory.shownCounts());
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
    }
    state.counters["new_products_ms"] = median(walls);
}
BENCHMARK(BM_CategoryGridNewProducts)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runHeadlessBenchmarks(argc, argv);
}

#include "bench_category_grid.moc"
