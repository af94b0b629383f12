#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <functional>

// Milliseconds on `clock` once the window has drawn its next frame (at most two seconds on).
inline double untilNextFrame(QQuickWindow *window, QElapsedTimer &clock) {
    QEventLoop loop;
    const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(swapped);
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds on `clock` once a drawn frame shows what `shown` looks for, or the first frame past `limitMs`.
inline double untilFrameShowing(QQuickWindow *window, QElapsedTimer &clock,
                                const std::function<bool()> &shown, double limitMs) {
    double elapsed = untilNextFrame(window, clock);
    while (!shown() && elapsed < limitMs)
        elapsed = untilNextFrame(window, clock);
    return elapsed;
}

// Milliseconds until the window has drawn a frame with nothing changed in it.
inline double emptyFrameMs(QQuickWindow *window) {
    QElapsedTimer clock;
    clock.start();
    window->update();
    return untilNextFrame(window, clock);
}
