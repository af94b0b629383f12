// The program as a till runs it, in a process of its own: its whole start-up and root window
// (offscreen, 1280 × 800, its default log level), signed in through the sign-in screen against the
// fake back office (the demo store with a catalogue of 20,000 products in pages of 20, on a thread of
// this benchmark's own process; the inventory's own list is the demo store's), then a tour of the
// dashboard: every tab the drawer lists for the demo cashier, twice, back to the order screen, then
// History. The network is reported as Wi-Fi (the platform's own check needs NetworkManager).
// - log_kb: what the program wrote to its log (standard error) from its start until 2 s after the
//   order screen showed the catalogue (goal 200 kB).
// - order_screen_mb: its peak resident memory (VmHWM) 2 s after the order screen showed the catalogue
//   (goal 150 MB), beside signed_out_mb, the same process on the sign-in screen.
// - tour_mb: the peak after the tour; tour_ratio over order_screen_mb (goal 1.1).
// - sign_in_ms: the store's card tapped to the first frame showing product cards of the whole catalogue.
// - order_screen_cpu_ms, cpu_ms: the CPU of every thread of the program from its start to the moment of
//   order_screen_mb, and to the end of the tour.
// load_1min: the machine's load average as the run ended.
#include "private_home.h"
#include "process_status.h"
#include "remote_back_office.h"
#include "support/app_screen.h"
#include "support/demo_store_loopback.h"
#include "support/fake_catalogue_back_office.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"

#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/database/db_platform_service.h"
#include "features/home/controller/home_controller.h"
#include "features/order/controller/order_controller.h"
#include "features/order/controller/product_list_model.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/registry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr int productCount = 20000;
const char *const programChildFlag = "--program-child";

// Bytes written so far to standard error, which the parent points at a file.
long long logBytes() {
    struct stat written {};
    return fstat(2, &written) == 0 ? (long long)written.st_size : -1;
}

// The CPU of every thread of this process so far, user and system.
double cpuMs() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(used.ru_utime) + ms(used.ru_stime);
}

void settleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

RemoteBackOffice &backOffice() {
    static std::unique_ptr<FakeOrderBackOffice> orders;
    static RemoteBackOffice remote([](RemoteBackOffice &served) {
        if (!served.office->loadFixtures(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")) ||
            !testing_support::serveDemoStoreFromLoopback(*served.office))
            qFatal("the demo store's fixtures cannot be read");
        orders = std::make_unique<FakeOrderBackOffice>(*served.office);
        served.catalogue = std::make_unique<FakeCatalogueBackOffice>(*served.office);
        served.catalogue->setProducts(1, productCount, true);
    });
    return remote;
}

struct Figures {
    long signedOutKb = -1;
    long orderScreenKb = -1;
    long tourKb = -1;
    long long logBytesAtOrderScreen = -1;
    double signInMs = -1;
    double orderScreenCpuMs = -1;
    double tourCpuMs = -1;
};

bool shownProducts(testing_support::AppScreen &screen) {
    auto *order = kit::Registry::instance().isRegistered<OrderController>()
                      ? kit::Registry::instance().find<OrderController>()
                      : nullptr;
    // The grid lists the whole catalogue; it builds its cards as it scrolls to them.
    return order && order->products()->size() + order->products()->idsToCome().size() == productCount &&
           order->products()->size() > 0 && !order->isLoading() &&
           screen.shown(QStringLiteral("tabletOrderView"));
}

// The program's side: signs in as a cashier would, tours the dashboard, prints its figures.
int programChild() {
    FakeConnectivitySource network;
    ConnectivitySource::setCurrent(&network);
    network.sendEvent({ConnectionKind::wifi});
    testing_support::AppScreen screen;
    Figures figures;
    const auto fail = [](const char *what) {
        std::fprintf(stdout, "failed: %s\n", what);
        return 1;
    };
    if (!screen.startProgram() || !screen.resize({1280, 800}))
        return fail("no window");
    if (!QTest::qWaitFor([&] { return screen.shown(QStringLiteral("loginView")); }, 20000))
        return fail("no sign-in screen");
    const auto typeIn = [&](const char *name, const QString &text) {
        QQuickItem *field = screen.visibleItems(QString::fromLatin1(name)).value(0);
        return field && screen.click(field) && QTest::qWaitFor([&] { return field->hasActiveFocus(); }) &&
               (screen.typeAtPersonsPace(text), true);
    };
    if (!typeIn("userIdField", QStringLiteral("cashier")) ||
        !typeIn("passwordField", QStringLiteral("secret")))
        return fail("no sign-in fields");
    figures.signedOutKb = statusKb("VmHWM:");
    if (!screen.click(screen.item(QStringLiteral("signInButton"))) ||
        !QTest::qWaitFor([&] { return screen.shown(QStringLiteral("storeCard_demo-cafe")); }, 20000))
        return fail("no store list");

    QElapsedTimer clock;
    clock.start();
    if (!screen.click(screen.item(QStringLiteral("storeCard_demo-cafe"))))
        return fail("no store card");
    QEventLoop drawn;
    const auto swapped = QObject::connect(screen.window(), &QQuickWindow::frameSwapped, &drawn, [&] {
        if (shownProducts(screen)) {
            figures.signInMs = double(clock.nsecsElapsed()) / 1e6;
            drawn.quit();
        }
    });
    QTimer::singleShot(120000, &drawn, &QEventLoop::quit);
    drawn.exec();
    QObject::disconnect(swapped);
    if (figures.signInMs < 0)
        return fail("the order screen never showed the catalogue");
    settleFor(2000);
    figures.orderScreenKb = statusKb("VmHWM:");
    figures.orderScreenCpuMs = cpuMs();
    figures.logBytesAtOrderScreen = logBytes();

    auto *home = kit::Registry::instance().find<HomeController>();
    const auto visit = [&](int tab) {
        home->changeTabIndex(tab);
        const bool reached = QTest::qWaitFor([&] { return home->tabIndex() == tab; }, 10000);
        screen.settle();
        settleFor(300);
        return reached;
    };
    // The sections the drawer lists for this cashier.
    home->showNavigationDrawer();
    auto *drawer = screen.window()->findChild<QObject *>(QStringLiteral("appTabletDrawer"));
    if (!drawer || !QTest::qWaitFor([&] { return drawer->property("opened").toBool(); }))
        return fail("no drawer");
    QList<int> tabs;
    for (int tab = 0; tab < 12; ++tab)
        if (QQuickItem *entry = screen.item(QStringLiteral("drawerEntry_%1").arg(tab));
            entry && entry->isVisible())
            tabs << tab;
    QMetaObject::invokeMethod(drawer, "close");
    if (!QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }))
        return fail("the drawer stays open");
    if (tabs.size() < 2)
        return fail("the drawer lists no sections");
    for (int round = 0; round < 2; ++round)
        for (int tab : std::as_const(tabs))
            if (!visit(tab))
                return fail("a tab did not open");
    if (!visit(0) || !QTest::qWaitFor([&] { return shownProducts(screen); }, 60000) || !visit(1))
        return fail("the order screen or history did not come back");
    settleFor(2000);
    figures.tourKb = statusKb("VmHWM:");
    figures.tourCpuMs = cpuMs();
    std::fprintf(stdout, "%ld %ld %ld %lld %.3f %.1f %.1f\n", figures.signedOutKb, figures.orderScreenKb,
                 figures.tourKb, figures.logBytesAtOrderScreen, figures.signInMs, figures.orderScreenCpuMs,
                 figures.tourCpuMs);
    std::fflush(stdout);
    kit::Dialogs::instance().reset();
    screen.close();
    ConnectivitySource::setCurrent(nullptr);
    return 0;
}

