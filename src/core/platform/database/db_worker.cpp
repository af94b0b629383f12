/*
 * Runs queued jobs one after another on a single thread, started by the constructor and joined by
 * the destructor. The mutex guards the queue and the stop flag, and each change to them wakes the
 * loop.
 */
#include "core/platform/database/db_worker.h"

DbWorker &DbWorker::instance() {
    static DbWorker worker;
    return worker;
}

DbWorker::DbWorker()
    : m_thread([this] { loop(); }) {}

DbWorker::~DbWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DbWorker::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DbWorker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Work handed over before the end still runs, so no write is lost at exit.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Run outside the lock, so a job can itself enqueue another without deadlock.
        job();
    }
}
