#!/usr/bin/env bash
# Builds Kestrane and runs the whole test suite. Usage: scripts/test.sh [PRESET]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
bash "$root/scripts/build.sh" "$preset"
# The content tests read the built globe content; the sanitizer preset skips them (building
# the content with sanitized tools would take minutes for no gain in what is checked).
if [ "$preset" = "default" ]; then bash "$root/scripts/content.sh" default; fi
cd "$root"
# CTEST_PARALLEL_LEVEL, when set, overrides the preset's job count.
ctest --preset "$preset" ${CTEST_PARALLEL_LEVEL:+-j "$CTEST_PARALLEL_LEVEL"}
