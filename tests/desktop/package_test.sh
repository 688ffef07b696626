#!/usr/bin/env bash
# Builds the .deb with CPack and checks its control data and contents.
set -euo pipefail
build=$1
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/lexora_*.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(basename "$deb")" = "lexora_2.1.1.0_$(dpkg --print-architecture).deb" ] || fail "name $deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lexora ] || fail "Package"
[ "$(field Version)" = 2.1.1.0 ] || fail "Version"
[ -n "$(field Maintainer)" ] || fail "Maintainer"
depends=$(field Depends)
# The libraries the programs link, and what Qt loads at run time.
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libmdb3 qt6-qpa-plugins fonts-noto-core; do
  grep -q "\b$dep\b" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
grep -q qt6-translations-l10n <<<"$(field Recommends)" || fail "Recommends"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/lexora ./usr/bin/lexora-cli ./usr/lib/lexora/lexora ./usr/lib/lexora/lexora-cli \
         ./usr/lib/lexora/lexora-cli-full \
         ./usr/lib/lexora/data/Lexora.mdb ./usr/lib/lexora/data/Help.htm \
         ./usr/share/applications/org.example.Lexora.desktop \
         ./usr/share/metainfo/org.example.Lexora.metainfo.xml ./usr/share/man/man1/lexora.1; do
  grep -q " $f\b" <<<"$contents" || fail "the package lacks $f"
done
grep -q "./usr/bin/lexora -> ../lib/lexora/lexora" <<<"$contents" || fail "bin/lexora link"
# The programs travel stripped, with the version resource kept.
unpacked=$out/unpacked
dpkg-deb -x "$deb" "$unpacked"
for f in lexora lexora-cli lexora-cli-full; do
  sections=$(readelf -S -W "$unpacked/usr/lib/lexora/$f")
  ! grep -Eq '\.symtab|\.debug_' <<<"$sections" || fail "usr/lib/lexora/$f is not stripped"
done
grep -q '\.lexora_version' <<<"$(readelf -S -W "$unpacked/usr/lib/lexora/lexora")" \
  || fail "stripping took the version resource"
# Nothing of the build or the tests travels in the package.
! grep -Eq "tests/|gtest|lexora-sampledb" <<<"$contents" || fail "test files in the package"
echo "package ok: $(basename "$deb")"
echo "Depends: $depends"
