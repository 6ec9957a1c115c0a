#!/bin/bash
# A run that dies at once, in the real ParaView client on a virtual display,
# with the stand-in engine, image and framework: the case folder and the
# profiles, "Generate Mesh", a custom option the framework does not know,
# "Write Run Script", "Run Case". The framework stand-in takes a second to
# import, then stops on the option with a traceback. The monitor window that
# "Run Case" opens must show that traceback and end its live mode; closing
# the window ends the monitor.
#
#   client-dying-run.sh PLUGIN_DIR [SCREENSHOT.png]
set -u
plugin_dir=$1
screenshot=${2:-}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work=$(mktemp -d /tmp/monitor-client-XXXXXX)
display_pid=
client_pid=
monitor_pid=
cleanup() {
  [ -n "$monitor_pid" ] && kill "$monitor_pid" 2>/dev/null
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/client.log" ] && tail -40 "$work/client.log"; exit 1; }

case_folder="$work/naca0012_case"
mkdir -p "$case_folder/profiles" "$work/home" "$work/bin"
cp "$here/../fixtures/profiles/naca0012_upper.dat" "$here/../fixtures/profiles/naca0012_lower.dat" \
  "$case_folder/profiles/"
# The host's python runs the monitor under a harness that reports its window.
printf '#!/bin/sh\nexec /usr/bin/python3 %s "$@"\n' "$here/monitor-harness.py" > "$work/bin/python"
chmod +x "$work/bin/python"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" MPLCONFIGDIR="$work/home/mpl"
export PV_PLUGIN_PATH="$plugin_dir"
export PATH="$work/bin:$here/../standin/bin:/usr/bin:/bin"
export PELLUNOR_STANDIN_IMPORT_SECONDS=1
export PELLUNOR_MONITOR_STATE="$work/monitor.json"
unset PELLUNOR_DOCKER_VERSION_LINE
sed "s|@CASE_FOLDER@|$case_folder|g" "$here/client-dying-run.xml" > "$work/events.xml"

display=:$((200 + $$ % 500))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
sleep 1
export DISPLAY=$display
(cd "$work" && exec paraview --dr --plugins=pvPellunor --script="$here/../host/apply-filter.py" \
  --test-script="$work/events.xml") >"$work/client.log" 2>&1 &
client_pid=$!

for _ in $(seq 300); do
  grep -q "is finished\. Success" "$work/client.log" && break
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 1
done
grep -Eq 'is finished\. Success = +true' "$work/client.log" || fail "the playback did not succeed"

state() { /usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))$1)" "$work/monitor.json"; }
for _ in $(seq 120); do
  [ -f "$work/monitor.json" ] && [ "$(state "['live']")" = "False" ] && break
  sleep 0.5
done
[ -f "$work/monitor.json" ] || fail "no monitor window was opened"
monitor_pid=$(state "['pid']")
log="$case_folder/logOpt.txt"
grep -q "StandinError: not valid Korvex options: bogusOption" "$log" || fail "the run did not die on the option"
[ "$(state "['live']")" = "False" ] || fail "the monitor still follows the dead run"
[ "$(state "['words'][2]")" = "1" ] || fail "the monitor was not started for a launched run"
message=$(state "['message']")
echo "monitor window after $(state "['mapped']") s; it shows:"
echo "$message"
[[ "$message" == "The run ended without a solution."* ]] || fail "the window does not say the run ended"
[[ "$message" == *"Traceback (most recent call last):"* ]] || fail "the window shows no traceback"
[[ "$message" == *"StandinError: not valid Korvex options: bogusOption"* ]] || fail "the window lacks the error"
[ -n "$screenshot" ] && import -window root "$screenshot"

# Closing the window as the window manager does ends the monitor.
/usr/bin/python3 - <<PYTHON || fail "could not close the monitor window"
import sys
sys.path.insert(0, "$here")
from monitorsupport import closeWindow, monitorWindows
windows = monitorWindows()
assert windows, "no window titled pvPellunor"
for window in windows:
    closeWindow(window)
PYTHON
for _ in $(seq 40); do
  kill -0 "$monitor_pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$monitor_pid" 2>/dev/null && fail "the monitor did not end with its window"
monitor_pid=
echo "dying run shown and closed"
exit 0
