#!/bin/bash
# Takes a screenshot of the ParaView client with the plug-in, for the README:
# starts the client on a virtual display, runs STARTUP.py in it, waits, and
# saves the whole screen.
#
#   client-screenshot.sh STARTUP.py OUTPUT.png [SECONDS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELLUNOR_BUILD_DIR:-$source_dir/build}
startup=$(realpath "$1")
output=$(realpath -m "$2")
wait_seconds=${3:-12}

plugin=$(find "$build_dir/lib" -name pvPellunor.so -print -quit)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_RUNTIME_DIR="$work"
export PV_PLUGIN_PATH=$(dirname "$plugin")
export PATH="/usr/bin:$PATH"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
DISPLAY=$display paraview --dr --plugins=pvPellunor --script="$startup" >"$work/client.log" 2>&1 &
client=$!
sleep "$wait_seconds"
# Without a window manager the client opens small: enlarge it (xdotool, where
# installed). The Properties dock keeps its default width: the panel is shown
# as a user first sees it.
if command -v xdotool >/dev/null; then
  window=$(DISPLAY=$display xdotool search --onlyvisible --name "ParaView" | head -n 1 || true)
  if [ -n "$window" ]; then
    DISPLAY=$display xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1000
    sleep 2
    # and give the Properties tab most of the dock's height
    DISPLAY=$display xdotool mousemove 300 "${PELLUNOR_BROWSER_EDGE:-435}" sleep 0.3 mousedown 1 \
      sleep 0.3 mousemove 300 300 sleep 0.3 mousemove 300 240 sleep 0.3 mousemove 300 230 \
      sleep 0.3 mouseup 1
    sleep 2
  fi
fi
DISPLAY=$display import -window root "$output"
# Keep the client's window (at the top left corner: no window manager moves it).
size=$(DISPLAY=$display xwininfo -root -children |
  sed -n 's/.*"ParaView [0-9.]*": ("paraview" "ParaView")  \([0-9]*x[0-9]*\)+0+0.*/\1/p' | head -n 1)
if [ -n "$size" ]; then
  convert "$output" -crop "$size+0+0" +repage "$output"
fi
kill $client 2>/dev/null || true
wait $client 2>/dev/null || true
echo "saved $output"
