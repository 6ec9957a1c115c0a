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
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir screenshot? -- "$@"

open_scratch "$plugin_dir"
make_case naca0012_case
# The host's python runs the monitor under a harness that reports its window.
host_python --harness "$here/monitor-harness.py"
use_standins
export PELLUNOR_STANDIN_IMPORT_SECONDS=1
export PELLUNOR_MONITOR_STATE="$work/monitor.json"
fill_events "$here/client-dying-run.xml"
start_display
play_events "$tests_dir/host/apply-filter.py"
wait_playback
expect_playback_success

state() { /usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))$1)" "$work/monitor.json"; }
monitor_ended_live() { [ -f "$work/monitor.json" ] && [ "$(state "['live']")" = "False" ]; }
wait_for 60 monitor_ended_live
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
[ "$(state "['messageInView']")" = "True" ] || fail "the window does not show all of its message"
[ "$(state "['messageOverFigure']")" = "False" ] || fail "the message lies over the plots"
# The titles the panel gave, not ones rebuilt from a log without options.
[[ "$(state "['title']")" == "CL Solution"* ]] || fail "the window's title is not the panel's: $(state "['title']")"
screenshot "$screenshot"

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
monitor_gone() { ! alive "$monitor_pid"; }
wait_for 10 monitor_gone || fail "the monitor did not end with its window"
echo "dying run shown and closed"
