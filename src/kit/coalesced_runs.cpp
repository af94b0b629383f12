/*
 * Runs the body in a loop inside the first caller's coroutine, while later callers wait on a
 * shared gate. When a run ends, the gate it served is settled and the queued one takes its place;
 * with none queued the loop stops.
 */
#include "kit/coalesced_runs.h"

#include <chrono>
#include <utility>

namespace kit {

namespace {

void settle(const std::shared_ptr<SignalWait> &gate) {
    if (gate)
        gate->settle();
}

} // namespace

CoalescedRuns::CoalescedRuns(std::function<QCoro::Task<void>()> body)
    : m_body(std::move(body)) {}

CoalescedRuns::~CoalescedRuns() {
    *m_alive = false;
    // m_alive is already false here, so a run that resumes later leaves the members alone.
    settle(std::exchange(m_serving, nullptr));
    settle(std::exchange(m_queued, nullptr));
}

QCoro::Task<void> CoalescedRuns::run() {
    if (m_running) {
        if (!m_queued)
            m_queued = std::make_shared<SignalWait>();
        // The local copy keeps the gate alive after the loop or the destructor has let go of the
        // member.
        const std::shared_ptr<SignalWait> gate = m_queued;
        co_await gate->wait(std::chrono::milliseconds(-1));
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    m_running = true;
    for (;;) {
        try {
            QCoro::Task<void> running = m_body();
            co_await std::move(running);
        } catch (...) {
            if (*alive) {
                m_running = false;
                settle(std::exchange(m_serving, nullptr));
                // Both gates open on an error, since no further run will come to settle them.
                settle(std::exchange(m_queued, nullptr));
            }
            throw;
        }
        if (!*alive)
            co_return;
        // With B and C queued during run 1, their gate moves to m_serving and run 2 starts; after
        // run 2 it is settled, and an empty queue ends the loop.
        settle(std::exchange(m_serving, std::exchange(m_queued, nullptr)));
        if (!m_serving)
            break;
    }
    m_running = false;
}

} // namespace kit
