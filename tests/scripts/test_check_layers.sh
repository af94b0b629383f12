#!/usr/bin/env bash
# check-layers.sh on scratch trees: a tree of allowed uses passes; each forbidden use, in each
# spelling, fails and names its file. Given a build folder, each forbidden use of one feature by
# another is also compiled as its library's own file would be (the probe target of that library,
# tests/scripts/CMakeLists.txt) and must fail to build, while the allowed probes build.
#     bash test_check_layers.sh <path of check-layers.sh> [build folder]
set -uo pipefail
check=$1
build=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# put <tree> <file> <line>: appends the line to the file, making its folders.
put() {
    mkdir -p "$(dirname "$1/$2")"
    printf '%s\n' "$3" >>"$1/$2"
}

# Uses the layers allow, each spelling once.
allowed_tree() {
    local tree=$1
    put "$tree" src/kit/registry.h '#include <QObject>'
    put "$tree" src/core/json_fields/json_fields.h '#include <QString>'
    put "$tree" src/core/platform/error_text.h '#include <exception>'
    put "$tree" src/core/utils/shared_pref.h ''
    put "$tree" src/core/records/item.h '#include "core/json_fields/json_fields.h"'
    put "$tree" src/core/platform/storage/app_storage.h '#include "kit/registry.h"'
    put "$tree" src/core/platform/storage/app_storage.cpp '#include "app_storage.h"'
    put "$tree" src/core/platform/storage/app_storage.cpp '#include "core/platform/error_text.h"'
    put "$tree" src/core/database/database_helper.h ''
    put "$tree" src/core/database/database_helper.cpp '#include <core/platform/storage/app_storage.h>'
    put "$tree" src/core/database/database_helper.cpp '#include "../records/item.h"'
    put "$tree" src/core/printing/thermal_raster.h ''
    put "$tree" src/core/printing/thermal_raster.cpp '#include "core/platform/storage/app_storage.h"'
    put "$tree" src/core/printing/thermal_raster.cpp '#include "../platform/error_text.h"'
    put "$tree" src/core/services/session_service.h '#include "core/utils/shared_pref.h"'
    put "$tree" src/core/services/session_service.h '#include "core/printing/thermal_raster.h"'
    put "$tree" src/core/services/session_service.cpp '#  include "../database/database_helper.h"'
    put "$tree" src/core/widgets/app_utils.h '#include "core/services/session_service.h"'
    put "$tree" src/core/widgets/Dialog.qml 'import QtQuick'
    put "$tree" src/core/widgets/Dialog.qml 'import Valdrin.Kit'
    put "$tree" src/core/widgets/Dialog.qml 'import "."'
    put "$tree" src/features/order/controller/order.h '#include "core/widgets/app_utils.h"'
    put "$tree" src/features/order/views/Order.qml 'import Valdrin.Core'
    put "$tree" src/features/history/controller/history.cpp '#include "features/order/controller/order.h"'
    put "$tree" src/features/home/views/Home.qml 'import Valdrin.History'
    put "$tree" src/features/home/views/Home.qml 'import "../../order/views"'
    put "$tree" src/app/startup.cpp '#include "features/home/views/home.h"'
}

# file|line: a use the layers forbid.
forbidden=(
    'src/core/platform/storage/bad.cpp|#include "core/services/session_service.h"'
    'src/core/platform/storage/bad.cpp|#include <core/services/session_service.h>'
    'src/core/platform/storage/bad.h|#include "../../services/session_service.h"'
    'src/core/database/bad.cpp|  #  include "../services/session_service.h"'
    'src/core/database/bad.cpp|#include "core/database/../services/session_service.h"'
    'src/core/database/bad.h|#include <core/widgets/app_utils.h>'
    'src/core/platform/bad.cpp|#include "core/utils/shared_pref.h"'
    'src/core/platform/bad.cpp|#include "core/database/database_helper.h"'
    'src/core/utils/bad.cpp|#include "core/services/session_service.h"'
    'src/core/records/bad.cpp|#include "core/platform/storage/app_storage.h"'
    'src/core/printing/bad.cpp|#include "core/utils/shared_pref.h"'
    'src/core/printing/bad.cpp|#include "../database/database_helper.h"'
    'src/core/printing/bad.cpp|#include <core/services/session_service.h>'
    'src/core/platform/bad.cpp|#include "core/printing/thermal_raster.h"'
    'src/core/database/bad.cpp|#include "../printing/thermal_raster.h"'
    'src/core/utils/bad.cpp|#include "core/printing/thermal_raster.h"'
    'src/kit/bad.cpp|#include "core/platform/error_text.h"'
    'src/core/services/bad.cpp|#include "features/order/controller/order.h"'
    'src/core/widgets/Bad.qml|import Valdrin.Order'
    'src/core/widgets/Bad.qml|import "../../features/order/views"'
    'src/features/report/bad.cpp|#include "features/order/controller/order.h"'
    'src/features/report/views/Bad.qml|import Valdrin.History 1.0'
    'src/features/order/views/Bad.qml|import "../../history/views" as History'
    'src/features/variations/models/garment_variation_model.cpp|#include "../../order/controller/order.h"'
    'src/features/garments/controller/bad.cpp|#include "features/home/controller/home.h"'
)

