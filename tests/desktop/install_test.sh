#!/usr/bin/env bash
# Installs the build into a staging prefix and checks the layout a Linux
# desktop expects, the validators' verdicts, and that the installed programs
# run from their symlinks with each user's files in the XDG folders.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/usr
cmake --install "$build" --prefix "$prefix" --strip >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/lexora bin/lexora-cli; do
  [ -L "$prefix/$f" ] || fail "$f is not a symlink"
done
for f in lib/lexora/lexora lib/lexora/lexora-cli lib/lexora/lexora-cli-full; do
  [ -x "$prefix/$f" ] && [ ! -L "$prefix/$f" ] || fail "$f is missing"
done
for f in lib/lexora/data/Lexora.mdb lib/lexora/data/Help.htm lib/lexora/lexora-installed \
         share/applications/org.example.Lexora.desktop \
         share/metainfo/org.example.Lexora.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.example.Lexora.svg \
         share/icons/hicolor/48x48/apps/org.example.Lexora.png \
         share/icons/hicolor/128x128/apps/org.example.Lexora.png \
         share/icons/hicolor/256x256/apps/org.example.Lexora.png \
         share/man/man1/lexora.1 share/man/man1/lexora-cli.1; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
# The PNGs are the sizes their folders name.
for size in 48 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/org.example.Lexora.png
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done
# The shipped sample is in rollback-journal mode, so a read-only copy needs
# no side files (header bytes 18 and 19 are 1 for the rollback journal).
[ "$(od -An -tu1 -j18 -N2 "$prefix/lib/lexora/data/Lexora.mdb" | tr -s ' ')" = " 1 1" ] \
  || fail "the installed sample database is not in rollback-journal mode"

# The programs are installed stripped: no symbol table, no debugging
# sections; the version resource the window reads stays.
for f in lib/lexora/lexora lib/lexora/lexora-cli lib/lexora/lexora-cli-full; do
  sections=$(readelf -S -W "$prefix/$f")
  ! grep -Eq '\.symtab|\.debug_' <<<"$sections" || fail "$f is not stripped"
done
grep -q '\.lexora_version' <<<"$(readelf -S -W "$prefix/lib/lexora/lexora")" \
  || fail "stripping took the version resource"

# Both programs answer --version through their symlinks.
[ "$("$prefix/bin/lexora" --version)" = "lexora 2.1.1.0" ] || fail "lexora --version"
[ "$("$prefix/bin/lexora-cli" --version)" = "lexora-cli 2.1.1.0" ] || fail "lexora-cli --version"

# An installed copy keeps the user's files in the XDG folders; the program
# folder is read through the symlink's target (/proc/self/exe).
home=$stage/home
mkdir -p "$home"
run_cli() {
  XDG_DATA_HOME=$home/share XDG_CONFIG_HOME=$home/config HOME=$home "$prefix/bin/lexora-cli" "$@"
}
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$stage"; chown -R nobody "$home"
  run_cli() {
    setpriv --reuid=65534 --regid=65534 --clear-groups env XDG_DATA_HOME="$home/share" \
      XDG_CONFIG_HOME="$home/config" HOME="$home" "$prefix/bin/lexora-cli" "$@"
  }
fi
n=$(run_cli list ar2fa | wc -l)
[ "$n" -gt 10 ] || fail "lexora-cli lists $n entries"
[ -f "$home/share/lexora/data/Lexora.mdb" ] || fail "the database was not copied to XDG_DATA_HOME"
run_cli post ar2fa "اختبار" "آزمایش" || fail "a post to the user's copy"
run_cli --help | grep -q "$home/share/lexora/data/Lexora.mdb" || fail "--help does not name the database"
"$prefix/bin/lexora" --help | grep -q "lexora.cfg" || fail "lexora --help does not name the settings file"
ls "$prefix/lib/lexora/data" | sort | tr '\n' ' ' | grep -qx "Help.htm Lexora.mdb " \
  || fail "files appeared beside the installed database: $(ls "$prefix/lib/lexora/data")"

# The validators, when installed (scripts/install-deps.sh installs them).
skipped=()
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.example.Lexora.desktop"
else skipped+=(desktop-file-validate); fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.example.Lexora.metainfo.xml" >/dev/null
else skipped+=(appstreamcli); fi
if command -v man >/dev/null; then
  for page in lexora lexora-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
  done
else skipped+=(man); fi
if [ ${#skipped[@]} -gt 0 ]; then
  echo "not installed, not checked: ${skipped[*]}"
fi
echo "install layout ok"
