#pragma once

#include "core/platform/database/sql_database.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `read` on the thread pool and gives its result on the caller's thread: reading a reply's
// thousands of records costs more than a frame. The result is moved out, not copied, and what `read`
// raised is raised again on the caller's thread.
template <typename Read, typename Result = std::invoke_result_t<Read &>>
QCoro::Task<Result> readOnThreadPool(Read read) {
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr error;
    };
    QFuture<Outcome> running = QtConcurrent::run([read = std::move(read)]() mutable {
        Outcome outcome;
        try {
            outcome.result.emplace(read());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    auto waiting = SqlDatabase::awaited(std::move(running));
    Outcome outcome = co_await std::move(waiting);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.result);
}
