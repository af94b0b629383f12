#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

// The window every benchmark of a program draws in, made at first use; main ends it while the
// application still stands.
template <typename Window> std::unique_ptr<Window> &windowSlot() {
    static std::unique_ptr<Window> slot;
    return slot;
}

template <typename Window> Window &sharedWindow() {
    std::unique_ptr<Window> &slot = windowSlot<Window>();
    if (!slot)
        slot = std::make_unique<Window>();
    return *slot;
}

// Windows rendered offscreen in the plain controls style; set before the application is made.
inline void renderOffscreen() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
}

// The main of a benchmark over a window rendered offscreen; `prepare` runs once the application stands.
template <typename Window>
int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {}) {
    renderOffscreen();
    QGuiApplication app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windowSlot<Window>().reset();
    return 0;
}
