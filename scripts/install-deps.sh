#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lexora need.
# Both README commands call this, so a newcomer's machine gets exactly what CI gets.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-core fonts-hosny-amiri fonts-dejavu-core
  libglib2.0-dev mdbtools-dev
  # gzip and dictzip streams (.dsl.dz)
  zlib1g-dev
  # which font files the Tahoma stand-in was chosen among
  libfontconfig-dev
  # a failing disk for the tests, mounted with FUSE
  libfuse3-dev fuse3
  hunspell-ar myspell-fa
  # the stems of Arabic words met in text
  libhunspell-dev
  # a grep stopped at each of its disk syncs
  strace
  clang-format clang-tidy
  clang libclang-rt-14-dev
  # Qt's own dialogs in Arabic and Persian; Qt's X11 platform for xvfb-run
  qt6-translations-l10n qt6-qpa-plugins
  # lrelease compiles our message catalogues, lupdate checks and updates
  # them; CMake finds both through Qt's LinguistTools package
  qt6-l10n-tools qt6-tools-dev
  # the install layout's validators, the man page checker, the .deb's tools:
  # CPack's Debian generator finds the programs with file and asks
  # dpkg-shlibdeps (dpkg-dev) for their libraries' packages
  desktop-file-utils appstream man-db dpkg-dev file binutils
  # screenshots of the real window under an X server
  xvfb xauth
  # StarDict exports are checked with the programs that read them: sdcv looks
  # words up, stardict-verify (in stardict-tools) checks the files' structure
  sdcv stardict-tools
  # the reader's tests compress their hand-made files with dictzip itself
  dictzip
  # StarDict's gzip and dictzip files
  zlib1g-dev
  # the team engine: libpq to build with, and a PostgreSQL server that its
  # tests start in a temporary folder (initdb, pg_ctl; run as the postgres
  # user the package makes when the tests run as root). Debian 12's
  # postgresql-15 holds the contrib modules, pg_trgm among them.
  postgresql libpq-dev
  # bench/window_start's baseline, a plain Qt window reading through Qt's SQLite driver
  libqt6sql6-sqlite
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
