#!/usr/bin/env bash
# Builds the client and starts it; arguments go to the program. With no VALDRIN_BACKOFFICE_URL set,
# the demo back office starts beside it (scripts/start.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec bash scripts/start.sh build "$@"
