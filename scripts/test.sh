#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test: native (CTest), page
# (node --test with jsdom) and end to end (real WebKit under Xvfb).
set -uo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh || exit 1

status=0
echo "== format and lint"
./scripts/check-style.sh || status=1

echo "== native tests"
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=1

echo "== page tests"
if [ -d tests/page ] && [ -n "$(find tests/page -name '*.test.mjs' -print -quit)" ]; then
  node --test tests/page/ || status=1
fi

echo "== end-to-end tests"
mkdir -p test-artifacts
# One file at a time: the audio checks measure timing from recorded sound.
# A file whose tests are done exits even if a failed test left a server
# running; its exit takes back its servers and temp folders.
node --test --test-concurrency=1 --test-force-exit tests/e2e/ || status=1

exit $status
