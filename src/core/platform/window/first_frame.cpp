/*
 * Holds coroutines back until the first frame; pass clears the flag before it signals, so a
 * resumed waiter that asks again is not held.
 */
#include "core/platform/window/first_frame.h"

#include <qcoro/qcorosignal.h>

FirstFrame &FirstFrame::instance() {
    static FirstFrame gate;
    return gate;
}

void FirstFrame::hold() {
    m_held = true;
}

void FirstFrame::pass() {
    if (!m_held)
        return;
    m_held = false;
    emit passed();
}

QCoro::Task<void> FirstFrame::drawn() {
    if (m_held)
        co_await qCoro(this, &FirstFrame::passed);
}
