/*
 * Fits, shows and focuses the window once it is ready, then maximises it after `delay`; `window`
 * must outlive both callbacks.
 */
#include "core/platform/window/window_manager_service.h"

#include <QTimer>

void WindowManagerService::initialize(WindowOps &window, std::chrono::milliseconds delay) {
    window.whenReadyToShow([&window, delay] {
        window.fitToScreen();
        window.show();
        window.focus();
        QTimer::singleShot(delay, [&window] { window.maximize(); });
    });
}
