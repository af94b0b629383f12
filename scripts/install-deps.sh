#!/usr/bin/env bash
# Puts every Debian package that building, running and testing the client need on a Debian 12
# machine, and the Poppins font. Safe to run again.
set -euo pipefail

packages=(
    g++ cmake make ninja-build ccache lld clang-format pkg-config git ca-certificates
    qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-httpserver-dev qt6-pdf-dev qt6-tools-dev
    qt6-connectivity-dev qt6-multimedia-dev qt6-image-formats-plugins
    qcoro-qt6-dev qtkeychain-qt6-dev libzxing-dev libsqlite3-dev nlohmann-json3-dev libjemalloc-dev
    libssl-dev libcups2-dev libgtest-dev libgmock-dev libbenchmark-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtquick-dialogs qml6-module-qtmultimedia qml6-module-qtqml-models
    qml6-module-qtquick-shapes qml6-module-qt-labs-platform qml6-module-qtqml
    qml6-module-qt-labs-folderlistmodel
    fonts-noto-core fonts-noto-color-emoji fonts-dejavu-core fonts-hosny-amiri fonts-liberation2 fontconfig poppler-utils
    sqlite3 unzip xvfb xauth
    # The spooler the printer discovery test runs a private copy of.
    cups-daemon

)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Poppins comes from npm; the program falls back to a system font when this fails.
font_dir="${XDG_DATA_HOME:-$HOME/.local/share}/fonts/poppins"
if ! ls "$font_dir"/Poppins-*.ttf >/dev/null 2>&1; then
    tmp=$(mktemp -d)
    if command -v npm >/dev/null && (cd "$tmp" && npm pack --silent @expo-google-fonts/poppins >/dev/null 2>&1); then
        tar -xzf "$tmp"/*.tgz -C "$tmp"
        mkdir -p "$font_dir"
        find "$tmp/package" -name 'Poppins_*.ttf' | while read -r f; do
            base=$(basename "$f" .ttf)
            cp "$f" "$font_dir/Poppins-${base#*_}.ttf"
        done
        fc-cache -f "$font_dir" >/dev/null 2>&1 || true
    else
        echo "Poppins could not be fetched; the system font will be used." >&2
    fi
    rm -rf "$tmp"
fi
