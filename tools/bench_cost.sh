#!/usr/bin/env bash
# The fixed-cost rows: each runs bench/cost_probe.cpp once natively (the
# fastest time and the allocations per unit) and once under callgrind (the
# instructions per unit, which do not vary with the machine's load), and
# prints them beside the row's goal in instructions per unit.
# Arguments: an optional pattern; only rows whose name matches it run.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
KORVALEN_PACKAGES+=(libbenchmark-dev valgrind)
korvalen_ensure_packages

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_TESTS=OFF -DKORVALEN_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target korvalen_cost_probe
files=build/bench/bench_fbx
# Only the documents the rows read, each when missing or older than its script.
for document in nodes_1 cube; do
  if [ ! -e "$files/${document}_ascii.fbx" ] || [ tools/make_bench_fbx.py -nt "$files/${document}_ascii.fbx" ]; then
    python3 tools/make_bench_fbx.py "$files" 1 "${document%_1}"
  fi
done
for count in 100 1000; do
  props="$files/props_${count}_le.fbx"
  if [ ! -e "$props" ] || [ tools/make_props_fbx.py -nt "$props" ] || [ tools/make_bench_fbx.py -nt "$props" ]; then
    python3 tools/make_props_fbx.py "$files" "$count"
  fi
done
probe=build/bench/bench/korvalen_cost_probe
pattern="${1:-}"
status=0
# Each row's whole instruction count, for the growth between two sizes.
declare -A totals

# row NAME GOAL UNIT-WORD PROBE-ARGUMENTS...
row() {
  local name="$1" goal="$2" unit="$3"
  shift 3
  if [ -n "$pattern" ] && [[ "$name" != *$pattern* ]]; then
    return
  fi
  local native out instructions
  native=$("$probe" "$@")
  out=$(mktemp)
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" "$probe" "$@" >/dev/null 2>&1
  instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
  rm -f "$out"
  totals[$name]=$instructions
  read -r _ units seconds allocations <<<"$native"
  python3 - "$name" "$goal" "$unit" "$units" "$seconds" "$allocations" "$instructions" <<'PY' || status=1
import sys
name, goal, unit, units, seconds, allocations, instructions = sys.argv[1:]
units = float(units)
per = float(instructions) / units
verdict = "ok" if per <= float(goal) else "OVER"
print(f"{name:<34} {per:>12,.0f} instr/{unit} (goal {float(goal):,.0f}) {verdict:<4} "
      f"{float(seconds) / units * 1e6:>10.3f} us/{unit} {float(allocations):>9.1f} allocs/{unit}")
sys.exit(0 if verdict == "ok" else 1)
PY
}

row EmptyCycle 1000000 cycle cycle
row ImportNodesBinary 30000 node import "$files/nodes_1_le.fbx" 10000
row ImportNodesAscii 45000 node import "$files/nodes_1_ascii.fbx" 10000
row ImportSmallFile 600000 file import "$files/cube_le.fbx" 1
# 100 nodes of 100 and of 1,000 user properties: a line's cost should not
# grow with the number of properties its object already has.
row PropertyLines100 2000 line import "$files/props_100_le.fbx" 10000
row PropertyLines1000 2000 line import "$files/props_1000_le.fbx" 100000
if [ -n "${totals[PropertyLines100]:-}" ] && [ -n "${totals[PropertyLines1000]:-}" ]; then
  python3 - "${totals[PropertyLines100]}" "${totals[PropertyLines1000]}" <<'PY' || status=1
import sys
small, large = (float(value) for value in sys.argv[1:])
growth = large / small
verdict = "ok" if growth <= 12 else "OVER"
print(f"{'PropertyLines growth (10x lines)':<34} {growth:>12.1f}x (goal 12.0x) {verdict}")
sys.exit(0 if verdict == "ok" else 1)
PY
fi
exit "$status"
