#!/usr/bin/env bash
# Formatting of the native code and lint of the page code; fails on any finding.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
mapfile -d '' native < <(git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.cc')
if [ "${#native[@]}" -gt 0 ]; then
  clang-format --dry-run --Werror "${native[@]}" || status=1
fi
npx --no-install eslint ui/js tests bench tools src/shell/page_interface.js || status=1
exit $status
