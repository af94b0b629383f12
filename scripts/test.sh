#!/usr/bin/env bash
# Builds the client and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
TIMEFORMAT="ctest: wall %R s, CPU %U s user + %S s sys"
time ctest --test-dir build --output-on-failure -j "$(nproc)"
