#!/usr/bin/env bash
# Fails when a file of src/core or src/kit includes a layer above its own (see docs/ARCHITECTURE.md).
set -uo pipefail
cd "$(dirname "$0")/.."

# folder: the include prefixes it must not use
rules=(
    "src/kit:core/ features/ app/"
    "src/core:features/ app/"
    "src/core/records:core/api/ core/database/ core/platform/ core/services/ core/widgets/ core/localization/"
    "src/core/platform:core/api/ core/database/ core/services/ core/widgets/"
    "src/core/database:core/api/ core/services/ core/widgets/"
    "src/core/utils:core/api/ core/services/ core/widgets/"
    "src/core/api:core/widgets/"
    "src/core/services:core/widgets/"
)

failed=0
for rule in "${rules[@]}"; do
    folder=${rule%%:*}
    for prefix in ${rule#*:}; do
        if grep -rn --include='*.h' --include='*.cpp' "#include \"$prefix" "$folder"; then
            echo "^ $folder must not include $prefix" >&2
            failed=1
        fi
    done
done
# The records know the JSON readers and nothing else of utils.
if grep -rn --include='*.h' --include='*.cpp' '#include "core/utils/' src/core/records | grep -v 'core/utils/json_fields.h'; then
    echo "^ src/core/records may include only core/utils/json_fields.h of utils" >&2
    failed=1
fi
exit $failed
