#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it in data/.
# With no display it runs the game under Xvfb, walks to a view of the models,
# saves build/screenshot.png, sends Esc and reports the game's exit code.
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

# Xvfb picks a free display number and writes it to the file.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$number_file")

(cd data && exec "$game" "$@") &
pid=$!
sleep "${KORVALEN_SCREENSHOT_DELAY:-5}"
window=$(xdotool search --name '^Korvalen$' 2>/dev/null | head -n 1 || true)
if [ -n "$window" ]; then
  # Turn 30 degrees right, look up a little and back off for four seconds, so
  # the picture holds a ghost, the landmark, the gun and the character.
  xdotool windowfocus --sync "$window" mousemove_relative -- 30 -12
  sleep 0.3
  xdotool keydown s
  sleep 4
  xdotool keyup s
  sleep 0.5
  import -window "$window" "$root/build/screenshot.png"
  echo "Screenshot: build/screenshot.png"
  xdotool windowfocus --sync "$window" key Escape || kill "$pid"
else
  echo "The game window did not appear" >&2
  kill "$pid" 2>/dev/null || true
fi
status=0
wait "$pid" || status=$?
echo "Korvalen exited with code $status"
exit "$status"
