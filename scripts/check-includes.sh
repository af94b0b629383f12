#!/usr/bin/env bash
# Compiles every source file of src/ on its own, as the build does without its unity groups, so a
# file that uses what only a neighbour in its group includes fails here. Only whether each file
# compiles counts, so the compiler only parses and checks it (-fsyntax-only): nothing is optimised,
# written or linked, and no tests, benchmarks or generated QML caches take part. Configures
# build-includes/ and runs only its code generators (moc and the like) there.
#     bash scripts/check-includes.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
folder=build-includes
TIMEFORMAT="check-includes: wall %R s, CPU %U s user + %S s sys"
time {
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF -DVALDRIN_COMPILER_CACHE=OFF \
        -DVALDRIN_UNITY_BUILD=OFF \
        -DVALDRIN_BUILD_TESTS=OFF -DVALDRIN_BUILD_BENCHMARKS=OFF >/dev/null
    # The moc output the files include, of the libraries alone: a QML plugin's, resources' or
    # cache's generator would first build the library it belongs to.
    mapfile -t generators < <(ninja -C "$folder" -t targets all | sed -n 's/^\([^:]*_autogen\): phony$/\1/p' |
        grep -v -e plugin -e _resources_ -e _qmlcache_)
    ninja -C "$folder" -j "$jobs" "${generators[@]}" >/dev/null
    python3 - "$folder/compile_commands.json" "$jobs" <<'PY'
import concurrent.futures, json, os, shlex, subprocess, sys

entries = [entry for entry in json.load(open(sys.argv[1]))
           if os.path.relpath(entry["file"]).startswith("src" + os.sep) and os.path.exists(entry["file"])]

def check(entry):
    words = shlex.split(entry["command"])
    if "-o" in words:
        at = words.index("-o")
        del words[at:at + 2]
    words = [word for word in words if word not in ("-MD", "-MMD") and not word.startswith("-MF")]
    done = subprocess.run(words + ["-fsyntax-only"], cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], done.returncode, done.stderr

failed = 0
with concurrent.futures.ThreadPoolExecutor(int(sys.argv[2])) as pool:
    for file, status, errors in pool.map(check, entries):
        if status != 0:
            failed += 1
            print(f"check-includes: {os.path.relpath(file)} does not compile on its own:\n{errors}")
print(f"check-includes: {len(entries)} files of src/, {failed} failed")
sys.exit(1 if failed else 0)
PY
}
