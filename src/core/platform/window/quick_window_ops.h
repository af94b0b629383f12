#pragma once

#include "core/platform/window/window_ops.h"

#include <QPointer>
#include <QQuickWindow>

#include <vector>

// WindowOps over the root QQuickWindow, which the QML engine creates after start-up asked for it.
class QuickWindowOps : public WindowOps {
public:
    void setWindow(QQuickWindow *window);
    void whenReadyToShow(std::function<void()> ready) override;
    void fitToScreen() override;
    void show() override;
    void focus() override;
    void maximize() override;

private:
    QPointer<QQuickWindow> m_window;
    std::vector<std::function<void()>> m_pending;
    bool m_maximizeOnShow = false;
};
