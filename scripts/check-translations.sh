#!/usr/bin/env bash
# Checks that the message catalogues in translations/ hold a finished
# translation of every message the sources mark for translation, and nothing
# else: lupdate (Debian: qt6-l10n-tools) updates a copy of each and the copy
# must come out unchanged. `cmake --build build --target update_translations`
# updates the catalogues themselves, so new messages appear there
# (unfinished) ready to be translated.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}"
sources=("$root/dictionary" "$root/app" "$root/platform")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$root"/translations/lexora_*.ts; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  # Its warnings about tr() outside a class are expected: our messages are
  # made by lexora::tr, a free function, and filed under the context "lexora".
  "$lupdate" -silent -locations none -no-obsolete "${sources[@]}" -ts "$copy" >/dev/null 2>&1
  if ! cmp -s "$ts" "$copy"; then
    echo "$(basename "$ts") is not in step with the sources" \
      "(cmake --build build --target update_translations):" >&2
    diff -u "$ts" "$copy" >&2 || true
    status=1
  fi
  if grep -q 'type="unfinished"' "$copy"; then
    echo "$(basename "$ts") has messages without a translation" >&2
    status=1
  fi
done
exit $status
