#pragma once

#include "core/platform/database/sql_connection.h"

#include <QFuture>
#include <QHash>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

// The one thread on which every SQL statement of the program runs, in the order the work was
// handed over. It owns the open connections; nothing else touches them.
class DbWorker {
public:
    static DbWorker &instance();
    ~DbWorker();

    // Runs `work` on the worker; the future holds its result or the exception it threw.
    template <typename F> auto run(F work) -> QFuture<std::invoke_result_t<F &>> {
        using Result = std::invoke_result_t<F &>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        enqueue([promise, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    work();
                else
                    promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Worker side only: the connections by file path.
    QHash<QString, std::shared_ptr<SqlConnection>> &connections() { return m_connections; }

private:
    DbWorker();
    void enqueue(std::function<void()> job);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    QHash<QString, std::shared_ptr<SqlConnection>> m_connections;
    std::thread m_thread;
};
