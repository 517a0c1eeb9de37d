#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; does nothing when all
# are present, at the cost of one package query.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang lld clang-format
  qt6-base-dev qt6-svg-dev qt6-serialport-dev libgl-dev qt6-translations-l10n
  libsqlite3-dev libgeos-dev libtiff-dev libzip-dev libpugixml-dev libxlsxwriter-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # Programs and modules the tests start, and the fonts they measure text with (cmake/test-fonts.conf).
  python3-docx python3-openpyxl socat fonts-dejavu-core
  # Two DXF readers of their own, which open every drawing the DXF writer's tests write.
  python3-ezdxf gdal-bin
  # The English word list the glossary's test reads the file names against.
  wamerican
  # A PDF reader of its own, which reads back what the printed reports write.
  poppler-utils
  # A word processor and a spreadsheet program of their own, which open what the exports write.
  libreoffice-writer-nogui libreoffice-calc-nogui
  # The virtual display that scripts/run.sh names for machines without one.
  xvfb xauth
)

# One query for all: an installed package prints "ii", one never installed prints nothing.
installed=$'\n'$(dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' "${packages[@]}" 2>/dev/null || true)$'\n'
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *$'\n'"ii $p"$'\n'* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
