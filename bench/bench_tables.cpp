// The tables' hot paths from the moment a reply's body has arrived, with the program's own settings:
// one poll of 200 tables in 4 branches under "All Branches" (the first branch's 50 tables read, their
// waiters kept, the QR orders checked and the 5 rows that changed redrawn; goal: at most 2 ms, shown with
// its ratio to a bare ordered_json parse of the same body), the same poll over loopback HTTP for
// context, and one keystroke of the add-item search (the hits read and handed to the dialog; goal: at
// most 0.2 ms). On the wide overview of the same 200 tables, offscreen: the poll until the drawn frame
// shows the 5 changed cards (goal: at most 16 ms, median of 50, beside an empty frame of the same
// window), and the overview's first frame with its cards (goal: at most 150 ms).
#include "core/platform/alert/alert_sink.h"
#include "core/platform/storage/app_storage.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/repository/table_repository_impl.h"
#include "features/tables/widgets/add_table_item_dialog_state.h"
#include "medians.h"
#include "private_home.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "times_reporter.h"
#include "window_bench_main.h"

#include "core/localization/app_translations.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/quick_screen.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

using json_fields::Json;

namespace {

// Four branches of 50 tables make the 200 that the checks below expect after each poll, though a
// poll's body holds only the first branch.
constexpr int branchCount = 4;
constexpr int tablesPerBranch = 50;
// Tables 1 to 5 change. They must be among the cards the overview builds first, because
// BM_OverviewPollToFrame watches them on screen.
constexpr int changedPerPoll = 5;
constexpr int hitCount = 20;
// Used both for the timed polls and for the empty frames, so the two medians rest on equally many
// samples.
constexpr int framesTimed = 50;

// A table as the back office lists it; the poll leaves the waiter out, as it often does.
Json tableOf(int id, int branch, int flag, bool withWaiter) {
    Json table{{"restaurant_tables_id", std::to_string(id)},
               {"table_number", "T" + std::to_string(id)},
               {"table_type", "square"},
               {"table_flage", flag},
               {"capacity", 4 + id % 3},
               {"branch_id", branch},
               {"branch_name", "Branch " + std::to_string(branch)},
               {"is_active", "yes"}};
    // Only flags 1, 3 and 4 carry an order. Of the two poll variants, flag 2 therefore comes
    // without an order id and flag 1 with one: table 3 gets "9003".
    if (flag == 1 || flag == 3 || flag == 4)
        table["order_id"] = std::to_string(9000 + id);
    if (withWaiter)
        table["staff_name"] = id % 2 ? "Huda" : "Omar";
    return table;
}

// The test for 7 comes first, so 77 gives 3 and not 4; 22 gives 4, and 5 gives 0. Tables 1 to 5
// all start at 0, which differs from both flags a poll sends, so even the first poll after a load
// changes them.
int baseFlag(int id) {
    return id % 7 == 0 ? 3 : id % 11 == 0 ? 4 : 0;
}

// The full list, with a waiter on each table. It is built once, on first use, and the reference
// stays valid until the program ends.
const std::string &listText() {
    static const std::string text = [] {
        Json tables = Json::array();
        Json branches = Json::array();
        for (int branch = 1; branch <= branchCount; ++branch) {
            branches.push_back(Json{{"id", branch}, {"name", "Branch " + std::to_string(branch)}});
            for (int n = 1; n <= tablesPerBranch; ++n) {
                // Numbers the tables on across the branches: branch 2 starts at 51 and branch 4
                // ends at 200. The first branch holds 1 to 50, the same ids that pollText sends.
                const int id = (branch - 1) * tablesPerBranch + n;
                tables.push_back(tableOf(id, branch, baseFlag(id), true));
            }
        }
        return Json{{"status", 200},
                    {"data", Json{{"tables", tables}, {"branches", branches}, {"staff", Json::array()}}}}
            .dump();
    }();
    return text;
}

// Two polls of the first branch that differ in its first 5 tables, the first cards of the grid: every
// poll changes 5 rows, and every other poll brings new QR orders.
const std::string &pollText(int variant) {
    // Both bodies are made on the first call and kept, so switching between them costs only an
    // index.
    static const std::array<std::string, 2> texts = [] {
        std::array<std::string, 2> made;
        for (int v = 0; v < 2; ++v) {
            Json tables = Json::array();
            // The first five tables get flag 2 in variant 0 and flag 1 in variant 1. The other 45
            // keep the flag they had in the full list, so they show no change.
            for (int id = 1; id <= tablesPerBranch; ++id)
                tables.push_back(
                    tableOf(id, 1, id <= changedPerPoll ? (v == 0 ? 2 : 1) : baseFlag(id), false));
            made[std::size_t(v)] = Json{{"status", 200}, {"tables", tables}}.dump();
        }
        return made;
    }();
    // The variant has to be 0 or 1; callers switch it with ^= 1, which keeps it there.
    return texts[std::size_t(variant)];
}

// Twenty hits, six of them with subproducts (n = 3, 6, 9, 12, 15 and 18). The answer does not
// depend on the typed text.
const std::string &searchText() {
    static const std::string text = [] {
        Json items = Json::array();
        for (int n = 1; n <= hitCount; ++n)
            items.push_back(Json{{"id", 100 + n},
                                 {"name", "Karak tea " + std::to_string(n)},
                                 {"price", "1.250"},
                                 {"has_subproducts", n % 3 == 0 ? "yes" : "no"}});
        return Json{{"status", 200}, {"items", items}}.dump();
    }();
    return text;
}

// The back office's bodies as they arrive, read the way the program's repository reads them.
class ArrivedBodyRepository final : public TableRepository {
public:
    // Picks the body of the next poll. The benchmarks switch it through a plain pointer before
    // each poll.
    int pollVariant = 0;

