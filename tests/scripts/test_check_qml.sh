#!/usr/bin/env bash
# check-qml.sh on scratch trees against the build's QML types: typed access passes; each way of
# reaching a controller untyped fails and names its file.
#     bash test_check_qml.sh <path of check-qml.sh> <build folder>
set -uo pipefail
check=$1
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

header='import QtQuick
import Valdrin.Order'

typed_tree() {
    mkdir -p "$1/src/features/order/views"
    cat >"$1/src/features/order/views/Typed.qml" <<QML
$header
Item {
    id: view
    readonly property OrderController controller: OrderScreens.controller()
    readonly property int count: controller ? controller.cartCount : 0
    ListView {
        model: 2
        delegate: Text {
            id: line
            readonly property OrderController controller: OrderScreens.controller()
            text: line.controller ? line.controller.currentOrderId : ""
        }
    }
}
QML
}

# name|body of a file that reaches the cart engine untyped.
bad=(
    'ByName|Item { readonly property QtObject controller: Registry.find("OrderController") }'
    'Untyped|Item { property QtObject controller; readonly property int count: controller ? controller.cartCount : 0 }'
    'Misspelt|Item { readonly property OrderController controller: OrderScreens.controller(); readonly property int count: controller ? controller.cartCont : 0 }'
    'FromDelegate|Item { id: view; readonly property OrderController controller: OrderScreens.controller(); ListView { model: 2; delegate: Text { text: view.controller.currentOrderId } } }'
)

failures=0
tree="$scratch/typed"
typed_tree "$tree"
if ! output=$(bash "$check" "$build" "$tree" 2>&1); then
    echo "FAIL: a tree of typed access was refused:"
    echo "$output"
    failures=$((failures + 1))
fi

for entry in "${bad[@]}"; do
    name=${entry%%|*}
    tree="$scratch/$name"
    typed_tree "$tree"
    printf '%s\n%s\n' "$header" "${entry#*|}" >"$tree/src/features/order/views/$name.qml"
    output=$(bash "$check" "$build" "$tree" 2>&1)
    status=$?
    if [ "$status" -ne 1 ] || ! grep -q "$name.qml" <<<"$output"; then
        echo "FAIL: $name was not refused (status $status):"
        echo "$output"
        failures=$((failures + 1))
    fi
done

echo "$((${#bad[@]} + 1 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
