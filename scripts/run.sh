#!/usr/bin/env bash
# Sets the machine up, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec ./build/pellow-desk "$@"
