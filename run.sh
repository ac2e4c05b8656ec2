#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it in data/.
# With no display it runs the game under Xvfb, saves build/screenshot.png after a
# few seconds, sends Esc and reports the game's exit code.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
source tools/deps.sh
korvalen_ensure_packages

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target korvalen
game=$root/build/release/src/korvalen

if [ -n "${DISPLAY:-}" ]; then
  cd data && exec "$game" "$@"
fi

display=:$(( 90 + RANDOM % 400 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd data && exec "$game" "$@") &
pid=$!
sleep "${KORVALEN_SCREENSHOT_DELAY:-5}"
import -window root "$root/build/screenshot.png"
echo "Screenshot: build/screenshot.png"
if window=$(xdotool search --name '^Korvalen$' | head -n 1) && [ -n "$window" ]; then
  xdotool windowfocus --sync "$window" key --window "$window" Escape || kill "$pid"
else
  kill "$pid"
fi
status=0
wait "$pid" || status=$?
echo "Korvalen exited with code $status"
exit "$status"