void BM_ProgramTour(benchmark::State &state) {
    backOffice();
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment environment = privateHomeEnvironment(home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        QProcess child;
        child.setProcessEnvironment(environment);
        // VALDRIN_BENCH_PROGRAM_LOG keeps the program's log in that file.
        const QString log =
            qEnvironmentVariable("VALDRIN_BENCH_PROGRAM_LOG", home.filePath(QStringLiteral("program.log")));
        child.setStandardErrorFile(log);
        // A profiler to run the program under, such as "heaptrack -o /tmp/tour" (its words, split at spaces).
        QStringList command =
            qEnvironmentVariable("VALDRIN_BENCH_PROGRAM_UNDER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        command << QCoreApplication::applicationFilePath() << QString::fromLatin1(programChildFlag);
        child.start(command.takeFirst(), command);
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            const QByteArray said = child.readAllStandardOutput().trimmed();
            state.SkipWithError(said.isEmpty() ? "the program failed" : said.constData());
            return;
        }
        const QList<QByteArray> read = child.readAllStandardOutput().trimmed().split(' ');
        const double signedOutMb = read.value(0).toDouble() / 1024;
        const double orderMb = read.value(1).toDouble() / 1024;
        const double tourMb = read.value(2).toDouble() / 1024;
        state.counters["signed_out_mb"] = signedOutMb;
        state.counters["order_screen_mb"] = orderMb;
        state.counters["order_screen_to_150mb"] = orderMb / 150;
        state.counters["tour_mb"] = tourMb;
        state.counters["tour_ratio"] = orderMb > 0 ? tourMb / orderMb : 0;
        state.counters["goal_tour_ratio"] = 1.1;
        state.counters["log_kb"] = read.value(3).toDouble() / 1000;
        state.counters["log_to_200kb"] = read.value(3).toDouble() / 200000;
        state.counters["sign_in_ms"] = read.value(4).toDouble();
        state.counters["order_screen_cpu_ms"] = read.value(5).toDouble();
        state.counters["cpu_ms"] = read.value(6).toDouble();
        state.counters["load_1min"] = loadAverage();
    }
}
BENCHMARK(BM_ProgramTour)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    const bool child = argc > 1 && qstrcmp(argv[1], programChildFlag) == 0;
    QTemporaryDir home;
    if (!child)
        usePrivateHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's main sets itself up.
    if (child)
        DbPlatformService::initialize();
    QGuiApplication application(argc, argv);
    if (child) {
        QGuiApplication::setApplicationName(QStringLiteral("Valdrin POS"));
        QGuiApplication::setOrganizationName(QStringLiteral("Valdrin"));
        QPixmapCache::setCacheLimit(50 * 1024);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return programChild();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