# library|file|line: a feature using a header of a feature its library does not link, by the path
# below src/ (a relative include finds any file, so only the check stops that spelling).
feature_forbidden=(
    'valdrin_report|src/features/report/controller/bad.cpp|#include "features/order/controller/order_controller.h"'
    'valdrin_variations|src/features/variations/models/variation_attribute_model.cpp|#include "features/order/models/product_model.h"'
    'valdrin_variations|src/features/variations/models/bad.cpp|#include "features/garments/models/garment_product_model.h"'
    'valdrin_order|src/features/order/controller/bad.cpp|#include "features/history/controller/history_controller.h"'
    'valdrin_order|src/features/order/models/bad.cpp|#include "features/garments/controller/garment_controller.h"'
    'valdrin_inventory|src/features/inventory/controller/bad.cpp|#include "features/tables/controller/table_controller.h"'
    'valdrin_tables|src/features/tables/controller/bad.cpp|#include <features/inventory/controller/inventory_controller.h>'
    'valdrin_history|src/features/history/controller/bad.cpp|#include "features/home/controller/home_controller.h"'
    'valdrin_home|src/features/home/controller/bad.cpp|#include "features/login/controller/login_controller.h"'
    'valdrin_garment_catalog|src/features/garments/controller/bad.cpp|#include "features/home/controller/home_controller.h"'
)
# library|line: uses the layers allow, which the same probes must build.
feature_allowed=(
    'valdrin_history|#include "features/order/controller/order_controller.h"'
    'valdrin_inventory|#include "features/order/models/product_model.h"'
    'valdrin_garment_catalog|#include "features/order/controller/order_controller.h"'
    'valdrin_garment_catalog|#include "features/variations/models/garment_variation_model.h"'
    'valdrin_order|#include "features/variations/models/variation_attribute_model.h"'
)
for case in "${feature_forbidden[@]}"; do
    forbidden+=("${case#*|}")
done

failed=0
allowed_tree "$scratch/allowed"
if ! output=$(bash "$check" "$scratch/allowed" 2>&1); then
    echo "FAIL: the tree of allowed uses was refused:"
    echo "$output"
    failed=1
fi

number=0
for case in "${forbidden[@]}"; do
    number=$((number + 1))
    file=${case%%|*}
    line=${case#*|}
    tree="$scratch/case$number"
    allowed_tree "$tree"
    put "$tree" "$file" "$line"
    output=$(bash "$check" "$tree" 2>&1)
    status=$?
    if [ $status -ne 1 ] || ! grep -qF "$file:1: $line" <<<"$output"; then
        echo "FAIL: $file: '$line' was not reported (status $status):"
        echo "$output"
        failed=1
    fi
done
# probe <library> <line>: builds the line as the library's probe; the compiler's output on failure.
probe() {
    local source="$build/tests/scripts/layer_probes/$1.cpp"
    printf '%s\n' "$2" >"$source"
    cmake --build "$build" --target "layer_probe_$1" >"$scratch/probe.log" 2>&1
    local status=$?
    : >"$source"
    return $status
}

built=0
if [ -n "$build" ]; then
    for case in "${feature_forbidden[@]}"; do
        library=${case%%|*}
        line=${case##*|}
        if probe "$library" "$line"; then
            echo "FAIL: $library built '$line'"
            failed=1
        elif ! header=$(sed -E 's/^[^"<]*["<]([^">]*)[">].*$/\1/' <<<"$line") ||
            ! grep -qF "$header: No such file or directory" "$scratch/probe.log"; then
            echo "FAIL: $library refused '$line' for another reason:"
            tail -20 "$scratch/probe.log"
            failed=1
        fi
        built=$((built + 1))
    done
    for case in "${feature_allowed[@]}"; do
        library=${case%%|*}
        line=${case#*|}
        if ! probe "$library" "$line"; then
            echo "FAIL: $library did not build '$line':"
            tail -20 "$scratch/probe.log"
            failed=1
        fi
        built=$((built + 1))
    done
fi
[ $failed -eq 0 ] && echo "PASS: the allowed tree and ${#forbidden[@]} forbidden uses; $built build probes"
exit $failed
