#!/usr/bin/env bash
# Builds the benchmark program in a release build and runs it. Each case runs at
# two sizes ten times apart, five times each unless the command line gives
# --benchmark_repetitions; the report gives
# the time per operation at each size (the fastest of the runs) and the growth
# ratio, which stays within 15 for ten times the work. Then the
# frame benchmark draws the game's world with its four models at 1024x768 (under
# Xvfb when there is no display) and prints its row: frames per second and the
# milliseconds per frame spent deforming the models' meshes.
# Arguments are passed to the first program (for example --benchmark_filter=Curve).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
KORVALEN_PACKAGES+=(libbenchmark-dev)
korvalen_ensure_packages

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_TESTS=OFF -DKORVALEN_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target korvalen_bench korvalen_frame_bench
# The import cases' files, at the large size (scale 1) and a tenth of it;
# written again when the generator changes.
for scale in 1 10; do
  if [ ! -e "build/bench/bench_fbx/anim_${scale}_ascii.fbx" ] ||
     [ tools/make_bench_fbx.py -nt "build/bench/bench_fbx/anim_${scale}_ascii.fbx" ]; then
    python3 tools/make_bench_fbx.py build/bench/bench_fbx "$scale"
  fi
done
# The runs of all cases are shuffled together, so that a spell of load on the
# machine falls on both sizes of a case alike rather than on one of them.
build/bench/bench/korvalen_bench --benchmark_format=json --benchmark_out=build/bench/results.json \
  --benchmark_out_format=json --benchmark_enable_random_interleaving=true --benchmark_repetitions=5 "$@" >/dev/null
status=0
python3 tools/bench_report.py build/bench/results.json || status=$?
if [ -n "${DISPLAY:-}" ]; then
  build/bench/bench/korvalen_frame_bench
else
  xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/korvalen_frame_bench
fi
exit "$status"
