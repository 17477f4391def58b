#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, run, test and benchmark.
# Idempotent: packages already present are skipped; nothing is done when all are there.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config ccache
  # the dev preset builds with Ninja; `make format` runs clang-format and scripts/format-ui.py
  ninja-build clang-format python3
  # `make tidy` (CI) runs clang-tidy on every source file, several at once with run-clang-tidy
  clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libsodium-dev
  # the movement ledger (SQLite, through its C API)
  libsqlite3-dev
  # backups: zip files written and read through libarchive, their checksums through libcrypto
  libarchive-dev libssl-dev
  # the data on a PostgreSQL server: libpq's C API; the server itself runs the tests' throwaway
  # database (scripts/pg-throwaway.sh)
  libpq-dev postgresql
  # Italian texts in Qt's own dialogs and buttons
  qt6-translations-l10n
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev
  # the libFuzzer harnesses: clang and its sanitizer and fuzzer runtimes
  clang libclang-rt-dev
  # fonts standing in for Verdana, Tahoma, Courier New and Consolas
  fonts-dejavu-core fonts-liberation
  # running windows without a screen, screenshots, PDF pages to pictures
  xvfb xauth imagemagick poppler-utils
  # LibreOffice Calc without a screen: the tests open our spreadsheet files with it
  libreoffice-calc-nogui
  # the Debian package (make package) and its checks: lintian, the desktop entry, the AppStream
  # metadata, the menu entry started as a desktop starts it, the window it opens
  lintian desktop-file-utils appstream dex x11-utils
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installazione dei pacchetti mancanti: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