    // Has no co_await, so it finishes without waiting on the event loop, and what is measured is
    // reading the body and not a wait. The text is parsed again on each call, and the branch
    // argument is ignored.
    QCoro::Task<std::optional<ViewTableResponse>> fetchViewTable(std::optional<qint64>) override {
        co_return ViewTableResponse::fromJson(Json::parse(listText()), QStringLiteral("en"));
    }
    QCoro::Task<QList<RestaurantTableModel>> fetchAjaxTables(qint64) override {
        // Goes through the same static reader as the program's repository, starting from a
        // QString, so the conversion from the stored text is part of the measured time.
        co_return TableRepositoryImpl::ajaxTablesOf(QString::fromStdString(pollText(pollVariant)));
    }
    // Apart from the list, the poll and the search, the calls of this interface answer with an
    // empty, false or default result.
    QCoro::Task<std::optional<TableCartModel>> fetchTableCart(QString, qint64) override {
        co_return std::nullopt;
    }
    QCoro::Task<bool> completeTableOrder(qint64, std::optional<qint64>) override { co_return false; }
    QCoro::Task<bool> deleteTableOrder(qint64) override { co_return false; }
    QCoro::Task<QList<TableStaffModel>> fetchAcceptOrderCashiers(QString) override {
        co_return QList<TableStaffModel>{};
    }
    QCoro::Task<TableActionResult> acceptOrder(QString, QString, qint64) override {
        co_return TableActionResult{};
    }
    QCoro::Task<QList<MenuSearchItemModel>> searchMenuItems(QString) override {
        // Parses the same twenty hits on each call, so each keystroke does the same amount of
        // reading.
        co_return TableRepositoryImpl::menuItemsOf(QString::fromStdString(searchText()));
    }
    QCoro::Task<QList<SubproductOptionModel>> fetchProductDetailsMenu(qint64) override {
        co_return QList<SubproductOptionModel>{};
    }
    QCoro::Task<TableActionResult> addWithSubproducts(AddItem) override { co_return TableActionResult{}; }
    QCoro::Task<QrCheckReply> checkTableByQr(QString) override { co_return QrCheckReply{}; }
    QCoro::Task<json_fields::Json> bookTable(QString, QString, qint64) override {
        co_return json_fields::Json::object();
    }
    QCoro::Task<json_fields::Json> releaseTable(QString) override { co_return json_fields::Json::object(); }
};

// Counts the rings and makes no sound, so the alert path still runs during a poll.
class SilentAlert final : public AlertSink {
public:
    void ringAlert() override { ++rings; }
    int rings = 0;
};

void BM_PollOfOneBranch(benchmark::State &state) {
    SilentAlert alert;
    // The sink is a plain pointer to a local object, so it has to be cleared before that object
    // goes out of scope.
    AlertSink::setCurrent(&alert);
    auto repository = std::make_unique<ArrivedBodyRepository>();
    // Kept because the controller takes over the repository on the next line. The pointer is used
    // only while that controller is alive.
    ArrivedBodyRepository *bodies = repository.get();
    TableController controller(std::move(repository));
    // The load comes before the connection below, so its own changes to the list are not counted.
    testing_support::awaitTask(controller.loadViewTable(false));
    int changes = 0;
    // Counts signals, not rows. The check after the loop therefore also needs each changed row to
    // be announced on its own.
    QObject::connect(controller.tableList(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    for (auto _ : state) {
        // The first poll uses variant 1, which sets flags of 0 to 1; later polls alternate between
        // 2 and 1, so each one changes five rows.
        bodies->pollVariant ^= 1;
        testing_support::awaitTask(controller.pollTables());
    }
    AlertSink::setCurrent(nullptr);
    // Guards the figure: 200 tables must remain though the poll names only 50, 1,000 polls must
    // give exactly 5,000 changes, and the first table must still have a waiter, which the poll's
    // body leaves out and only the load could have supplied.
    if (controller.totalCount() != branchCount * tablesPerBranch ||
        changes != int(state.iterations()) * changedPerPoll || !controller.tableEntries().first().staffName)
        state.SkipWithError("the poll did not change 5 rows of the 200 and keep the waiters");
    state.counters["rows_changed_per_poll"] = double(changes) / double(state.iterations());
    state.counters["alerts"] = alert.rings;
}

// The floor for the poll: variant 0 of its body turned into a tree, with no tables read and
// nothing compared or redrawn.
void BM_BarePollParse(benchmark::State &state) {
    const std::string &text = pollText(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
}

void BM_PollOverLoopback(benchmark::State &state) {
    SilentAlert alert;
    AlertSink::setCurrent(&alert);
    auto office = testing_support::startFakeBackOffice();
    // The full list is scripted once for the load. The poll's reply is scripted anew before each
    // poll.
    office->script("GET", QStringLiteral("/pos/api/mobile/viewtable"),
                   FakeBackOffice::Reply::text(QByteArray::fromStdString(listText()), "application/json"));
    TableController controller;
    testing_support::awaitTask(controller.loadViewTable(false));
    int variant = 0;
    for (auto _ : state) {
        // Preparing the next reply copies the whole body, so it is kept out of the measured time.
        // Timing resumes just before the request.
        state.PauseTiming();
        variant ^= 1;
        office->script(
            "GET", QStringLiteral("/pos/api/mobile/ajax/tables/1"),
            FakeBackOffice::Reply::text(QByteArray::fromStdString(pollText(variant)), "application/json"));
        state.ResumeTiming();
        testing_support::awaitTask(controller.pollTables());
    }
    AlertSink::setCurrent(nullptr);
    // Checks only that no tables were lost; the rows changed are checked in BM_PollOfOneBranch.
    if (controller.totalCount() != branchCount * tablesPerBranch)
        state.SkipWithError("the poll over loopback lost tables");
}

void BM_SearchKeystroke(benchmark::State &state) {
    // Declared before the dialog, which holds a pointer to it, so it is destroyed after the
    // dialog.
    TableCartController cart(std::make_unique<ArrivedBodyRepository>());
    AddTableItemDialogState dialog(RestaurantTableModel{}, &cart);
    int shown = 0;
    // Two different texts in turn, starting with "kara", so no search repeats the one before it.
    const QString typed[2] = {QStringLiteral("kar"), QStringLiteral("kara")};
    int n = 0;
    for (auto _ : state) {
        // The results are read straight after the call, with no wait. This works as long as the
        // hits are in place when search returns; otherwise the check after the loop reports the
        // run as failed.
        dialog.search(typed[n ^= 1]);
        shown = int(dialog.results().size());
        benchmark::DoNotOptimize(shown);
    }
    if (shown != hitCount)
        state.SkipWithError("the hits did not reach the dialog");
}

// The loader starts inactive, so the window can open and settle without the overview. The
// benchmarks then switch it on themselves and choose the moment the clock starts. Its objectName
// is what loader() looks for.
const QByteArray overviewWindow = R"(
import QtQuick
import QtQuick.Controls
import Valdrin.Kit
ApplicationWindow {
    visible: true
    Loader {
        objectName: "overviewLoader"
        anchors.fill: parent
        active: false
        source: "qrc:/Valdrin/Tables/views/TableOverviewView.qml"
    }
    DialogHost {}
}
)";

// The wide overview over the registered list of 200 tables, the bodies answered as they arrive.
struct Overview {
    // Declared first so that it outlives the other members, because the sink points at it during
    // the whole life of this object.
    SilentAlert alert;
    // Neither this pointer nor the next one owns its object: the repository belongs to the
    // controller, and the controller is handed to the registry and removed in the destructor.
    ArrivedBodyRepository *bodies = nullptr;
    TableController *list = nullptr;
    testing_support::QuickScreen screen;

    Overview() {
        // The order matters: the sink is set before the load can ring it, the texts are installed
        // before a view shows them, and the controller is registered and loaded before the window
        // opens, so the overview finds a full list.
        AlertSink::setCurrent(&alert);
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        auto repository = std::make_unique<ArrivedBodyRepository>();
        bodies = repository.get();
        list = kit::Registry::instance().put(new TableController(std::move(repository)));
        testing_support::awaitTask(list->loadViewTable(false));
        if (!screen.openWindow(overviewWindow, QSize(1280, 800)))
            throw std::runtime_error("the overview's window was not shown");
    }
    // Takes things down in the reverse order: the window first, since its view uses the
    // controller, then the controller, and the sink last.
    ~Overview() {
        screen.close();
        kit::Registry::instance().remove<TableController>(true);
        AlertSink::setCurrent(nullptr);
    }

    QObject *loader() const { return screen.item(QStringLiteral("overviewLoader")); }

    // Milliseconds until a drawn frame satisfies `shows`, -1 when none did within a second.
    double nextFrameWhere(const QElapsedTimer &since, const std::function<bool()> &shows) {
        // The clock belongs to the caller, so the result covers the work done before this call as
        // well as the wait for the frame.
        QEventLoop loop;
        double elapsed = -1;
        // The loop is given as the context object, so the check runs in this thread even when the
        // signal comes from a render thread. Frames that do not yet satisfy the check are passed
        // over, and the wait goes on.
        const auto swapped = QObject::connect(screen.window(), &QQuickWindow::frameSwapped, &loop, [&] {
            if (shows()) {
                elapsed = double(since.nsecsElapsed()) / 1e6;
                loop.quit();
            }
        });
        // Ends the wait when no fitting frame comes; elapsed is then still -1, which callers take
        // as a failure.
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(swapped);
        return elapsed;
    }

    QList<QQuickItem *> cards() const { return screen.visibleItems(QStringLiteral("tableCard")); }
};

// From opening the overview over a loaded list to the frame that draws its cards.
void BM_OverviewFirstFrame(benchmark::State &state) {
    Overview overview;
    std::vector<double> frames;
    for (auto _ : state) {
        // Drops the overview of the previous iteration and lets the window settle, so taking the
        // old view down is not counted in the new one's time.
        overview.loader()->setProperty("active", false);
        overview.screen.settle();
        QElapsedTimer since;
        since.start();
        overview.loader()->setProperty("active", true);
        // One visible card is enough to end the measurement; the frame need not show the whole
        // grid.
        const double frame = overview.nextFrameWhere(since, [&] { return !overview.cards().isEmpty(); });
        if (frame < 0) {
            state.SkipWithError("the overview drew no card");
            return;
        }
        state.SetIterationTime(frame / 1000);
        frames.push_back(frame);
    }
    state.counters["first_frame_ms"] = median(frames);
    // Below 1 means the goal is met: 120 ms gives 0.8.
    state.counters["ratio_to_150ms"] = median(frames) / 150;
}

// A poll changing the first 5 tables until the frame that draws their new state, beside an empty
// frame of the same window.
void BM_OverviewPollToFrame(benchmark::State &state) {
    Overview overview;
    overview.loader()->setProperty("active", true);
    overview.screen.settle();
    QList<QQuickItem *> changed;
    // Takes the first five visible cards, expected to be those of tables 1 to 5. The pointers are
    // kept across all polls, so this relies on the grid updating its cards in place.
    for (QQuickItem *card : overview.cards())
        if (changed.size() < changedPerPoll)
            changed.append(card);
    // Having all 200 cards would mean the grid builds them all at once, and the figure would then
    // measure something else, so the run is stopped.
    if (changed.size() < changedPerPoll || overview.cards().size() >= branchCount * tablesPerBranch) {
        state.SkipWithError("the grid did not build only its first cards");
        return;
    }
    std::vector<double> polls;
    for (auto _ : state) {
        overview.bodies->pollVariant ^= 1;
        // Mirrors the choice made in pollText: variant 0 sends flag 2 and variant 1 sends flag 1.
        // The two places must agree, or no frame ever fits.
        const int flag = overview.bodies->pollVariant == 0 ? 2 : 1;
        QElapsedTimer since;
        since.start();
        testing_support::awaitTask(overview.list->pollTables());
        // All five cards must show the new flag. A frame drawn when only some of them have changed
        // does not end the measurement.
        const double frame = overview.nextFrameWhere(since, [&] {
            return std::all_of(changed.begin(), changed.end(),
                               [flag](QQuickItem *card) { return card->property("flag").toInt() == flag; });
        });
        if (frame < 0) {
            state.SkipWithError("no frame showed the polled cards");
            return;
        }
        state.SetIterationTime(frame / 1000);
        polls.push_back(frame);
    }
    std::vector<double> empties;
    for (int i = 0; i < framesTimed; ++i) {
        QElapsedTimer since;
        since.start();
        // Asks for a frame with nothing new in it, and the check accepts the first one drawn. This
        // gives the cost of a frame alone in the same window.
        overview.screen.window()->update();
        empties.push_back(overview.nextFrameWhere(since, [] { return true; }));
    }
    const double poll = median(polls);
    const double empty = median(empties);
    state.counters["poll_to_frame_ms"] = poll;
    state.counters["empty_frame_ms"] = empty;
    // The guard covers a zero and also -1, the value left when no frame came in time.
    state.counters["ratio_to_empty_frame"] = empty > 0 ? poll / empty : 0;
    state.counters["ratio_to_16ms"] = poll / 16;
}

// The times come in microseconds, and main divides them by 1000 to print milliseconds, so the unit
// here and the arithmetic there belong together.
BENCHMARK(BM_PollOfOneBranch)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BarePollParse)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PollOverLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
// Few iterations, as each one unloads the overview and builds it again.
BENCHMARK(BM_OverviewFirstFrame)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_OverviewPollToFrame)
    ->UseManualTime()
    ->Iterations(framesTimed)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    // Comes before the application object, which picks its display platform when it is created.
    renderOffscreen();
    QTemporaryDir home;
    // The private home is also in place before the application and before any benchmark opens its
    // storage.
    usePrivateHome(home);
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two overview benchmarks are not summed up here; their figures appear as counters in the
    // report itself.
    const double poll = reporter.realTimeOf("BM_PollOfOneBranch");
    const double bare = reporter.realTimeOf("BM_BarePollParse");
    const double loopback = reporter.realTimeOf("BM_PollOverLoopback");
    const double keystroke = reporter.realTimeOf("BM_SearchKeystroke");
    // A benchmark left out by a filter gives a negative time, and its line is not printed. The
    // ratio below needs both of its benchmarks, and a bare time above zero to divide by.
    if (poll >= 0)
        std::printf("one poll of 200 tables in 4 branches: %.3f ms (goal <= 2 ms)\n", poll / 1000);
    if (poll >= 0 && bare > 0)
        std::printf("poll / bare ordered_json::parse of its body: %.2f\n", poll / bare);
    if (loopback >= 0)
        std::printf("the same poll over loopback HTTP: %.3f ms\n", loopback / 1000);
    if (keystroke >= 0)
        std::printf("one search keystroke to the dialog's hits: %.3f ms (goal <= 0.2 ms)\n",
                    keystroke / 1000);
    benchmark::Shutdown();
    return 0;
}
