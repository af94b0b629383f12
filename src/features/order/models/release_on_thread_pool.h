#pragma once

#include <QThreadPool>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Frees what is handed over (a catalogue's worth of products) on the thread pool instead of the
// calling thread. Freed in bulk, a catalogue leaves the allocator hundreds of thousands of small
// blocks that the next larger request on the thread that made them would stop to sort (tens of
// milliseconds, in the middle of a keystroke's search); they are sorted here at once instead.
template <typename... Doomed> void releaseOnThreadPool(Doomed... doomed) {
    QThreadPool::globalInstance()->start([... doomed = std::move(doomed)]() mutable {
        ((void)std::exchange(doomed, Doomed{}), ...);
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}
