#!/bin/sh
# Runs the page-side store benchmark in real WebKit.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/store-page/run.sh [rounds]
exec "$(dirname "$0")/../run-page-bench.sh" bench/store-page/store_page_bench.mjs "$@"
