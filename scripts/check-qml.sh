#!/usr/bin/env bash
# Fails when a screen reaches a controller or a service in a way qmllint cannot check: a look-up by a
# name (Registry.find("...")), an unqualified access that reaches one (an id of an enclosing component
# from a delegate), or a member qmllint does not find on one (an untyped QtObject, a misspelt name).
# It reads the types the build wrote (build/qml/<module>/*.qmltypes), so it runs after a build.
#     bash scripts/check-qml.sh [build folder] [root]      build/ of the root; root: the repository
set -uo pipefail
root=${2:-"$(dirname "$0")/.."}
cd "$root" || exit 2
build=${1:-build}
qmllint=${QMLLINT:-/usr/lib/qt6/bin/qmllint}
if [ ! -x "$qmllint" ]; then
    echo "check-qml: no qmllint at $qmllint (Debian package qt6-declarative-dev-tools)" >&2
    exit 2
fi
if ! ls "$build"/qml/Valdrin/*/*.qmltypes >/dev/null 2>&1; then
    echo "check-qml: no QML type descriptions in $build/qml; build first" >&2
    exit 2
fi

failed=0
if grep -rn --include='*.qml' 'Registry\.find(' src $([ -d tests ] && echo tests); then
    echo "check-qml: screens reach controllers by type, not by a name" >&2
    failed=1
fi

mapfile -t files < <(find src -name '*.qml' | sort)
# qmllint prints each warning as "Warning: file:line:column: message", then the source line. Its own
# exit status counts every kind of warning, so only the ones below decide.
lint=$("$qmllint" -I "$build/qml" "${files[@]}" 2>&1)
awk '
# A controller or a service: by the type qmllint names, or by the name of the property that holds it.
function isControllerType(type) {
    return type ~ /^(QObject|[A-Za-z]*(Controller|ControllerBase|Service|Screens|Services))$/
}
function holdsController(chain) {
    return chain ~ /(^|\.)([A-Za-z]*[cC]ontroller|permissions|connectivity)(\.|$)/
}
/^Warning: .*:[0-9]+:[0-9]+: / {
    pending = ""
    header = $0
    rest = substr($0, 10)
    if (!match(rest, /:[0-9]+:[0-9]+: /))
        next
    position = substr(rest, 1, RSTART + RLENGTH - 3)
    message = substr(rest, RSTART + RLENGTH)
    split(substr(rest, RSTART + 1, RLENGTH - 3), place, ":")
    column = place[2] + 0
    if (message == "Unqualified access" || message ~ /^(Property|Member|Method) "[^"]*" not found on type "[^"]*"/) {
        pending = message
        where = position
    }
    next
}
pending != "" {
    # The source line: the identifier chain at the column, and what stands right before it.
    before = substr($0, 1, column - 1)
    at = substr($0, column)
    chain = ""
    if (match(at, /^[A-Za-z_][A-Za-z0-9_.]*/))
        chain = substr(at, 1, RLENGTH)
    reached = ""
    if (match(before, /[A-Za-z_][A-Za-z0-9_.]*\.$/))
        reached = substr(before, RSTART, RLENGTH - 1)
    bad = 0
    if (pending == "Unqualified access")
        bad = holdsController(chain)
    else {
        type = pending
        sub(/^.* not found on type "/, "", type)
        sub(/".*$/, "", type)
        bad = type == "QObject" ? holdsController(reached) : isControllerType(type)
    }
    if (bad) {
        print where ": " pending ": " chain
        found = 1
    }
    pending = ""
}
END { exit found ? 1 : 0 }
' <<<"$lint" || failed=1

if [ "$failed" -ne 0 ]; then
    echo "check-qml: a screen reaches a controller untyped (see docs/ARCHITECTURE.md, \"Screens and controllers\")" >&2
    exit 1
fi
echo "check-qml: ${#files[@]} QML files, every controller reached by type"
