#!/bin/sh
# Counts what kills of the real application during imports and an update
# download leave behind, and what the next start-up clears.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/leftovers/run.sh [kills]
exec "$(dirname "$0")/../run-page-bench.sh" bench/leftovers/kill_bench.mjs "$@"
