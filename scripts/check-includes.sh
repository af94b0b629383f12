#!/usr/bin/env bash
# Compiles on its own every source file of src/ that the build compiles in a group after another
# one, and every test that shares its program with others, so a file that uses what only a neighbour
# in its group includes fails here. The first file of a library's group and a file outside the groups
# are already compiled alone by the build. Only whether each file compiles counts, so the compiler
# only parses and checks it (-fsyntax-only), with its group's own command from the build's
# compile_commands.json: nothing is configured or generated twice. Run after scripts/build.sh, whose
# build/ it reads; alone, it first runs the code generators (moc and the like) of build/ and builds
# what they wait for.
#     bash scripts/check-includes.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
folder=build
TIMEFORMAT="check-includes: wall %R s, CPU %U s user + %S s sys"
time {
    if [ ! -f "$folder/compile_commands.json" ]; then
        cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    mapfile -t generators < <(ninja -C "$folder" -t targets all | sed -n 's/^\([^:]*_autogen\): phony$/\1/p')
    ninja -C "$folder" -j "$jobs" "${generators[@]}" >/dev/null
    python3 - "$folder/compile_commands.json" "$jobs" <<'PY'
import concurrent.futures, json, os, re, shlex, subprocess, sys

source_root = os.getcwd()

def members(group_file):
    folder = os.path.dirname(group_file)
    with open(group_file) as text:
        return [os.path.normpath(os.path.join(folder, name))
                for name in re.findall(r'^#include "([^"]+)"$', text.read(), re.MULTILINE)]

def tests_of(program_file):
    folder = os.path.dirname(program_file)
    with open(program_file) as text:
        return [os.path.normpath(os.path.join(folder, name))
                for name in re.findall(r'^namespace \w+ \{\n#include "([^"]+)"$', text.read(), re.MULTILINE)]

checks = []
for entry in json.load(open(sys.argv[1])):
    group_file = os.path.join(entry["directory"], entry["file"])
    if re.search(r"_unity/group_\d+\.cpp$", group_file):
        for member in members(group_file)[1:]:
            if os.path.relpath(member, source_root).startswith("src" + os.sep):
                checks.append((entry, group_file, member))
    elif re.search(r"/test_group_\w+\.cpp$", group_file):
        # A program of several tests reads every test's includes first: none of them is alone.
        checks.extend((entry, group_file, member) for member in tests_of(group_file))

def check(item):
    entry, group_file, member = item
    words, kept = shlex.split(entry["command"]), []
    # Nothing is written: no object, no dependency file.
    while words:
        word = words.pop(0)
        if word in ("-o", "-MF", "-MT", "-MQ"):
            words.pop(0)
        elif word not in ("-MD", "-MMD"):
            kept.append(member if os.path.join(entry["directory"], word) == group_file else word)
    words = kept
    done = subprocess.run(words + ["-fsyntax-only"], cwd=entry["directory"], capture_output=True, text=True)
    return member, done.returncode, done.stderr

failed = 0
with concurrent.futures.ThreadPoolExecutor(int(sys.argv[2])) as pool:
    for member, status, errors in pool.map(check, checks):
        if status != 0:
            failed += 1
            print(f"check-includes: {os.path.relpath(member, source_root)} does not compile on its own:\n{errors}")
print(f"check-includes: {len(checks)} files that follow another in their group or share a test program, {failed} failed")
sys.exit(1 if failed else 0)
PY
}
