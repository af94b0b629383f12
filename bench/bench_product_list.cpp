// The product list over 20,000 products shaped as the back office sends them: one search keystroke
// until the count line, the page's rows and the page bar are current (median of 100 keystrokes),
// beside a bare case-blind substring scan of the same titles and SKUs (goal 5 ms); and the CSV of all
// of them built and written (median of 20), beside a bare QByteArray append of the same fields
// written the same way (goal 200 ms). Wall time; CPU counts every thread of the process.
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/services/website_base_source.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/product_list_rules.h"
#include "headless_bench_main.h"
#include "kit/registry.h"
#include "medians.h"
#include "support/await_task.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

// Ids run from 1 to this number, and both benchmarks build the same catalogue from it.
constexpr int productCount = 20000;

// Stands in for the part of the program that knows the store's web address, with a fixed answer,
// so the controller can be built without a signed-in store.
class StoreWebsite : public QObject, public WebsiteBaseSource {
public:
    QString baseWebsiteUrl() const override { return QStringLiteral("https://store.example"); }
};

// The SKU is overwritten so that the typed texts have something to find: product 12 becomes
// "SKU-12", which "sku-1" matches when case is ignored. It also guarantees that sku_no holds a
// value, which the bare loops below rely on when they dereference it unchecked.
QList<ProductModel> catalogue() {
    QList<ProductModel> products;
    products.reserve(productCount);
    for (int id = 1; id <= productCount; ++id) {
        ProductModel product = ProductModel::fromJson(FakeCatalogueBackOffice::fullProduct(id));
        product.sku_no = QStringLiteral("SKU-%1").arg(id);
        products.append(std::move(product));
    }
    return products;
}

// Sums the CPU time of all threads so far, so a difference of two calls can exceed the wall time
// between them. 1 s and 500,000,000 ns give 1000 + 500 = 1500 ms.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Keystrokes of a user typing and correcting a search, each a whole new text.
const QStringList keystrokes{QStringLiteral("p"),    QStringLiteral("pr"),  QStringLiteral("pro"),
                             QStringLiteral("prod"), QStringLiteral("pro"), QStringLiteral("sku-1"),
                             QStringLiteral("sku-"), QStringLiteral("12"),  QStringLiteral("1"),
                             QStringLiteral("")};

// The catalogue in the local table, as a load leaves it, and the list showing it.
std::unique_ptr<InventoryController> loadedController(const QList<ProductModel> &products) {
    // Rows and ids are filled in the same pass, so both follow the catalogue's order. The table is
    // replaced before the ids are shown, so each id already has its row when the list asks for it.
    SqlRows rows;
    QList<qint64> ids;
    for (const ProductModel &product : products) {
        rows.push_back(product.toMap());
        ids.append(product.id);
    }
    testing_support::awaitTask(DatabaseHelper::instance().replaceAllProducts(std::move(rows)));
    auto controller = std::make_unique<InventoryController>();
    testing_support::awaitTask(controller->showProducts(std::move(ids)));
    return controller;
}

// A keystroke ends when the list shows its page.
void searchAndWait(InventoryController &controller, const QString &typed) {
    // The connection is made before the search starts. The signal has to arrive once exec is
    // running, since a quit sent earlier is lost and this loop has no timeout of its own.
    QEventLoop shown;
    QObject::connect(&controller, &InventoryController::productPageChanged, &shown, &QEventLoop::quit);
    controller.searchProducts(typed);
    shown.exec();
}

