#!/usr/bin/env bash
# The project's main job, for a first look: installs what a fresh Debian 12
# machine lacks, builds nrvt-config, checks every example configuration,
# prints the effective form of the production-like one, runs the minimal one
# with synthetic telemetry, and serves metrics to Prometheus for one scrape.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_ROOT:-$root/build}/release
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/install_deps.sh"

echo "=== building nrvt-config"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target nrvt-config >/dev/null
tool="$build/tools/nrvt-config/nrvt-config"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "=== nrvt-config validate --no-build examples/*.yaml   (the files as written)"
"$tool" validate --no-build "$root"/examples/*.yaml

echo "=== nrvt-config validate examples/minimal.yaml   (also built, dry, with every shipped builder)"
"$tool" validate "$root/examples/minimal.yaml"

echo "=== nrvt-config print examples/production.yaml"
"$tool" print "$root/examples/production.yaml"

echo "=== nrvt-config run examples/minimal.yaml --duration 3   (first 40 lines of the console output)"
"$tool" run "$root/examples/minimal.yaml" --duration 3 >"$scratch/run.out"
head -n 40 "$scratch/run.out"
echo "... ($(wc -l <"$scratch/run.out") lines in all)"

prometheus_example="$root/examples/prometheus.yaml"
if [ ! -f "$prometheus_example" ]; then
  echo "=== skipped: $prometheus_example is not there yet"
  exit 0
fi
port=${DEMO_PROMETHEUS_PORT:-19464}
echo "=== nrvt-config run examples/prometheus.yaml --duration 5, scraped once on port $port"
NRVT_PROMETHEUS_PORT=$port "$tool" run "$prometheus_example" --duration 5 &
runner=$!
scraped=""
sleep 2  # let some requests be served first
for _ in $(seq 1 40); do
  sleep 0.25
  if scraped=$(curl -sf "http://localhost:$port/metrics"); then
    [ -n "$scraped" ] && break
  fi
  kill -0 "$runner" 2>/dev/null || break  # the run ended: its error is above
done
wait "$runner"
if [ -z "$scraped" ]; then
  echo "no scrape answered on port $port" >&2
  exit 1
fi
echo "--- GET http://localhost:$port/metrics (first 30 lines)"
printf '%s\n' "$scraped" | head -n 30
