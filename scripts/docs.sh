#!/usr/bin/env bash
# Writes dozeze's option table (src/host/command_line/option_table.cpp) into the manual
# page's OPTIONS and USAGE.md's option list, between their marker lines.
# Run it after changing an option; the release tests fail until it has run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target dz_docs >/dev/null
build/release/src/host/dz_docs docs
