#!/usr/bin/env bash
# Fails on two ways a coroutine's co_return goes wrong under GCC 12:
# - a member returned as it stands. The task's promise takes a non-const lvalue by forwarding
#   reference and moves from it, so the object's own field is left empty: return a copy, e.g.
#   `co_return QString(m_name);`.
# - a co_await inside what it builds (`co_return CartRead{co_await loading, false};`, `co_return
#   wrap(co_await call);`): GCC 12 destroys the awaited value twice. Await into a named variable
#   first; `co_return co_await call;` alone is fine.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

pattern='co_return([^;]*[?:])?[[:space:]]*(this->)?m_[A-Za-z0-9_]+(\.[A-Za-z0-9_]+)*[[:space:]]*[:;]'
if grep -rnE --include='*.h' --include='*.cpp' "$pattern" src tests; then
    echo "^ co_return a copy of the member: the task moves from what it is given" >&2
    status=1
fi

# A statement may span lines: each co_return is read up to its semicolon.
awaited_inside=$(find src tests -name '*.h' -o -name '*.cpp' | sort | xargs -r perl -0777 -ne '
    while (/\bco_return\b([^;]*);/g) {
        my ($returned, $at) = ($1, $-[0]);
        next unless $returned =~ /\bco_await\b/ && $returned !~ /^\s*co_await\b/;
        my $line = 1 + (substr($_, 0, $at) =~ tr/\n//);
        (my $shown = $returned) =~ s/\s+/ /g;
        print "$ARGV:$line: co_return$shown;\n";
    }')
if [ -n "$awaited_inside" ]; then
    echo "$awaited_inside"
    echo "^ await into a named variable before the co_return: GCC 12 destroys what it builds twice" >&2
    status=1
fi
exit $status
