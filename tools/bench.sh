#!/usr/bin/env bash
# Builds the benchmark program in a release build and runs it. Each case runs at
# two sizes ten times apart; the report gives the time per operation at each size
# and the growth ratio, which stays within 15 for ten times the work.
# Arguments are passed to the program (for example --benchmark_filter=Curve).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
KORVALEN_PACKAGES+=(libbenchmark-dev)
korvalen_ensure_packages

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_TESTS=OFF -DKORVALEN_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target korvalen_bench
build/bench/bench/korvalen_bench --benchmark_format=json --benchmark_out=build/bench/results.json \
  --benchmark_out_format=json "$@" >/dev/null
python3 tools/bench_report.py build/bench/results.json
