#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/. The compiler cache, when present,
# is set up by the build itself (cmake/BuildCost.cmake); VALDRIN_COMPILER_CACHE=OFF builds without it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALDRIN_COMPILER_CACHE="${VALDRIN_COMPILER_CACHE:-ON}"
TIMEFORMAT="build: wall %R s, CPU %U s user + %S s sys"
time cmake --build build -j "$(nproc)"
