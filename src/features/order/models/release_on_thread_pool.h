#pragma once

#include <QThreadPool>

#include <utility>

// Frees what is handed over (a catalogue's worth of products, hundreds of thousands of blocks) on
// the thread pool: on the calling thread it would take longer than a frame.
template <typename... Doomed> void releaseOnThreadPool(Doomed... doomed) {
    QThreadPool::globalInstance()->start(
        [... doomed = std::move(doomed)]() mutable { ((void)std::exchange(doomed, Doomed{}), ...); });
}
