#!/usr/bin/env bash
# Installs the cross tools and builds the Windows program, build/win32/dozeze.exe
# (and the binding's own checks, build/win32/binding_test.exe).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)"
echo "windows: built build/win32/dozeze.exe" >&2
