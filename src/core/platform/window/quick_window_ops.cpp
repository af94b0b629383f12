/*
 * Applies window operations once a window is known and queues show callbacks until then.
 * fitToScreen has to run before show, which reads the flag it sets.
 */
#include "core/platform/window/quick_window_ops.h"

#include <QScreen>

void QuickWindowOps::setWindow(QQuickWindow *window) {
    m_window = window;
    if (!m_window)
        return;
    // Emptied before the callbacks run, so one that calls setWindow again does not run the same
    // queue twice.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto &ready : pending)
        ready();
}

void QuickWindowOps::whenReadyToShow(std::function<void()> ready) {
    if (m_window)
        ready();
    else
        m_pending.push_back(std::move(ready));
}

void QuickWindowOps::fitToScreen() {
    QScreen *screen = m_window ? m_window->screen() : nullptr;
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // One side too large is enough: 1200 by 900 on an available 1280 by 800 becomes 1200 by 800
    // and is maximised when shown.
    if (m_window->width() <= available.width() && m_window->height() <= available.height())
        return;
    // Where the window manager does not maximise, the window at least keeps inside the screen.
    m_window->setGeometry(QRect(available.topLeft(), m_window->size().boundedTo(available.size())));
    m_maximizeOnShow = true;
}

void QuickWindowOps::show() {
    if (!m_window)
        return;
    if (m_maximizeOnShow)
        m_window->showMaximized();
    else
        m_window->show();
}

void QuickWindowOps::focus() {
    if (m_window)
        m_window->requestActivate();
}

void QuickWindowOps::maximize() {
    if (m_window)
        m_window->showMaximized();
}
