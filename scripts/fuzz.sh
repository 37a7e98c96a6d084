#!/usr/bin/env bash
# Runs every built fuzzer for the given number of seconds over its corpus in
# fuzz/corpus/NAME (kept in the repository). Fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
found=0
for target in build/fuzz/fuzz/*/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  echo "fuzz: $name for $seconds s" >&2
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" \
    "$work" "$corpus" 2>"$work/log" || { tail -n 40 "$work/log" >&2; exit 1; }
  grep -E 'stat::number_of_executed_units' "$work/log" >&2 || true
  rm -rf "$work"
  found=1
done
[ "$found" -eq 1 ] || echo "fuzz: no targets built" >&2
