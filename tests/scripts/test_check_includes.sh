#!/usr/bin/env bash
# check-includes.sh on scratch trees: a file of a group that uses what only the file before it
# includes fails and is named; self-contained files, and files that need their group's own compile
# flags, pass.
#     bash test_check_includes.sh <path of check-includes.sh>
set -uo pipefail
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A tree whose one library compiles src/first.cpp and src/<name>.cpp in one group, with -DGROUP_FLAG.
make_tree() {
    local tree=$1 name=$2 body=$3
    mkdir -p "$tree/scripts" "$tree/src" "$tree/build/library_unity"
    cp "$check" "$tree/scripts/check-includes.sh"
    : >"$tree/build/build.ninja"
    printf '#include <string>\nstd::string first() { return "first"; }\n' >"$tree/src/first.cpp"
    printf '%s\n' "$body" >"$tree/src/$name.cpp"
    printf '#include "../../src/first.cpp"\n#include "../../src/%s.cpp"\n' "$name" \
        >"$tree/build/library_unity/group_0.cpp"
    cat >"$tree/build/compile_commands.json" <<JSON
[{"directory": "$tree/build",
  "command": "c++ -std=c++20 -DGROUP_FLAG=2 -MD -MT library_unity/group_0.cpp.o -MF group_0.d -o group_0.o -c $tree/build/library_unity/group_0.cpp",
  "file": "$tree/build/library_unity/group_0.cpp"}]
JSON
}

# name|expected status|body of the file that follows src/first.cpp in its group.
cases=(
    'leaning|1|std::string second() { return first() + "second"; }'
    'alone|0|#include <string>
std::string alone() { return "alone"; }'
    'flagged|0|static_assert(GROUP_FLAG == 2);'
)

failures=0
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    rest=${entry#*|}
    expected=${rest%%|*}
    tree="$scratch/$name"
    make_tree "$tree" "$name" "${rest#*|}"
    output=$(bash "$tree/scripts/check-includes.sh" 2 2>&1)
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: $name: status $status, expected $expected:"
        echo "$output"
        failures=$((failures + 1))
    elif [ "$expected" -ne 0 ] && ! grep -q "src/$name.cpp does not compile on its own" <<<"$output"; then
        echo "FAIL: $name: the refusal does not name src/$name.cpp:"
        echo "$output"
        failures=$((failures + 1))
    elif grep -q "src/first.cpp does not compile" <<<"$output"; then
        echo "FAIL: $name: the first file of the group was named:"
        echo "$output"
        failures=$((failures + 1))
    fi
    if [ -e "$tree/build/group_0.o" ] || [ -e "$tree/build/group_0.d" ]; then
        echo "FAIL: $name: the check wrote the group's object or dependency file"
        failures=$((failures + 1))
    fi
done

echo "$((${#cases[@]} - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
