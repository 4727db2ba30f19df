#!/usr/bin/env bash
# Builds Kestrane and runs the viewer on the embedded default content.
# Any arguments are passed to the program (see README: command line).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh" default
bash "$root/scripts/content.sh" default
exec "$root/build/default/app/kestrane" "$@"
