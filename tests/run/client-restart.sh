#!/bin/bash
# A case closed and reopened in the real ParaView client, on a virtual
# display, with the stand-in engine and image: the first session meshes,
# scales the geometry and writes the run script; the second chooses the same
# folder, finds the form as it was, and writes the same run script and box.
#
#   client-restart.sh RUN_CLIENT PLUGIN_DIR STARTUP.py FIRST.xml SECOND.xml
set -u
run_client=$1
plugin_dir=$2
startup=$3
first=$4
second=$5
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# OpenFOAM takes no blanks in a case path.
case_folder="$work/naca0012_case"
mkdir -p "$case_folder/profiles"
cp "$here/../fixtures/profiles/naca0012_upper.dat" "$here/../fixtures/profiles/naca0012_lower.dat" \
  "$case_folder/profiles/"
unset PELLUNOR_DOCKER_VERSION_LINE
export PATH="$here/../standin/bin:/usr/bin:/bin"

session() {
  sed "s|@CASE_FOLDER@|$case_folder|g" "$1" > "$work/events.xml"
  (cd "$work" && bash "$run_client" "$plugin_dir" "$startup" "$work/events.xml") || exit 1
}

session "$first"
for file in runScript.py FFD/wingFFD.xyz caseSettings.json; do
  [ -f "$case_folder/$file" ] || { echo "the first session left no $file"; exit 1; }
done
cp "$case_folder/runScript.py" "$work/runScript-first.py"
cp "$case_folder/FFD/wingFFD.xyz" "$work/wingFFD-first.xyz"

session "$second"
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
