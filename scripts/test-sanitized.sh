#!/usr/bin/env bash
# Builds the native side with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the native tests there.
#
# The store's fault-injection tests are left out: they inject failures into
# every write, sync and rename of a child process through strace, and the
# sanitizer runtime's own system calls in that child trip over them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPELLOW_SANITIZE=ON -DPELLOW_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/native/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E 'StoreCrashInjection|StoreFaultInjection'
