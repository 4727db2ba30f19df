#!/usr/bin/env bash
# Builds the "fuzz" preset (clang-14 libFuzzer) and runs every fuzz-* target for SECONDS each,
# seeded with the real inputs fuzz/seeds.txt lists for it (built bundles, scene layouts, content
# pictures, fixtures). Any sanitizer report fails the target: the targets are built without
# recovery, the runtimes halt on the first error, and the log is checked for reports as well.
# Corpora and crash files go to a temporary directory, never into the repository; it is kept (and
# named) when a fuzzer fails.
# Usage: scripts/fuzz.sh SECONDS
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS}"

# The seed globs of a target (its line in fuzz/seeds.txt without the name).
seeds_for() {
  awk -v t="$1" '$1 == t { $1 = ""; print; found = 1 } END { exit !found }' "$root/fuzz/seeds.txt"
}

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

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
  if ! globs="$(seeds_for "$target")"; then
    echo "== $name: no line in fuzz/seeds.txt" >&2
    failed+=("$name")
    continue
  fi
  read -ra patterns <<<"$globs"
  for pattern in "${patterns[@]}"; do
    for seed in $pattern; do cp "$seed" "$corpus/"; done
  done
  seeds="$(ls "$corpus" | wc -l)"
  echo "== $name: ${seconds}s, $seeds seeds"
  log="$work/$target/log.txt"
  if [ "$seeds" -eq 0 ]; then
    echo "$name: none of its seeds exist (build the default preset and the content first)" >&2
    failed+=("$name")
  elif ! (cd "$work/$target" && "$root/$exe" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
            >"$log" 2>&1) ||
       grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)' "$log"; then
    tail -n 40 "$log"
    failed+=("$name")
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (logs and crash inputs in $work)" >&2
  exit 1
fi
rm -rf "$work"
echo "fuzzing found nothing"
