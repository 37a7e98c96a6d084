#!/usr/bin/env bash
# Installs the page test's one dependency (puppeteer-core, which drives the
# installed chromium and downloads no browser) and runs the test.
#
#   run_page_test.sh PAGE_DIR WORK_DIR OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=$1
work=$2
output=$3

if [ ! -f "$page/index.html" ] || [ ! -f "$page/dozeze.wasm" ]; then
  echo "page_test: no page in $page (bash scripts/web.sh builds it)" >&2
  exit 1
fi
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/page_test.mjs" "$work/"
if ! cmp -s "$work/package-lock.json" "$work/node_modules/.installed-lock.json"; then
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$work/package-lock.json" "$work/node_modules/.installed-lock.json"
fi
rm -rf "$output"
exec node "$work/page_test.mjs" "$page" "$output"
