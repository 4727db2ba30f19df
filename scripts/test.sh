#!/usr/bin/env bash
# Builds Kestrane and runs the whole test suite. Usage: scripts/test.sh [PRESET]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
bash "$root/scripts/build.sh" "$preset"
cd "$root"
ctest --preset "$preset"
