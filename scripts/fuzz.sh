#!/usr/bin/env bash
# Builds the fuzz tree (clang, libFuzzer, AddressSanitizer + UBSan) if needed,
# replays the committed regressions under ctest, then runs every fuzzer for
# SECONDS seconds (default 60) each:
#
#   scripts/fuzz.sh [SECONDS]
#
# The tree is $BUILD_ROOT/fuzz (BUILD_ROOT defaults to build/ in the repo).
# Each fuzzer works on its own corpus under <tree>/fuzz-work/<target>/corpus,
# seeded from fuzz/corpus/<target>/ (and examples/*.yaml for parse_fuzzer)
# and kept between runs; nothing is written into the source tree. Exits
# non-zero if a regression fails or a fuzzer finds a crash, a leak, a timeout
# or runs out of memory; the reproducer's path is printed. To replay one:
#   <tree>/fuzz/<target> <reproducer>
# and once fixed, copy it to fuzz/regressions/<target>/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${BUILD_ROOT:-$root/build}
dir=$build_root/fuzz
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(parse_fuzzer substitution_fuzzer pattern_fuzzer)

if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS]   (a positive number of seconds per fuzzer)" >&2
  exit 2
fi

"$root/scripts/install_deps.sh"

echo "=== $dir: configure"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNERIVANT_BUILD_FUZZERS=ON -DNERIVANT_SANITIZE=ON \
  -DNERIVANT_BUILD_TESTS=OFF -DNERIVANT_BUILD_TOOLS=OFF -DNERIVANT_BUILD_BENCHMARKS=OFF
echo "=== $dir: build"
# Only the fuzzers and what they link: the tree is rebuilt by every CI run.
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

# Leaks count as findings; UB is fatal (the build also says so).
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

echo "=== $dir: regressions"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --no-tests=error

status=0
for target in "${targets[@]}"; do
  work=$dir/fuzz-work/$target
  corpus=$work/corpus
  artifacts=$work/artifacts
  log=$work/fuzz.log
  mkdir -p "$corpus" "$artifacts"
  seeds=("$root/fuzz/corpus/$target/"*)
  extra=()
  if [ "$target" = parse_fuzzer ]; then
    seeds+=("$root/examples/"*.yaml)
    extra+=("-dict=$root/fuzz/parse_fuzzer.dict")
  fi
  # Seeds join what earlier runs found; a seed whose content changed since
  # replaces its old copy.
  for seed in "${seeds[@]}"; do
    cmp -s "$seed" "$corpus/${seed##*/}" || cp "$seed" "$corpus/"
  done
  # Findings of an earlier run stay where they are; only this run's count.
  find "$artifacts" -type f -delete

  echo "=== $target: ${seconds}s (log: $log)"
  set +e
  "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -print_funcs=0 \
    -artifact_prefix="$artifacts/" "${extra[@]}" "$corpus" >"$log" 2>&1
  rc=$?
  set -e

  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
  found=$(find "$artifacts" -type f | sort)
  if [ $rc -ne 0 ] || [ -n "$found" ]; then
    status=1
    echo "=== $target: FAILED (exit status $rc); end of its log:"
    tail -n 60 "$log"
    while IFS= read -r file; do
      [ -n "$file" ] && echo "=== $target: reproducer: $file"
    done <<<"$found"
  fi
done

if [ $status -ne 0 ]; then
  echo "=== fuzzing found problems (reproducers above)"
  exit 1
fi
echo "=== fuzzing: no findings"
