#include "core/platform/window/quick_window_ops.h"

void QuickWindowOps::setWindow(QQuickWindow *window) {
    m_window = window;
    if (!m_window)
        return;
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

void QuickWindowOps::show() {
    if (m_window)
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
