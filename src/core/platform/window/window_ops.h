#pragma once

#include <functional>

// What start-up asks of the desktop window manager.
class WindowOps {
public:
    virtual ~WindowOps() = default;
    // Calls `ready` once the window can be shown (at once when it already can).
    virtual void whenReadyToShow(std::function<void()> ready) = 0;
    // Brings a window larger than its screen's available area inside it, maximised.
    virtual void fitToScreen() = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void maximize() = 0;
};
