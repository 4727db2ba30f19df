#!/usr/bin/env bash
# Builds the "fuzz" preset (clang-14 libFuzzer) and runs every fuzz-* target for SECONDS each,
# seeded from the shared fixtures. Corpora and crash files go to a temporary directory, never
# into the repository; it is kept (and named) when a fuzzer fails.
# Usage: scripts/fuzz.sh SECONDS
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS}"
fixtures="${KST_SHARED_FIXTURES_DIR:-$root/tests/fixtures/shared}"

# Seed files per target, as globs below the fixture directory.
seeds_for() {
  case "$1" in
    nrbf_reader) echo "localization/*.nrbf" ;;
    encrypted_table) echo "localization/*.crypt localization/*.nrbf" ;;
    disaster_feed) echo "gdacs/*.xml" ;;
    *) echo "" ;;
  esac
}

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

work="$(mktemp -d "${TMPDIR:-/tmp}/kestrane-fuzz.XXXXXX")"
failed=()
shopt -s nullglob
for source in fuzz/*.cpp; do
  target="$(basename "$source" .cpp)"
  name="fuzz-$target"
  exe="build/fuzz/fuzz/$name"
  corpus="$work/$target/corpus"
  artifacts="$work/$target/artifacts"
  mkdir -p "$corpus" "$artifacts"
  read -ra patterns <<<"$(seeds_for "$target")"
  for pattern in "${patterns[@]}"; do
    for seed in "$fixtures"/$pattern; do cp "$seed" "$corpus/"; done
  done
  echo "== $name: ${seconds}s, $(ls "$corpus" | wc -l) seeds"
  if ! (cd "$work/$target" && "$root/$exe" -max_total_time="$seconds" -timeout=10 \
          -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
          >"$work/$target/log.txt" 2>&1); then
    tail -n 40 "$work/$target/log.txt"
    failed+=("$name")
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target/log.txt" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (logs and crash inputs in $work)" >&2
  exit 1
fi
rm -rf "$work"
echo "fuzzing found nothing"
