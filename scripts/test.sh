#!/usr/bin/env bash
# The project's test command. On a fresh Debian 12 machine it installs what is
# missing, checks that every C++ file is formatted, then builds these trees
# and runs their tests:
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

# Formatting: the repository's .clang-format, applied by Debian's clang-format
# 14 (other versions format differently).
echo "=== format check"
list_sources() {
  if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$root" ls-files -- '*.cc' '*.h'
  else
    (cd "$root" && find api sdk exporters tools bench fuzz examples -name '*.cc' -o -name '*.h')
  fi
}
# Compares the formatted text with the file: --dry-run of clang-format 14
# flags "inline" namespace comments that formatting leaves unchanged.
unformatted=()
while IFS= read -r file; do
  clang-format-14 "$root/$file" | cmp -s - "$root/$file" || unformatted+=("$file")
done < <(list_sources)
if [ ${#unformatted[@]} -ne 0 ]; then
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "=== these files are not formatted; fix them with:" >&2
  echo "    cd $root && clang-format-14 -i ${unformatted[*]}" >&2
  exit 1
fi

configure_build_test() {
  local dir=$1
  shift
  echo "=== $dir: configure"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  echo "=== $dir: build"
  cmake --build "$dir" -j "$jobs"
  echo "=== $dir: test"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --no-tests=error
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
cmake --build "$tsan_dir" -j "$jobs" --target threads_tests
echo "=== $tsan_dir: test"
ctest --test-dir "$tsan_dir" --output-on-failure -j "$jobs" -L threads --no-tests=error

# Regression replays, then every fuzzer for a minute.
"$root/scripts/fuzz.sh" 60

echo "=== all tests passed"
