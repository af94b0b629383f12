// The wide history table with a 1,000-order first page: from the moment the back office sends the
// page until the window has drawn the frame that lists it (goal: at most 100 ms), next to a bare
// ordered_json parse of the same body.
#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/history/bindings/history_binding.h"
#include "features/history/controller/history_controller.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "medians.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/memory_token_vault.h"
#include "support/quick_screen.h"
#include "window_bench_main.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using Json = FakeBackOffice::Json;
using Reply = FakeBackOffice::Reply;

namespace {

constexpr int orderCount = 1000;
const QString listPath = QStringLiteral("/pos/api/mobile/orderhistory-list");

// The round number goes into every unique_id, so a new page can be told from the one before it:
// order 1 of round 3 is "R3-1". The pagination describes five pages of 1,000 orders, of which this
// is one.
std::string pageBody(int round) {
    Json rows = Json::array();
    for (int id = 1; id <= orderCount; ++id) {
        rows.push_back(Json{{"id", id},
                            {"unique_id", "R" + std::to_string(round) + "-" + std::to_string(id)},
                            {"total", "3.250"},
                            {"discount", id % 5 == 0 ? 0.5 : 0},
                            {"order_status", "completed"},
                            {"payment_type", "Cash"},
                            {"isDraft", "0"},
                            {"name", "Customer"},
                            {"created_at", "2026-03-01 10:15:00"},
                            {"order_from", "pos"},
                            {"order_type", "Dine In"},
                            {"refunded_total", 0}});
    }
    return Json{{"status", 200}, {"pagination", Json{{"total", 5000}, {"last_page", 5}}}, {"data", rows}}
        .dump();
}

// Members are built in this order and destroyed in reverse. The view must stay declared before the
// helper that receives its address.
struct Screen {
    std::unique_ptr<FakeBackOffice> office = testing_support::startFakeBackOffice();
    FakeConnectivitySource network;
    QQuickView view;
    testing_support::QuickScreen screen{&view};
    int round = 0;
    // The reply handler reads this when a request arrives, so it must hold the new page before a
    // fetch starts.
    std::string body;
    QElapsedTimer sent;

    Screen() {
        TokenVault::install(std::make_unique<testing_support::MemoryTokenVault>());
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        ConnectivitySource::setCurrent(&network);
        network.answer(ConnectivityResult{ConnectionKind::wifi});
        testing_support::awaitTask(SharedPref::setActiveBranchId(QStringLiteral("5")));
        // The clock starts as the reply is handed over, so neither building the page nor the
        // client's request counts. Another request to this path would restart it.
        office->respond("POST", listPath, [this](const FakeBackOffice::Request &) {
            sent.start();
            return Reply::text(QByteArray::fromStdString(body), "application/json", 200);
        });
        // Runs before the QML is loaded and before history() looks for the controller in the
        // registry.
        HistoryBinding::dependencies();
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        // Repeats the view's size; change the two together.
        kit::Units::instance().setWindowSize(1280, 800);
        view.setSource(QUrl(QStringLiteral("qrc:/Valdrin/History/views/TabletHistoryView.qml")));
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("The history screen window was not shown.");
    }

    HistoryController *history() { return kit::Registry::instance().find<HistoryController>(); }

    // Milliseconds from the reply's sending until a drawn frame lists its first order.
    double loadOnce() {
        // The round goes up before the page is built, so the first order's number is new on each
        // load and rows left from the last load cannot end the wait early.
        body = pageBody(++round);
        const QString first = QStringLiteral("#R%1-1").arg(round);
        history()->fetchHistory(true);
        QEventLoop loop;
        bool listed = false;
        // With a threaded render loop this signal comes from the render thread. Naming the loop as
        // context makes the lambda run on the loop's own thread, where the items may be read.
        // Frames that still show the old rows or none leave the loop running.
        const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
            for (QQuickItem *cell : screen.visibleItems(QStringLiteral("orderIdCell"))) {
                if (cell->property("text").toString() == first)
                    listed = true;
            }
            if (listed)
                loop.quit();
        });
        // Ends the wait if the order never shows up. The loop is the timer's context, so a timer
        // left over from a quick load does nothing once the loop is gone.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        // The lambda refers to locals of this call, so it is disconnected before they go away.
        QObject::disconnect(swapped);
        // Nanoseconds become milliseconds: 42,000,000 gives 42. A load that timed out counts as
        // 5000 ms, so it shows up as a very slow frame and not as a missing one.
        return listed ? double(sent.nsecsElapsed()) / 1e6 : 5000;
    }
};

void BM_WideTableFirstFrame(benchmark::State &state) {
    Screen &shown = sharedWindow<Screen>();
    std::vector<double> frames;
    for (auto _ : state) {
        const double elapsed = shown.loadOnce();
        // The library expects seconds, so 80 ms is passed as 0.08.
        state.SetIterationTime(elapsed / 1000);
        frames.push_back(elapsed);
    }
    // Round 0 is never used by loadOnce(), whose first round is 1; the body has the same shape and
    // number of orders as the pages shown.
    const std::string body = pageBody(0);
    std::vector<double> parses;
    // Ten parses match the ten loads set at registration. Each has its own clock, and the text is
    // built before it starts.
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(Json::parse(body));
        parses.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    reportBesideFloor(state, {"first_frame_ms", "bare_parse_ms", "ratio_to_bare_parse"}, frames, parses, 100);
}
// Manual time makes the library use the value given to SetIterationTime, which leaves out page
// building and the wait for the request.
BENCHMARK(BM_WideTableFirstFrame)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runWindowBenchmarks<Screen>(argc, argv, [] {
        // Warnings stay on, so the message about a window that was not shown still prints.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
        AppStorage::preferences().clearExcept();
    });
}
