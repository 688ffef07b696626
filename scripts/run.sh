#!/usr/bin/env bash
# Builds Lexora and starts it on the shipped sample database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/lexora ]; then
  exec build/lexora
fi
# Until the window lands, show what the sample database holds.
for d in ar2fa fa2ar Lisan Sihah; do
  n=$(build/lexora-cli list "$d" | wc -l)
  echo "== $d: $n entries; the first five:"
  build/lexora-cli list "$d" | head -n 5
done
