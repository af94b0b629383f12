#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitized/ and runs
# them; any report fails the run. CI keeps the normal build; run this before a change to memory or
# number handling lands.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-sanitized -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVALDRIN_BUILD_BENCHMARKS=OFF -DVALDRIN_USE_JEMALLOC=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-sanitized -j "${VALDRIN_JOBS:-$(nproc)}"
# Qt and the system libraries keep some allocations for the life of the process.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-sanitized --output-on-failure -j "${VALDRIN_JOBS:-$(nproc)}" --timeout 900
