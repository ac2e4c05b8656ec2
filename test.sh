#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a release
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer. Last, the
# thread tests alone (both programs) are built with ThreadSanitizer, which ASan
# excludes, and run.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
korvalen_ensure_packages

jobs=$(nproc)
with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  if ! with_display ctest --test-dir "$dir" -j "$jobs" --output-on-failure 2>&1 | tee "$dir/ctest.log"; then
    # LeakSanitizer's thread-stopping tracer now and then crashes as a test
    # program exits, after its tests passed: only a run where that happened gets
    # its failed tests run a second time.
    grep -q "LeakSanitizer has encountered a fatal error" "$dir/ctest.log" || return 1
    with_display ctest --test-dir "$dir" --rerun-failed --output-on-failure
  fi
}

run_suite build/release -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVALEN_SANITIZE=ON

# Only what the thread tests link is built, so the step takes about as long as a
# release build of the library; any report fails the run. The cold-start
# program runs on its own, so that its threads are the library's first users.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALEN_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target threads_tests threads_coldstart
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/threads_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/threads_coldstart
