#!/bin/sh
# Runs the media import benchmark in the real application.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/media-upload/run.sh [rounds]
exec "$(dirname "$0")/../run-page-bench.sh" bench/media-upload/import_bench.mjs "$@"
