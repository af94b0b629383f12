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
    // A click into the field, then the text at a person's pace; false when the field took neither the
    // focus nor the text.
    bool typeInto(QQuickItem *field, const QString &text) const;

    // Through the sign-in screen with any user and password, then the store's card, to the wide order
    // screen on the dashboard; false when a step did not come.
    bool signInTo(const QString &storeSlug);

    // The order screen's card of that product lying wholly inside the window, where a tap can reach it:
    // the catalogue opens at its top, so a card further down the grid is not one a cashier could tap.
    QQuickItem *productCard(const QString &title) const;

private:
    QuickWindowOps m_windowOps;
};

} // namespace testing_support
