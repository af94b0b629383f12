#!/usr/bin/env bash
# check-coroutine-returns.sh on scratch trees: each shape GCC 12 gets wrong fails and is named, the
# plain forms pass.
#     bash test_check_coroutine_returns.sh <path of check-coroutine-returns.sh>
set -uo pipefail
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name|expected status|body of src/<name>.cpp
cases=(
    'member|1|Task<QString> Shop::name() { co_return m_name; }'
    'member copy|0|Task<QString> Shop::name() { co_return QString(m_name); }'
    'awaited in braces|1|Task<CartRead> Shop::read() {
    auto loading = load();
    co_return CartRead{co_await std::move(loading), false};
}'
    'awaited in arguments over lines|1|Task<Call> Shop::pay() {
    auto answering = answer();
    co_return callOf(
        co_await std::move(answering),
        orderId);
}'
    'awaited alone|0|Task<Cart> Shop::read() { co_return co_await load(id, 2); }'
    'awaited first|0|Task<CartRead> Shop::read() {
    auto loading = load();
    std::optional<Cart> loaded = co_await std::move(loading);
    co_return CartRead{std::move(loaded), false};
}'
)

failures=0
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    rest=${entry#*|}
    expected=${rest%%|*}
    tree="$scratch/${name// /_}"
    mkdir -p "$tree/scripts" "$tree/src" "$tree/tests"
    cp "$check" "$tree/scripts/check-coroutine-returns.sh"
    printf '%s\n' "${rest#*|}" >"$tree/src/shop.cpp"
    output=$(bash "$tree/scripts/check-coroutine-returns.sh" 2>&1)
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: $name: status $status, expected $expected:"
        echo "$output"
        failures=$((failures + 1))
    elif [ "$expected" -ne 0 ] && ! grep -q "src/shop.cpp:[0-9]" <<<"$output"; then
        echo "FAIL: $name: the refusal does not name src/shop.cpp and its line:"
        echo "$output"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "check-coroutine-returns: all ${#cases[@]} cases as expected"
exit $((failures > 0))
