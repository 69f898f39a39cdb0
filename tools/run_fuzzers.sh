#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, starting from the seed inputs in
# tests/fuzz/corpus/<target>/ (copied into a scratch corpus, so the tree stays clean).
# usage: tools/run_fuzzers.sh <build-dir> [seconds per target, default 60] [target...]
# With target names only those run (a fix re-checked); without, every target of the build.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:?usage: run_fuzzers.sh <build-dir> [seconds]}
SECONDS_PER_TARGET=${2:-${FUZZ_SECONDS:-60}}
shift $(( $# < 2 ? $# : 2 ))
WORK="$BUILD/fuzz-work"
status=0
clean=()
failed=()
shopt -s nullglob
if [ $# -gt 0 ]; then
  targets=()
  for name in "$@"; do targets+=("$BUILD/tests/fuzz/$name"); done
else
  targets=("$BUILD"/tests/fuzz/*Fuzz)
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $BUILD/tests/fuzz" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="$WORK/$name/corpus"
  mkdir -p "$corpus" "$WORK/$name/artifacts"
  for seed in "$ROOT/tests/fuzz/corpus/$name"/*; do cp -n "$seed" "$corpus/" 2>/dev/null || true; done
  echo "== $name for ${SECONDS_PER_TARGET}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$WORK/$name/artifacts/" -print_final_stats=1 "$corpus" 2>"$WORK/$name/log.txt"; then
    echo "!! $name failed; see $WORK/$name/log.txt and $WORK/$name/artifacts/" >&2
    tail -n 40 "$WORK/$name/log.txt" >&2
    status=1
    failed+=("$name")
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$WORK/$name/log.txt" || true
    clean+=("$name")
  fi
done
# One line to read at the end of a long run.
if [ $status -eq 0 ]; then
  echo "fuzz: all ${#targets[@]} targets clean after ${SECONDS_PER_TARGET}s each"
else
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets FAILED (${failed[*]}), ${#clean[@]} clean, ${SECONDS_PER_TARGET}s each" >&2
fi
exit $status
