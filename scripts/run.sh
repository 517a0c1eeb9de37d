#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --parallel "$(nproc)"

# Until the main window is built the program runs its start-up checks and says so.
program="$build/bin/trv2004"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is set. Start the program under a virtual display:"
  echo "  xvfb-run -a $program"
  exit 1
fi
exec "$program" "$@"