void BM_SearchKeystroke(benchmark::State &state) {
    // The website source is registered, also under its interface, before the controller is
    // created, so the controller can find it from the start.
    kit::Registry::instance().reset();
    kit::Registry::instance().put(new StoreWebsite, true);
    kit::Registry::instance().implement<WebsiteBaseSource, StoreWebsite>();
    const QList<ProductModel> products = catalogue();
    auto controller = loadedController(products);

    // The bare scan goes through the same 100 keystrokes in the same cycle as the measured loop,
    // so the two medians stand for the same mix of texts.
    std::vector<double> bare;
    for (int round = 0; round < 100; ++round) {
        // The key is prepared before the timer starts, so only the scan itself is timed. An empty
        // key counts every product as a match without looking at its texts.
        const QString key = product_list::searchKey(keystrokes.at(round % keystrokes.size()));
        QElapsedTimer timer;
        timer.start();
        int matches = 0;
        for (const ProductModel &product : products)
            matches += int(key.isEmpty() || product.title.contains(key, Qt::CaseInsensitive) ||
                           product.title_ar.contains(key, Qt::CaseInsensitive) ||
                           product.sku_no->contains(key, Qt::CaseInsensitive));
        // Without a use of the count, the compiler could remove the whole scan.
        benchmark::DoNotOptimize(matches);
        bare.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    std::vector<double> walls;
    double cpu = 0;
    int round = 0;
    for (auto _ : state) {
        // The CPU reading is taken before the timer starts and again after the wall time is read,
        // so its own cost stays out of the wall figure.
        const double cpuBefore = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        // The list of ten texts is walked ten times. Neighbours differ, also from the last text
        // back to the first, so each step is a real change of the search.
        searchAndWait(*controller, keystrokes.at(round++ % keystrokes.size()));
        // The texts and the row count are read inside the timed part, so anything worked out only
        // when asked for is counted too.
        benchmark::DoNotOptimize(controller->productCountText());
        benchmark::DoNotOptimize(controller->productPageText());
        benchmark::DoNotOptimize(controller->productPage()->rowCount());
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        cpu += processCpuMs() - cpuBefore;
        // The library expects seconds: 5 ms is passed as 0.005.
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
    }
    // A median, so a few slow keystrokes do not move the figure.
    const double keystroke = median(walls);
    state.counters["keystroke_ms"] = keystroke;
    state.counters["cpu_ms"] = cpu / double(walls.size());
    state.counters["bare_scan_ms"] = median(bare);
    state.counters["ratio_to_bare_scan"] = keystroke / median(bare);
    // Below 1 means the goal is met: 4 ms gives 0.8.
    state.counters["ratio_to_5ms"] = keystroke / 5;
}
BENCHMARK(BM_SearchKeystroke)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Truncating lets both loops write the same path again and again without leftovers. A short write
// counts as a failure and ends the program, as a figure from a partial file would mean nothing.
// The file closes on return, so flushing is inside the caller's timed part.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("could not write the export");
}

void BM_CsvExport(benchmark::State &state) {
    const QList<ProductModel> products = catalogue();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.csv"));

    std::vector<double> bare;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        // A fresh array each round, so its growth is paid each time.
        QByteArray bytes;
        for (const ProductModel &product : products) {
            // The fields go in as they are, with no quoting or escaping, which makes this a lower
            // bound and not a usable CSV. A price of 1.25 is written as "1.250", and a missing
            // optional value becomes an empty field.
            bytes.append(QByteArray::number(product.id)).append(',');
            bytes.append(product.sku_no->toUtf8()).append(',');
            bytes.append(product.title.toUtf8()).append(',');
            bytes.append(product.title_ar.toUtf8()).append(',');
            bytes.append(QByteArray::number(product.price, 'f', 3)).append(',');
            bytes.append(product.quantity.value_or(QString()).toUtf8()).append(',');
            bytes.append(product.is_active.toUtf8()).append(',');
            bytes.append(product.product_item_type.value_or(QString()).toUtf8()).append('\n');
        }
        writeFile(path, bytes);
        bare.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    std::vector<double> walls;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        // Building the bytes and writing them are timed together, as in the bare loop above.
        writeFile(path, ProductCsv::build(products, QStringLiteral("KWD")));
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        cpu += processCpuMs() - cpuBefore;
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
    }
    const double csv = median(walls);
    state.counters["export_ms"] = csv;
    state.counters["cpu_ms"] = cpu / double(walls.size());
    state.counters["bare_append_ms"] = median(bare);
    state.counters["ratio_to_bare_append"] = csv / median(bare);
    state.counters["ratio_to_200ms"] = csv / 200;
    // Read after the loop, so this is the size of the last export, in units of 1,000,000 bytes.
    state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
}
// Twenty iterations, to match the twenty rounds of the bare append. The reported time is the one
// passed to SetIterationTime.
BENCHMARK(BM_CsvExport)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runHeadlessBenchmarks(argc, argv);
}
