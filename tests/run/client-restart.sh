#!/bin/bash
# A case closed and reopened in the real ParaView client, on a virtual
# display, with the stand-in engine and image: the first session meshes,
# scales the geometry and writes the run script; the second chooses the same
# folder, finds the form as it was, and writes the same run script and box.
#
#   client-restart.sh PLUGIN_DIR STARTUP.py FIRST.xml SECOND.xml
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup first second -- "$@"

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

# The second session starts in a home of its own: only the case folder
# carries the case over.
fill_events "$second"
client_session "$startup"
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
