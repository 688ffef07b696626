#!/usr/bin/env bash
# Builds the window and the sample database it opens, nothing else, and
# starts Lexora on it.
set -euo pipefail
cd "$(dirname "$0")/.."
LEXORA_TARGETS="lexora sample_database help_page" bash scripts/build.sh
exec build/lexora
