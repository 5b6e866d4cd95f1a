#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is
# missing. Runs apt-get update only when something has to be installed.
set -euo pipefail

packages=(
  cmake make g++ clang libclang-rt-14-dev
  libyaml-dev libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev  # the nrvt-config tool
  clang-format-14  # the format check of scripts/test.sh
  curl  # scripts/demo.sh shows one Prometheus scrape
  # The nwp exporters: protocol, HTTP transport, and the tests' receiver and
  # certificates.
  protobuf-compiler libprotobuf-dev libcurl4-openssl-dev zlib1g-dev
  libcpp-httplib-dev pkg-config openssl
  libgrpc++-dev protobuf-compiler-grpc  # the gRPC transport and its services
  # The Prometheus exporter's tests: promtool and a real Prometheus server.
  prometheus
  # Benchmarks only: the references measured beside our code.
  libyaml-cpp-dev   # YAML parsing
  libspdlog-dev     # per-event cost of an asynchronous logger
  prometheus-cpp-dev  # metrics recording and exposition
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "=== installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
