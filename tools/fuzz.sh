#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) and runs one of them, or all one after the other, for a number
# of seconds each:
#   tools/fuzz.sh TARGET SECONDS      (TARGET: fbxbinary_fuzz, fbxascii_fuzz,
#   tools/fuzz.sh all SECONDS          fbximport_fuzz, iffcache_fuzz,
#                                      chunkedcache_fuzz,
#                                      cachedescription_fuzz, tga_fuzz)
# Each target keeps its corpus in build/fuzz/run/TARGET/corpus, seeded from
# the generated fixtures, and writes what it finds (crash-*, leak-*,
# timeout-*, oom-*) and its log beside it. Inputs that run longer than
# FUZZ_TIMEOUT seconds, need more than FUZZ_RSS_MB megabytes or ask for one
# block past the import memory limit of the longest input count as findings,
# so hangs and unbounded allocations are reported like crashes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  sed -n '2,13p' "$0" >&2
  exit 2
fi
target=$1
seconds=$2
build=$(realpath -m "${FUZZ_BUILD:-build/fuzz}")
timeout=${FUZZ_TIMEOUT:-10}
rss_mb=${FUZZ_RSS_MB:-2048}
max_len=${FUZZ_MAX_LEN:-65536}
# An input may make the library hold at most 64 times its size plus 64 MiB
# (an import refuses more with the out-of-memory error): no single request of
# an input as long as the longest may be larger.
malloc_mb=${FUZZ_MALLOC_MB:-$(( ((64 * max_len) >> 20) + 64 ))}
targets=(fbxbinary_fuzz fbxascii_fuzz fbximport_fuzz iffcache_fuzz chunkedcache_fuzz cachedescription_fuzz tga_fuzz)

# The seed folders of each target.
seeds_of() {
  case $1 in
    fbxbinary_fuzz) echo fbx ;;
    fbxascii_fuzz) echo fbx ;;
    fbximport_fuzz) echo fbx ;;
    iffcache_fuzz) echo cache ;;
    chunkedcache_fuzz) echo chunkedcache ;;
    cachedescription_fuzz) echo description ;;
    tga_fuzz) echo tga ;;
    *) echo "unknown target: $1" >&2; exit 2 ;;
  esac
}

if [ "$target" = all ]; then
  run=("${targets[@]}")
else
  seeds_of "$target" >/dev/null
  run=("$target")
fi

# Several runs may start at once (one target each): they build one after the
# other.
mkdir -p "$build"
(
  flock 9
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKORVALEN_FUZZ=ON -DKORVALEN_TESTS=OFF >/dev/null
  cmake --build "$build" --target "${run[@]}" fuzz_seeds -j "${FUZZ_JOBS:-3}"
) 9>"$build/.build-lock"

# What the readers write beside their input (extracted media) goes into a
# scratch folder of this run on a memory file system, removed at the end.
scratch=$(mktemp -d "${FUZZ_SCRATCH:-/dev/shm}/korvalen-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
for t in "${run[@]}"; do
  dir=$build/run/$t
  mkdir -p "$dir/corpus"
  echo "== $t: $seconds s (log: $dir/fuzz.log)"
  # libFuzzer answers non-zero when it found something; the other targets
  # still run.
  if ! (cd "$dir" && TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1 \
        "$build/fuzz/$t" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
        -malloc_limit_mb="$malloc_mb" -max_len="$max_len" -print_final_stats=1 \
        corpus "$build/fuzz/seeds/$(seeds_of "$t")" >fuzz.log 2>&1); then
    status=1
    echo "   found something: see $dir"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$dir/fuzz.log" | sed 's/^/   /' || true
done
exit $status
