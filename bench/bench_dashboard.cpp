// The dashboard rendered offscreen over 20,000 products and 1,000 orders of history: a tap on a wide
// drawer entry until the first frame that shows that tab's section (median of 20 taps a tab; the event
// reports are listed only for a store with events, so they are left out), and the
// phone frame's first frame with its twelve sections, each beside an empty frame of the same window.
// Every back-office call goes to the fake back office on 127.0.0.1.
#include "catalogue_products.h"
#include "core/services/permission_service.h"
#include "core/utils/app_routes.h"
#include "features/home/controller/home_controller.h"
#include "frame_timing.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "medians.h"
#include "order_screen_window.h"
#include "support/granted_rights.h"
#include "window_bench_main.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int catalogueSize = 20000;
constexpr int historyOrders = 1000;
constexpr int tapsPerTab = 20;
constexpr int phoneFrames = 5;

using Json = FakeBackOffice::Json;

// One page of 1,000 orders shaped as the demo store's history.
Json orderHistory() {
    // The fixture gives the reply's outer shape and one sample order. The sample is copied out
    // before "data" is overwritten, then cloned for each row, so the orders differ only in id and
    // unique_id: row 0 is 5000 and "DS-5000", row 999 is 5999 and "DS-5999".
    QFile file(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/order_history.json"));
    file.open(QIODevice::ReadOnly);
    Json reply = Json::parse(file.readAll().toStdString());
    const Json sample = reply["data"].at(0);
    Json orders = Json::array();
    for (int row = 0; row < historyOrders; ++row) {
        Json order = sample;
        order["id"] = 5000 + row;
        order["unique_id"] = "DS-" + std::to_string(5000 + row);
        orders.push_back(order);
    }
    reply["data"] = orders;
    // Total and per_page are equal, so the reply describes itself as a single page and last_page
    // agrees with the number of orders in it.
    reply["pagination"] =
        Json{{"total", historyOrders}, {"per_page", historyOrders}, {"current_page", 1}, {"last_page", 1}};
    return reply;
}

struct Dashboard : OrderScreenWindow {
    HomeController *home = nullptr;

    Dashboard() {
        // Both replies are scripted before the dashboard route opens, so requests made while it
        // opens already meet them.
        office->script("POST", "/pos/api/mobile/orderhistory-list",
                       FakeBackOffice::Reply::json(orderHistory()));
        office->script("GET", "/pos/api/mobile/mypermission",
                       FakeBackOffice::Reply::json(testing_support::administratorRightsReply()));
        order->products()->setItems(catalogueOf(catalogueSize));
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        QTRY_VERIFY(screen.shown(QStringLiteral("homeView")));
        home = kit::Registry::instance().find<HomeController>();
        QTRY_VERIFY(PermissionService::to() && PermissionService::to()->adminAccess() == 1);
        screen.settle();
    }
};

// The section the wide form shows once the tab's screen is built.
QObject *shownSection(Dashboard &shown) {
    // Null means the wide form or its content is not there yet. The caller compares the returned
    // pointers only by identity, to notice that another section has taken the place of the old
    // one.
    QQuickItem *section = shown.screen.item(QStringLiteral("wideSection"));
    return section ? section->property("item").value<QObject *>() : nullptr;
}

void BM_DrawerTapToSectionFrame(benchmark::State &state) {
    const int tab = int(state.range(0));
    Dashboard &shown = sharedWindow<Dashboard>();
    shown.window->resize(1280, 800);
    std::vector<double> taps;
    std::vector<double> empties;
    for (auto _ : state) {
        for (int tap = 0; tap < tapsPerTab; ++tap) {
            // Start from a different tab, so the tap always causes a change: tab 0 is reached from
            // tab 1, every other tab from tab 0.
            shown.home->changeTabIndex(tab == 0 ? 1 : 0);
            shown.screen.settle();
            shown.home->showNavigationDrawer();
            QObject *drawer = shown.window->findChild<QObject *>(QStringLiteral("appTabletDrawer"));
            // The drawer must be fully open before the entry's position is read, and its opening
            // stays outside the measured time.
            QTRY_VERIFY(drawer->property("opened").toBool());
            QQuickItem *entry = shown.screen.item(QStringLiteral("drawerEntry_%1").arg(tab));
            if (!entry) {
                // After SkipWithError the function has to leave the state loop itself, hence the
                // return.
                state.SkipWithError("the drawer lists no entry for this tab");
                return;
            }
            // Taken before the click. The tab index alone could change before the new section
            // exists, so the wait below also asks for a different section object.
            QObject *before = shownSection(shown);
            const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(shown.window, Qt::LeftButton, {}, centre.toPoint());
            taps.push_back(untilFrameShowing(
                shown.window, clock,
                [&] { return shown.home->tabIndex() == tab && shownSection(shown) != before; }, 5000));
            // The closing drawer must be gone first, or its drawing would count in the empty
            // frame.
            QTRY_VERIFY(!drawer->property("visible").toBool());
            empties.push_back(emptyFrameMs(shown.window));
        }
        // Manual time is given in seconds while the samples are milliseconds: a median of 40 ms is
        // passed as 0.04.
        state.SetIterationTime(median(taps) / 1000);
    }
    reportBesideFloor(state, {"tap_to_section_frame_ms", "empty_frame_ms", "ratio_to_empty_frame"}, taps,
                      empties, 100);
}
// One iteration is enough because the repeated taps happen inside it. Each number listed needs a
// matching drawerEntry_ item, otherwise its run ends with the skip error.
BENCHMARK(BM_DrawerTapToSectionFrame)
    ->ArgName("tab")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(10)
    ->Arg(11)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_PhoneFrameFirstFrame(benchmark::State &state) {
    Dashboard &shown = sharedWindow<Dashboard>();
    shown.window->resize(360, 690);
    std::vector<double> firsts;
    std::vector<double> empties;
    for (auto _ : state) {
        for (int round = 0; round < phoneFrames; ++round) {
            // Leaving for the login route first makes the next replaceAll a real change of screen.
            // The wait lets the event loop finish that change, and the catalogue is filled before
            // the clock starts.
            kit::Navigator::instance().replaceAll(AppRoutes::loginView);
            QTest::qWait(50);
            shown.order->products()->setItems(catalogueOf(catalogueSize));
            QElapsedTimer clock;
            clock.start();
            kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
            firsts.push_back(untilFrameShowing(
                shown.window, clock, [&] { return shown.screen.shown(QStringLiteral("phoneFrame")); }, 5000));
            // The dashboard was opened anew, so the controller is looked up again; the shared
            // window's other benchmark works through this pointer.
            shown.home = kit::Registry::instance().find<HomeController>();
            shown.screen.settle();
            empties.push_back(emptyFrameMs(shown.window));
        }
        state.SetIterationTime(median(firsts) / 1000);
    }
    reportBesideFloor(state, {"first_frame_ms", "empty_frame_ms", "ratio_to_empty_frame"}, firsts, empties,
                      800);
    // The window is shared between benchmarks, so it goes back to the wide size.
    shown.window->resize(1280, 800);
}
BENCHMARK(BM_PhoneFrameFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runWindowBenchmarks<Dashboard>(argc, argv);
}
