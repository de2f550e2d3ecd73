#!/usr/bin/env bash
# Installs every Debian package Verolant needs to build, run and test.
# Idempotent and fast when all is present: dpkg-query decides, apt-get runs only for what is missing.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config ccache
  # faster linkers (cmake/VerolantLinkFlags.cmake links test programs with lld, else mold)
  mold lld
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-image-formats-plugins
  qt6-l10n-tools libgl-dev libvulkan-dev
  libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql libqt6sql6-mysql
  # libraries
  libpugixml-dev zlib1g-dev libcups2-dev libmodbus-dev libcurl4-openssl-dev libfreexl-dev
  libquazip1-qt6-dev libsodium-dev unixodbc-dev unixodbc odbc-mdbtools libpng-dev
  # dBase tables (shapelib) and Access files (libmdb, read by verolant-mdb-reader)
  libshp-dev mdbtools-dev
  # fontconfig, whose configuration the program reads on a second thread while it starts
  libfontconfig-dev
  # fonts
  fonts-liberation2 fonts-crosextra-carlito fonts-dejavu-core fonts-dejavu-extra fontconfig
  # a private print spooler for the raw-queue port tests
  cups-daemon cups-client
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libzint-dev sqlite3 python3 libxml2-utils python3-stdnum
  # a Modbus TCP server as the far end of the trigger thread's tests
  python3-pymodbus python3-serial python3-serial-asyncio
  # dBase tables written by others for the readers' tests
  python3-dbf shapelib
  # clang and libFuzzer: ./test compiles the fuzz targets with clang (scripts/fuzz_build_check.sh),
  # scripts/fuzz.sh builds and runs them
  clang libclang-rt-dev
  # the code format ./test checks (scripts/format.sh --check)
  clang-format
  # independent checkers used by tests
  libzxing-dev zxing-cpp-tools zint zbar-tools socat netpbm imagemagick xvfb xdotool xauth x11-utils unrtf poppler-utils
  # the dialog fit probe asks the X server where a dialog is
  libxcb1-dev
  # traces the files a start opens (the one-instance check reads no kernel lock list)
  strace
  # a window manager for the tests that show dialogs on a screen with title bars
  openbox
  # Qt's own texts (message-box buttons, file dialogs) in the program's language
  qt6-translations-l10n
  # reads the Unicode-range bits of fonts for the special symbol chooser's tests
  python3-fonttools
  # checks the operator panels' desktop shortcuts
  desktop-file-utils
  # a local SMTP server with STARTTLS and certificates for the support e-mail tests; the mail program road
  python3-aiosmtpd openssl xdg-utils
  # a throw-away database server for the print run's concurrency test (scripts/private_postgres.sh)
  postgresql
  # an ODBC driver that reaches a network server, for the tests of a stop while it connects
  odbc-postgresql
  # the ZPL II renderer of the driver tests runs on Node.js (installed below with npm)
  nodejs
)

# One dpkg-query call for all (unknown packages are simply not listed); the rest is decided in
# bash itself, so the check starts no process per package and costs a few milliseconds.
declare -A installed=()
while read -r status name; do
  if [ "$status" = installed ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Some Node.js builds bring npm along; Debian's own needs the npm package.
if ! command -v npm >/dev/null 2>&1; then
  $SUDO apt-get install -y -qq --no-install-recommends npm >/dev/null
fi

# Checkers that come from npm, kept outside the source tree.
bash "$(dirname "$0")/oracles/install_zpl_renderer.sh"
