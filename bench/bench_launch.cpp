// Launch to first frame, signed out: the program beside a bare Qt Quick window, started in turn in
// the same run under the offscreen platform, each until it prints its first swapped frame. The goal
// is the program within 1.4 times the bare window ("ratio", medians of the runs). A second baseline,
// a Qt Quick Controls window with one page and one line of text, shows what any Controls screen
// costs before it draws anything of its own ("controls_ratio", and the program over it).
#include "medians.h"
#include "private_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

#include <sys/resource.h>

namespace {

struct Launch {
    double wallMs = -1; // negative when the program never drew a first frame
    double cpuMs = 0;   // every thread of the program, until it was stopped after that frame
};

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
    std::vector<double> appTimes, bareTimes, controlsTimes, appCpu, bareCpu;
    for (auto _ : state) {
        const Launch bareLaunch = launchToFirstFrame(bare, environment);
        const Launch controlsLaunch = launchToFirstFrame(bare, environment, controls);
        const Launch appLaunch = launchToFirstFrame(app, environment);
        if (appLaunch.wallMs < 0 || bareLaunch.wallMs < 0 || controlsLaunch.wallMs < 0) {
            state.SkipWithError("a program drew no first frame");
            return;
        }
        bareTimes.push_back(bareLaunch.wallMs);
        controlsTimes.push_back(controlsLaunch.wallMs);
        appTimes.push_back(appLaunch.wallMs);
        bareCpu.push_back(bareLaunch.cpuMs);
        appCpu.push_back(appLaunch.cpuMs);
        state.SetIterationTime(appLaunch.wallMs / 1000);
    }
    const double appMedian = median(appTimes);
    const double bareMedian = median(bareTimes);
    const double controlsMedian = median(controlsTimes);
    state.counters["app_ms"] = appMedian;
    state.counters["bare_ms"] = bareMedian;
    state.counters["controls_ms"] = controlsMedian;
    state.counters["controls_ratio"] = controlsMedian / bareMedian;
    state.counters["ratio_to_controls"] = appMedian / controlsMedian;
    state.counters["app_cpu_ms"] = median(appCpu);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["ratio"] = appMedian / bareMedian;
    state.counters["goal_ratio"] = 1.4;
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
