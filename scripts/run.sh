#!/usr/bin/env bash
# Installs what the build needs, builds the program with what it needs at run time and starts it.
#   BUILD_DIR=<dir>   build folder (default: build)
set -euo pipefail
# The repository's root without a subshell or dirname: each costs a start of a process.
case $0 in
  */*) cd "${0%/*}/.." ;;
  *) cd .. ;;
esac

build=${BUILD_DIR:-build}
# The packages are asked after only when the package database or the list changed since the last start.
deps_checked="$build/.deps-checked"
if [ ! "$deps_checked" -nt /var/lib/dpkg/status ] || [ ! "$deps_checked" -nt scripts/install-deps.sh ]; then
  bash scripts/install-deps.sh
  mkdir -p "$build"
  touch "$deps_checked"
fi
# Configured once: later builds configure again by themselves when a CMakeLists.txt changed.
if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja
fi
# The program, its libraries, the Vemra50 library it loads by name and the files beside it; the
# tests and benchmarks are scripts/test.sh's. ninja's own look at an unchanged tree costs about as
# much as starting the program, so it runs only when a file of the tree is newer than the last build
# of this script; the mark is taken before the build, so that a file saved meanwhile counts as newer.
built="$build/.program-built"
if [ ! -f "$built" ] || [ -n "$(find . \( -path './build*' -o -path ./.git \) -prune -o -newer "$built" -print -quit)" ]; then
  touch "$built.next"
  ninja -C "$build" --quiet trv2004
  mv "$built.next" "$built"
fi

program="$build/bin/trv2004"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display is set. Start the program under a virtual display:"
  echo "  xvfb-run -a scripts/run.sh"
  exit 1
fi
exec "$program" "$@"
