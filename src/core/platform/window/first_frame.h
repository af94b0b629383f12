#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

// The program's first frame on screen. Start-up work that the first screen does not need (loading
// the platform's network plugins) waits for it while start-up holds it; with nothing held, as in a
// test without a window, nothing waits.
class FirstFrame : public QObject {
    Q_OBJECT
public:
    static FirstFrame &instance();

    // From here on, waits last until the first frame is drawn.
    void hold();
    // The first frame is on screen, or no window will draw one: every wait ends.
    void pass();
    bool isHeld() const { return m_held; }
    // Ends once the frame is drawn; at once when nothing is held.
    QCoro::Task<void> drawn();

signals:
    void passed();

private:
    bool m_held = false;
};
