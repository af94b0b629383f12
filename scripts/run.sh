#!/usr/bin/env bash
# Builds the client and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/src/app/valdrin-pos "$@"
