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
DISPLAY=$display import -window root "$output"
kill $client 2>/dev/null || true
wait $client 2>/dev/null || true
echo "saved $output"
