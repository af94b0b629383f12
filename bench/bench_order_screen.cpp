// The wide order screen rendered offscreen with 20,000 products and a 200-line cart: a tap on a
// card's plus until the next frame that shows the new quantity and total (median of 100 taps),
// beside an empty frame of the same window; and the first frame of the order screen after sign-in.
// Every back-office call goes to the fake back office on 127.0.0.1; each benchmark runs alone too.
#include "catalogue_products.h"
#include "core/utils/app_routes.h"
#include "frame_timing.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "medians.h"
#include "order_screen_window.h"
#include "window_bench_main.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int catalogueSize = 20000;
constexpr int cartLines = 200;
constexpr int taps = 100;

// The catalogue with a line of description on every card.
QList<ProductModel> catalogue() {
    QList<ProductModel> products = catalogueOf(catalogueSize);
    for (ProductModel &product : products)
        product.description = QStringLiteral("A fine product");
    return products;
}

struct Screen : OrderScreenWindow {
    void fill() {
        order->products()->setItems(catalogue());
        QList<ProductModel> lines;
        for (int row = 0; row < cartLines; ++row) {
            ProductModel line = order->products()->at(row + 100);
            line.cartQuantity = 1;
            line.cartItemId = row + 1;
            lines.append(line);
        }
        order->cartItems()->setItems(lines);
        order->_commitLocalCartChange();
        // The first card carries a line too, so its plus is the stepper's.
        order->addToCart(order->products()->at(0));
    }
};

void BM_FirstFrameAfterSignIn(benchmark::State &state) {
    Screen &shown = sharedWindow<Screen>();
    std::vector<double> times;
    for (auto _ : state) {
        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
        QTest::qWait(50);
        shown.fill();
        QElapsedTimer clock;
        clock.start();
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        const double elapsed = untilFrameShowing(
            shown.window, clock, [&] { return shown.screen.shown(QStringLiteral("tabletOrderView")); }, 5000);
        state.SetIterationTime(elapsed / 1000);
        times.push_back(elapsed);
    }
    state.counters["first_frame_ms"] = median(times);
    state.counters["goal_ms"] = 500;
}
BENCHMARK(BM_FirstFrameAfterSignIn)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_TapToFrame(benchmark::State &state) {
    Screen &shown = sharedWindow<Screen>();
    if (kit::Navigator::instance().currentRoute() != AppRoutes::dashboard) {
        shown.fill();
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
    }
    QTRY_VERIFY(shown.screen.shown(QStringLiteral("tabletOrderView")));
    shown.screen.settle();
    QQuickItem *card = nullptr;
    for (auto *candidate : shown.screen.visibleItems(QStringLiteral("productCard"))) {
        if (candidate->property("title").toString() == QLatin1String("Product number 1"))
            card = candidate;
    }
    if (!card) {
        state.SkipWithError("no card of the first product on screen");
        return;
    }
    auto *order = shown.order;
    const ProductModel first = order->products()->at(0);
    QQuickItem *plus = shown.screen.item(QStringLiteral("stepperPlus"), card);
    QQuickItem *quantity = shown.screen.item(QStringLiteral("stepperQuantity"), card);
    const QPointF centre = plus->mapToScene(QPointF(plus->width() / 2, plus->height() / 2));

    std::vector<double> tapTimes;
    std::vector<double> emptyTimes;
    for (auto _ : state) {
        for (int tap = 0; tap < taps; ++tap) {
            const QString before = quantity->property("text").toString();
            QElapsedTimer clock;
            clock.start();
            // The tap, then the edit the plus of a plain product ends in.
            QTest::mouseClick(shown.window, Qt::LeftButton, {}, centre.toPoint());
            order->incrementQuantity(first);
            tapTimes.push_back(untilFrameShowing(
                shown.window, clock, [&] { return quantity->property("text").toString() != before; }, 2000));
            emptyTimes.push_back(emptyFrameMs(shown.window));
        }
        state.SetIterationTime(median(tapTimes) / 1000);
    }
    reportBesideFloor(state, {"tap_to_frame_ms", "empty_frame_ms", "ratio_to_empty_frame"}, tapTimes,
                      emptyTimes, 16);
}
BENCHMARK(BM_TapToFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runWindowBenchmarks<Screen>(argc, argv);
}
