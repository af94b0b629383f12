#pragma once

#include <QtGlobal>

// Which session a flow works for. Every end of the stored session (sign-out, expiry, the sign-in
// screen's clearing, a store switch) moves the generation on; a flow that awaited the back office
// holds the generation it started under and stops once that is no longer current, so nothing it
// would write afterwards lands in the next session.
class SessionGeneration {
public:
    SessionGeneration()
        : m_started(current()) {}

    bool isCurrent() const { return m_started == current(); }

    static quint64 current();
    // Called at the start of every session clearing, before its first wait.
    static void advance();

private:
    quint64 m_started;
};
