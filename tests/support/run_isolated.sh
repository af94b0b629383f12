#!/usr/bin/env bash
# Runs one test program with a private home, private XDG and temporary folders and the offscreen
# platform, so no test sees another's files or the developer's own, and none is left behind.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/valdrin-test.XXXXXX")
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 0700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_QUICK_CONTROLS_STYLE=Basic
# Real fonts stay visible to screen tests.
if [ -n "${VALDRIN_FONT_DIR:-}" ] && [ -d "$VALDRIN_FONT_DIR" ]; then
    mkdir -p "$XDG_DATA_HOME/fonts" && ln -s "$VALDRIN_FONT_DIR" "$XDG_DATA_HOME/fonts/poppins"
fi
"$@"
status=$?
rm -rf "$root"
exit $status
