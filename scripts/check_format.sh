#!/usr/bin/env bash
# Fails when a C++ source of the repository is not laid out as its .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h'
else
  find . \( -path './build*' -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 -r -n 64 -P "$(nproc)" clang-format --dry-run --Werror
