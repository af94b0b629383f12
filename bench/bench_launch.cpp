// Launch to first frame, signed out: the program beside its floor, a Qt Quick Controls window with one
// page and one line of text (what any Controls screen costs before it draws anything of its own),
// started in turn in the same run under the offscreen platform, each until it prints its first
// swapped frame; the order of the two swaps every run. The goal is the program within 1.5 times the
// Controls page ("ratio", medians of the runs; wall time, and the CPU of every thread beside it). A
// bare Qt Quick window runs too, for what Controls itself costs ("controls_ratio"). At its first frame
// the program's mapped shared libraries are counted ("app_libraries", beside the Controls page's), and
// "heavy_libraries" counts those the sign-in screen does not need (camera and sound, Bluetooth, PDF
// pages, barcodes, the key store, the print spooler), which it opens on first use; goal 0.
#include "medians.h"
#include "private_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

struct Launch {
    double wallMs = -1;      // negative when the program never drew a first frame
    double cpuMs = 0;        // every thread of the program, until it was stopped after that frame
    QSet<QString> libraries; // the shared libraries it had mapped at that frame, by file name
};

// The libraries the sign-in screen does without.
const QRegularExpression heavyLibrary(
    QStringLiteral("^lib(Qt6Multimedia|Qt6Bluetooth|Qt6Pdf|ZXing|qt6keychain|cups)[.\\w]*\\.so"));

QSet<QString> mappedLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QSet<QString> names;
    if (!maps.open(QIODevice::ReadOnly))
        return names;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names.insert(QString::fromUtf8(line.mid(slash + 1)));
    }
    return names;
}

int heavyCount(const QSet<QString> &libraries) {
    int count = 0;
    for (const QString &name : libraries)
        count += heavyLibrary.match(name).hasMatch() ? 1 : 0;
    return count;
}

double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Launch launchToFirstFrame(const QString &program, const QProcessEnvironment &environment,
                          const QStringList &arguments = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    const double cpuBefore = childrenCpuMs();
    Launch launch;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray out;
    while (process.waitForReadyRead(10000)) {
        out += process.readAllStandardOutput();
        if (out.contains("first-frame\n")) {
            launch.wallMs = double(clock.nsecsElapsed()) / 1e6;
            launch.libraries = mappedLibraries(process.processId());
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    launch.cpuMs = childrenCpuMs() - cpuBefore;
    return launch;
}

void BM_LaunchToFirstFrame(benchmark::State &state) {
    QTemporaryDir home;
    QProcessEnvironment environment = privateHomeEnvironment(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VALDRIN_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    const QString app = QStringLiteral(VALDRIN_APP_PROGRAM);
    const QString bare = QStringLiteral(VALDRIN_BARE_WINDOW_PROGRAM);
    const QStringList controls{QStringLiteral("controls")};
    // A till that has run before: its files exist, so the runs measure a launch, not a first install.
    if (launchToFirstFrame(app, environment).wallMs < 0 || launchToFirstFrame(bare, environment).wallMs < 0 ||
        launchToFirstFrame(bare, environment, controls).wallMs < 0) {
        state.SkipWithError("a program drew no first frame");
        return;
    }
    std::vector<double> appTimes, bareTimes, controlsTimes, appCpu, controlsCpu;
    QSet<QString> appLibraries, controlsLibraries;
    bool appFirst = false;
    for (auto _ : state) {
        const Launch bareLaunch = launchToFirstFrame(bare, environment);
        // The program and its floor swap places every run, so neither always follows the other.
        appFirst = !appFirst;
        Launch appLaunch, controlsLaunch;
        if (appFirst)
            appLaunch = launchToFirstFrame(app, environment);
        controlsLaunch = launchToFirstFrame(bare, environment, controls);
        if (!appFirst)
            appLaunch = launchToFirstFrame(app, environment);
        if (appLaunch.wallMs < 0 || bareLaunch.wallMs < 0 || controlsLaunch.wallMs < 0) {
            state.SkipWithError("a program drew no first frame");
            return;
        }
        bareTimes.push_back(bareLaunch.wallMs);
        controlsTimes.push_back(controlsLaunch.wallMs);
        appTimes.push_back(appLaunch.wallMs);
        controlsCpu.push_back(controlsLaunch.cpuMs);
        appCpu.push_back(appLaunch.cpuMs);
        appLibraries = appLaunch.libraries;
        controlsLibraries = controlsLaunch.libraries;
        state.SetIterationTime(appLaunch.wallMs / 1000);
    }
    const double appMedian = median(appTimes);
    const double controlsMedian = median(controlsTimes);
    state.counters["app_ms"] = appMedian;
    state.counters["controls_ms"] = controlsMedian;
    state.counters["ratio"] = appMedian / controlsMedian;
    state.counters["goal_ratio"] = 1.5;
    state.counters["app_cpu_ms"] = median(appCpu);
    state.counters["controls_cpu_ms"] = median(controlsCpu);
    state.counters["cpu_ratio"] = median(appCpu) / median(controlsCpu);
    state.counters["bare_ms"] = median(bareTimes);
    state.counters["controls_ratio"] = controlsMedian / median(bareTimes);
    state.counters["app_libraries"] = double(appLibraries.size());
    state.counters["controls_libraries"] = double(controlsLibraries.size());
    state.counters["heavy_libraries"] = heavyCount(appLibraries);
    double load[1] = {0};
    state.counters["load_1min"] = getloadavg(load, 1) == 1 ? load[0] : -1;
    if (const char *list = std::getenv("VALDRIN_BENCH_LAUNCH_LIBRARIES")) {
        QFile out(QString::fromLocal8Bit(list));
        if (out.open(QIODevice::WriteOnly))
            out.write(QStringList(appLibraries.values()).join(QLatin1Char('\n')).toUtf8());
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
