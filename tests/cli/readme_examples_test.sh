#!/usr/bin/env bash
# Runs the README's lexora-cli examples in order, as a reader following them
# would, in a copy of the program folder, and checks that they leave both
# sample dictionaries sound: nothing doubled, no headword in the wrong
# dictionary, and an export imported back with --replace giving the same list.
#   readme_examples_test.sh README.md LEXORA_CLI SAMPLE_DB
set -euo pipefail
readme=$1 cli=$2 sample=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/data"
cp "$cli" "$work/build/lexora-cli"
cp "$(dirname "$cli")/lexora-cli-full" "$work/build/lexora-cli-full"
cp "$sample" "$work/build/data/Lexora.mdb"
cp "$sample" "$work/before.mdb"

# The shell blocks that hold the lexora-cli examples. import-access needs an
# Access file of the reader's own, so it is the one example left out.
awk '/^```sh$/ { inside = 1; block = ""; next }
     /^```$/   { if (inside && block ~ /lexora-cli list|import-stardict/) printf "%s", block; inside = 0; next }
     inside    { block = block $0 "\n" }' "$readme" |
  sed -e '/import-access/,/[^\\]$/d' >"$work/examples.sh"
grep -q 'import --sync' "$work/examples.sh"
grep -q 'import-stardict' "$work/examples.sh"

cd "$work"
bash -euo pipefail examples.sh >examples.out

q() { sqlite3 -batch -noheader "$1" "$2"; }
fail() {
  echo "README examples: $*" >&2
  exit 1
}

# Every headword ar2fa has now either was there or is one the examples add.
added=$(q build/data/Lexora.mdb "ATTACH 'before.mdb' AS b;
  SELECT vag FROM ar2fa WHERE vag NOT IN (SELECT vag FROM b.ar2fa) ORDER BY vag;")
[ "$added" = "$(printf '%s\n' 'قلم' 'مسطرة' | LC_ALL=C sort)" ] ||
  fail "ar2fa gained unexpected headwords: $added"
for t in ar2fa fa2ar; do
  doubled=$(q build/data/Lexora.mdb "ATTACH 'before.mdb' AS b;
    SELECT (SELECT count(*) FROM (SELECT vag FROM $t GROUP BY vag HAVING count(*) > 1))
         - (SELECT count(*) FROM (SELECT vag FROM b.$t GROUP BY vag HAVING count(*) > 1));")
  [ "$doubled" = 0 ] || fail "$t has $doubled more doubled headwords"
done
# The synchronisation gave fa2ar the new Persian word.
[ "$(q build/data/Lexora.mdb "SELECT tarjome FROM fa2ar WHERE vag = 'خطکش'")" = 'مسطرة' ] ||
  fail "fa2ar was not kept in step"
# The copy's ar2fa, replaced by the export, lists exactly as the export reads.
build/lexora-cli --db copy.mdb list ar2fa | cmp -s - ar2fa.tsv ||
  fail "the export imported back with --replace lists differently"
# Lisan, exported as StarDict and imported back with --replace, lists as it did.
cmp -s <(build/lexora-cli --db stardict-copy.mdb list Lisan) <(build/lexora-cli list Lisan) ||
  fail "the StarDict export imported back with --replace lists differently"
