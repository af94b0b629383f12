#!/usr/bin/env bash
# Fails when a coroutine co_returns a member as it stands. The task's promise takes a non-const lvalue
# by forwarding reference and moves from it, so the object's own field is left empty: return a copy,
# e.g. `co_return QString(m_name);`.
set -uo pipefail
cd "$(dirname "$0")/.."

pattern='co_return([^;]*[?:])?[[:space:]]*(this->)?m_[A-Za-z0-9_]+(\.[A-Za-z0-9_]+)*[[:space:]]*[:;]'
if grep -rnE --include='*.h' --include='*.cpp' "$pattern" src tests; then
    echo "^ co_return a copy of the member: the task moves from what it is given" >&2
    exit 1
fi
