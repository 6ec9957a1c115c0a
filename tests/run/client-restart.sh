#!/bin/bash
# A case closed and reopened in the real ParaView client, on a virtual
# display, with the stand-in engine and image: the first session meshes,
# scales the geometry and writes the run script; the second chooses the same
# folder, finds the form as it was and the case in the pipeline (the outline
# at the scaled chord, the mesh, the design box's lattice, the solutions as
# time steps, the camera on the airfoil; pipeline_checks.py in the client's
# Python shell), and writes the same run script and box.
#
#   client-restart.sh PLUGIN_DIR STARTUP.py FIRST.xml SECOND.xml [SCREENSHOT_PREFIX]
#
# With SCREENSHOT_PREFIX the screen of the reopened case is saved to
# PREFIX-reopened.png, and with the outline selected to PREFIX-outline.png.
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup first second shots? -- "$@"

open_scratch "$plugin_dir"
make_case naca0012_case
use_standins
start_display

fill_events "$first"
client_session "$startup"
for file in runScript.py FFD/wingFFD.xyz caseSettings.json; do
  [ -f "$case_folder/$file" ] || fail "the first session left no $file"
done
cp "$case_folder/runScript.py" "$work/runScript-first.py"
cp "$case_folder/FFD/wingFFD.xyz" "$work/wingFFD-first.xyz"

# Two solutions, as a run leaves them (the initial fields will do).
cp -r "$case_folder/0" "$case_folder/1"
cp -r "$case_folder/0" "$case_folder/2"

# The second session starts in a home of its own: only the case folder
# carries the case over.
mkdir -p "$work/checks"
export PELLUNOR_CASE_FOLDER="$case_folder" PELLUNOR_PIPELINE_CHECKS="$work/checks/pipeline.txt"
fill_events "$second" CHECKS "$tests_dir/host/pipeline_checks.py"
fresh_home
play_events "$startup" --exit
# The screen at the stages the playback pauses at.
if wait_for 300 test -e "$work/checks/reopened"; then
  sleep 1.5
  [ -n "$shots" ] && screenshot "$shots-reopened.png"
fi
if wait_for 120 test -e "$work/checks/outline_selected"; then
  sleep 1.5
  [ -n "$shots" ] && screenshot "$shots-outline.png"
fi
wait_playback
expect_playback_success
wait_client_end || fail "the client ended with status $?"
cat "$work/checks/pipeline.txt"
grep -q "^ok reopened:" "$work/checks/pipeline.txt" ||
  fail "the reopened case: $(grep "^FAIL" "$work/checks/pipeline.txt" || echo "not checked")"
rm -r "$case_folder/1" "$case_folder/2"
status=0
cmp "$work/runScript-first.py" "$case_folder/runScript.py" ||
  { echo "the second session wrote another run script"; status=1; }
cmp "$work/wingFFD-first.xyz" "$case_folder/FFD/wingFFD.xyz" ||
  { echo "the second session wrote another FFD box"; status=1; }
/usr/bin/python3 - "$case_folder/caseSettings.json" <<'PYTHON' || status=1
import json, sys
state = json.load(open(sys.argv[1]))["state"]
if abs(state["chordLength"] / state["initialChordLength"] - 2) > 1e-6 or not state["meshGenerated"]:
    sys.exit("the settings file lost the scaled chord: %r" % state)
PYTHON
exit $status
