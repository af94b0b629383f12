#pragma once

#include "core/platform/window/window_ops.h"

#include <chrono>

// Desktop window start-up: fit a small screen, show, focus, and maximise a moment later.
class WindowManagerService {
public:
    static constexpr std::chrono::milliseconds maximizeDelay{500};
    static void initialize(WindowOps &window, std::chrono::milliseconds delay = maximizeDelay);
};
