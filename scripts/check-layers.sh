#!/usr/bin/env bash
# Fails when a file of src/ uses a layer or a feature it may not (docs/ARCHITECTURE.md, "Layers"): C++
# includes in every spelling ("...", <...>, relative) and QML imports of modules and of folders.
# The core layers' libraries make most of these a build failure; this also catches what a build cannot
# see (a relative include, which finds any file, and QML).
#     bash scripts/check-layers.sh [root]      root: the tree to check, the repository by default
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2
if [ ! -d src ]; then
    echo "check-layers: no src/ in $root" >&2
    exit 2
fi

# The features each feature may use besides core and the kit.
features_may_use='
login: home
home: history inventory order report
history: order report
inventory: order
order: variations
tables:
variations:
garments: variations order
report:
'

{
    find src -type f
    echo "--"
    grep -rnE --include='*.h' --include='*.cpp' --include='*.qml' \
        '^[[:space:]]*(#[[:space:]]*include|import)[[:space:]]*["<A-Za-z]' src
} | awk -v rules="$features_may_use" '
function normalize(path,    parts, count, kept, n, i, out) {
    count = split(path, parts, "/")
    n = 0
    for (i = 1; i <= count; i++) {
        if (parts[i] == "" || parts[i] == ".")
            continue
        if (parts[i] == ".." && n > 0 && kept[n] != "..")
            n--
        else
            kept[++n] = parts[i]
    }
    out = ""
    for (i = 1; i <= n; i++)
        out = out (i > 1 ? "/" : "") kept[i]
    return out
}
# The layer a file or folder of src/ belongs to, as the libraries of src/core/CMakeLists.txt build it.
function layer(path) {
    if (path ~ /^src\/kit(\/|$)/) return "kit"
    if (path ~ /^src\/core\/json_fields(\/|$)/) return "json_fields"
    if (path ~ /^src\/core\/platform\/(camera_scanner|image_crop)(\/|$)/ ||
        path ~ /^src\/core\/services\/local_image_lookup\./ || path ~ /^src\/core\/utils\/text_holder\./)
        return "widgets"
    if (path ~ /^src\/core\/records(\/|$)/) return "records"
    if (path ~ /^src\/core\/platform(\/|$)/) return "platform"
    if (path ~ /^src\/core\/database(\/|$)/) return "database"
    if (path ~ /^src\/core\/printing(\/|$)/) return "printing"
    if (path ~ /^src\/core\/(utils|localization)(\/|$)/) return "utils"
    if (path ~ /^src\/core\/services(\/|$)/) return "services"
    if (path ~ /^src\/core(\/|$)/) return "widgets"
    if (path ~ /^src\/features\/[^\/]+/) {
        split(path, parts, "/")
        return "feature:" parts[3]
    }
    if (path ~ /^src\/app(\/|$)/) return "app"
    return ""
}
function dirname(path) {
    sub(/\/[^\/]*$/, "", path)
    return path
}
function report(where, text, from, to) {
    printf "%s: %s\n^ %s may not use %s\n", where, text, from, to > "/dev/stderr"
    failed = 1
}
BEGIN {
    below["json_fields"] = "json_fields"
    below["kit"] = "kit"
    below["records"] = "records json_fields kit"
    below["platform"] = "platform kit"
    below["database"] = "database " below["platform"] " records json_fields"
    below["printing"] = "printing " below["platform"]
    below["utils"] = "utils " below["database"]
    below["services"] = "services printing " below["utils"]
    below["widgets"] = "widgets " below["services"]
    count = split(rules, lines, "\n")
    for (i = 1; i <= count; i++) {
        if (lines[i] !~ /:/)
            continue
        name = lines[i]
        sub(/:.*/, "", name)
        uses = lines[i]
        sub(/^[^:]*:/, "", uses)
        split(uses, used, " ")
        allowed = "feature:" name " " below["widgets"]
        for (j in used)
            allowed = allowed " feature:" used[j]
        below["feature:" name] = allowed
    }
    listing = 1
}
listing && $0 == "--" { listing = 0; next }
listing { exists[$0] = 1; folder = dirname($0); while (folder != "" && !(folder in exists)) { exists[folder] = 1; folder = dirname(folder) } next }
{
    # path:line:text
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    from = layer(file)
    if (from == "" || from == "app")
        next
    target = ""
    if (text ~ /^[[:space:]]*#/) {
        named = text
        sub(/^[^"<]*["<]/, "", named)
        sub(/[">].*$/, "", named)
        # As the compiler looks: beside the including file first, then from the include root.
        relative = normalize(dirname(file) "/" named)
        if (relative in exists)
            target = layer(relative)
        else
            target = layer(normalize("src/" named))
    } else if (match(text, /import[[:space:]]+"[^"]+"/)) {
        named = substr(text, RSTART, RLENGTH)
        sub(/^import[[:space:]]+"/, "", named)
        sub(/"$/, "", named)
        target = layer(normalize(dirname(file) "/" named))
    } else if (match(text, /import[[:space:]]+Valdrin\.[A-Za-z]+/)) {
        module = substr(text, RSTART, RLENGTH)
        sub(/^import[[:space:]]+Valdrin\./, "", module)
        if (module == "Kit") target = "kit"
        else if (module == "Core") target = "widgets"
        else if (module == "App") target = "app"
        else target = "feature:" tolower(module)
    }
    if (target == "" || target == from)
        next
    if (!(from in below)) {
        report(file ":" line, text, from, target " (the feature has no rule here)")
        next
    }
    if ((" " below[from] " ") !~ (" " target " "))
        report(file ":" line, text, from, target)
}
END { exit failed }
'
