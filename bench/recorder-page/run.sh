#!/bin/sh
# Runs the recorder benchmark in real WebKit with a real audio server.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/recorder-page/run.sh [cpu seconds] [presses]
exec "$(dirname "$0")/../run-page-bench.sh" bench/recorder-page/recorder_bench.mjs "$@"
