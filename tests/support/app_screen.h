#pragma once

#include "core/platform/window/quick_window_ops.h"
#include "support/quick_screen.h"

#include <QString>

namespace testing_support {

// The program's own root window driven as a QuickScreen under the offscreen platform, its tokens
// kept in memory.
class AppScreen : public QuickScreen {
public:
    // The root window and route table as the program builds them, English stored as the language;
    // false when the window did not come up.
    bool start();
    // The program's whole start-up (its services, then the root window), as its main runs it.
    bool startProgram();

    // Keys into the focused field at a person's pace: keys at test speed would pass for a barcode
    // scanner's burst.
    void typeAtPersonsPace(const QString &text) const;

private:
    QuickWindowOps m_windowOps;
};

} // namespace testing_support
