#!/usr/bin/env bash
# lexora-cli on a database whose disk fails part-way: only its first page can
# be read. Every look-up must end with exit status 2 and a message naming an
# input/output error on the file, never "malformed" or "not a dictionary".
set -euo pipefail
disk=$1 cli=$2 sample=$3
[ -c /dev/fuse ] && command -v fusermount3 >/dev/null || { echo "no FUSE here"; exit 77; }
work=$(mktemp -d)
mnt="$work/mnt"
mkdir "$mnt"
cleanup() { fusermount3 -u "$mnt" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp "$sample" "$work/source.mdb"
page=$(sqlite3 "$work/source.mdb" 'PRAGMA page_size' 2>/dev/null || echo 16384)
"$disk" "$work/source.mdb" "$page" "$mnt" &
for _ in $(seq 50); do [ -e "$mnt/Lexora.mdb" ] && break; sleep 0.1; done
[ -e "$mnt/Lexora.mdb" ] || { echo "the file system could not be mounted here"; exit 77; }
before=$(sha256sum <"$work/source.mdb")
fail=0
for args in "list ar2fa" "filter Lisan ال" "search fa2ar ک" "export Sihah"; do
  status=0
  # shellcheck disable=SC2086
  err=$("$cli" --db "$mnt/Lexora.mdb" $args 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne 2 ] || ! grep -q "input/output error on $mnt/Lexora.mdb" <<<"$err"; then
    echo "FAIL: lexora-cli $args: exit $status: $err" >&2
    fail=1
  fi
done
[ "$(sha256sum <"$work/source.mdb")" = "$before" ] || { echo "FAIL: the file changed" >&2; fail=1; }
exit $fail
