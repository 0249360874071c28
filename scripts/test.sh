#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test: native (CTest), page
# (node --test with jsdom) and end to end (real WebKit under Xvfb). Prints
# how long each stage took.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
stage_started=$SECONDS
stage_name=""
stage() {
  if [ -n "$stage_name" ]; then echo "== $stage_name took $((SECONDS - stage_started)) s"; fi
  stage_name=$1
  stage_started=$SECONDS
  if [ -n "$stage_name" ]; then echo "== $stage_name"; fi
}

stage "setup and build"
./scripts/setup.sh || exit 1

stage "format and lint"
./scripts/check-style.sh || status=1

stage "native tests"
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=1

stage "page tests"
if [ -d tests/page ] && [ -n "$(find tests/page -name '*.test.mjs' -print -quit)" ]; then
  # A file ends once its tests are done, not when a page timer the test left
  # behind (a 20 s metadata wait of a measured sound) runs out.
  node --test --test-force-exit tests/page/ || status=1
fi

stage "end-to-end tests"
mkdir -p test-artifacts
# One file at a time: the audio checks measure timing from recorded sound.
# A file whose tests are done exits even if a failed test left a server
# running; its exit takes back its servers and temp folders.
node --test --test-concurrency=1 --test-force-exit tests/e2e/ || status=1
stage ""

exit $status
