#!/usr/bin/env bash
# The project's test command. On a fresh Debian 12 machine it installs what is
# missing, then builds two trees and runs every test in both:
#   build/release  RelWithDebInfo with g++ (also runs the install test)
#   build/asan     AddressSanitizer + UndefinedBehaviorSanitizer with clang,
#                  halting on the first error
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

echo "=== all tests passed"
