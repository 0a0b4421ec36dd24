#!/usr/bin/env bash
# Installs what is missing (the tests' own packages too), builds, and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUINTARIS_BUILD_DIR:-$root/build}"
"$root/scripts/install-test-deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
