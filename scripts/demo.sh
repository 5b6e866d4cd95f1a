#!/usr/bin/env bash
# The project's main job, for a first look: installs what a fresh Debian 12
# machine lacks, builds nrvt-config, validates every example configuration
# and prints the effective form of the production-like one.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_ROOT:-$root/build}/release
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/install_deps.sh"

echo "=== building nrvt-config"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target nrvt-config >/dev/null
tool="$build/tools/nrvt-config/nrvt-config"

echo "=== nrvt-config validate examples/*.yaml"
"$tool" validate "$root"/examples/*.yaml

echo "=== nrvt-config print examples/production.yaml"
"$tool" print "$root/examples/production.yaml"
