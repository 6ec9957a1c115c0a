#!/bin/bash
# Runs the Debian ParaView client on a virtual display with the built plug-in,
# runs a start-up script in it and plays back one recorded test. Passes when
# the client reports the playback successful.
#
#   run-client.sh PLUGIN_DIR STARTUP.py EVENTS.xml
set -u
plugin_dir=$1
startup=$2
events=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work"            # the client writes its settings below HOME
export XDG_RUNTIME_DIR="$work"
export PV_PLUGIN_PATH="$plugin_dir"

args=(--dr --plugins=pvPellunor --script="$startup" --test-script="$events" --exit)

timeout 300 xvfb-run -a -s "-screen 0 1600x1000x24" paraview "${args[@]}" >"$work/client.log" 2>&1
status=$?
cat "$work/client.log"
if [ $status -ne 0 ]; then
  echo "client ended with status $status"
  exit 1
fi
grep -Eq 'is finished\. Success = +true' "$work/client.log" || { echo "playback did not succeed"; exit 1; }
exit 0
