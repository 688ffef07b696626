#!/usr/bin/env bash
# The man pages: man and lexgrog read them without a warning at any usual
# terminal width, and they name every command, option and file the programs
# use (lexora-cli's from its own usage text).
set -euo pipefail
pages=$1
cli=$2
for tool in man lexgrog; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (Debian: man-db)"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

for page in lexora lexora-cli; do
  file=$pages/$page.1
  for width in 40 60 80 100 120 200; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings, $page.1 at $width columns: $warnings"
  done
  out=$(lexgrog "$file" 2>&1) || fail "lexgrog $page.1: $out"
  [ "$out" = "$file: \"$page - $(sed -n 's/^\([^ ]*\) \\- //p' "$file" | head -1)\"" ] \
    || fail "lexgrog $page.1: $out"
done

# The page's text with the escapes of hyphens, breaks and fonts taken out.
text() { sed -e 's/\\-/-/g' -e 's/\\://g' -e 's/\\f[BIRP]//g' "$pages/$1.1"; }

# Every command and option lexora-cli's usage text names.
usage=$("$cli" --help)
commands=$(sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$usage")
[ "$(wc -l <<<"$commands")" -ge 10 ] || fail "found only: $commands"
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u)
for word in $commands $options; do
  grep -q -- "$word" <<<"$(text lexora-cli)" || fail "lexora-cli.1 does not name $word"
done

# What the window reads and writes, and its options.
for word in --help --version --lookup --lookup-selection \
            data/Help.htm data/Lexora.mdb lexora.cfg lexora-font.cache .fulltext \
            .access-original lexora-lookup.socket lexora-installed hunspell/ar.dic; do
  grep -q -- "$word" <<<"$(text lexora)" || fail "lexora.1 does not name $word"
done
echo "man pages ok"
