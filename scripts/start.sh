#!/usr/bin/env bash
# Starts the program of a build folder; arguments after the folder go to the program.
#     bash scripts/start.sh build [program arguments]
# With VALDRIN_BACKOFFICE_URL set, only the program starts, against that back office. Without it, the
# demo back office (fake-backoffice serving the demo store) starts first on a free port of 127.0.0.1,
# the program is pointed at it (back office, website pictures, both translation services), and the
# demo back office stops when the program exits. Its request log is <build>/demo-backoffice.log; it keeps
# its next order number in the user's state folder, so that orders are numbered on from the last run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: start.sh BUILD_DIR [program arguments]}
shift
program="$build/src/app/valdrin-pos"

if [[ -n "${VALDRIN_BACKOFFICE_URL:-}" ]]; then
    exec "$program" "$@"
fi

log="$build/demo-backoffice.log"
state="${XDG_STATE_HOME:-$HOME/.local/state}/valdrin-pos/demo-backoffice.json"
"$build/tests/support/fake-backoffice" --port 0 --fixtures tests/support/fixtures/demo_store --state "$state" \
    >"$log" 2>&1 &
office=$!
stop_office() {
    kill "$office" 2>/dev/null || true
    wait "$office" 2>/dev/null || true
}
trap stop_office EXIT

# The demo back office names its address in its first line once it listens.
url=""
for _ in $(seq 1 100); do
    url=$(sed -n 's|^Fake back office on \(http://127\.0\.0\.1:[0-9]*\)$|\1|p' "$log")
    [[ -n "$url" ]] && break
    if ! kill -0 "$office" 2>/dev/null; then
        echo "The demo back office did not start; its output ($log):" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ -z "$url" ]]; then
    echo "The demo back office did not start listening within 10 s; its output is in $log" >&2
    exit 1
fi

export VALDRIN_BACKOFFICE_URL="$url" VALDRIN_WEBSITE_URL="$url" VALDRIN_MYMEMORY_URL="$url/mymemory" \
    VALDRIN_LIBRETRANSLATE_URL="$url"
echo "Demo back office on $url: sign in with any user and password and pick Demo Café." \
    "To use a real back office, set VALDRIN_BACKOFFICE_URL to its address."
status=0
"$program" "$@" || status=$?
exit "$status"
