/*
 * Holds one process-wide counter that starts at zero and moves by one.
 */
#include "core/utils/session_generation.h"

namespace {

quint64 generation = 0;

} // namespace

quint64 SessionGeneration::current() {
    return generation;
}

void SessionGeneration::advance() {
    ++generation;
}
