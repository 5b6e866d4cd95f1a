#!/usr/bin/env bash
# The project's test command. On a fresh Debian 12 machine it installs what is
# missing, then builds two trees and runs every test in both:
#   build/release  RelWithDebInfo with g++ (also runs the install test)
#   build/asan     AddressSanitizer + UndefinedBehaviorSanitizer with clang,
#                  halting on the first error
#   build/tsan     ThreadSanitizer with clang, only the tests labelled threads
#   build/fuzz     every libFuzzer target for 60 s, and their regression replays
# Exits non-zero on any failure. BUILD_ROOT overrides where the trees go.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${BUILD_ROOT:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/install_deps.sh"

configure_build_test() {
  local dir=$1
  shift
  echo "=== $dir: configure"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  echo "=== $dir: build"
  cmake --build "$dir" -j "$jobs"
  echo "=== $dir: test"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

CC=gcc CXX=g++ configure_build_test "$build_root/release"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
CC=clang CXX=clang++ configure_build_test "$build_root/asan" -DNERIVANT_SANITIZE=ON \
  -DNERIVANT_BUILD_BENCHMARKS=OFF

export TSAN_OPTIONS=halt_on_error=1
tsan_dir=$build_root/tsan
echo "=== $tsan_dir: configure"
CC=clang CXX=clang++ cmake -S "$root" -B "$tsan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNERIVANT_SANITIZE_THREAD=ON -DNERIVANT_BUILD_BENCHMARKS=OFF -DNERIVANT_BUILD_TOOLS=OFF
echo "=== $tsan_dir: build (only the tests labelled threads)"
# Keep this list in step with the tests labelled "threads".
cmake --build "$tsan_dir" -j "$jobs" --target common_test api_context_test api_trace_test \
  api_propagation_test metrics_logs_api_test metrics_sdk_test instrumentation_scope_test \
  sdk_builder_test span_processors_test in_memory_span_exporter_test trace_end_to_end_test
echo "=== $tsan_dir: test"
ctest --test-dir "$tsan_dir" --output-on-failure -j "$jobs" -L threads --no-tests=error

# Regression replays, then every fuzzer for a minute.
"$root/scripts/fuzz.sh" 60

echo "=== all tests passed"
