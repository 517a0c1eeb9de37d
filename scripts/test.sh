#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
#   BUILD_DIR=<dir>      build folder (default: build, or build-sanitize with TRV_SANITIZE=ON)
#   TRV_SANITIZE=ON      build and test with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

sanitize=${TRV_SANITIZE:-OFF}
if [ "$sanitize" = "ON" ]; then build=${BUILD_DIR:-build-sanitize}; else build=${BUILD_DIR:-build}; fi
jobs=$(nproc)
# A test's time limit only turns a hang into a failure; the sanitizers run the same work several
# times slower (the import's kill test runs for over 20 minutes under them).
timeout=600
[ "$sanitize" = "ON" ] && timeout=3600

cmake -S . -B "$build" -G Ninja -DTRV_SANITIZE="$sanitize"
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout "$timeout"
