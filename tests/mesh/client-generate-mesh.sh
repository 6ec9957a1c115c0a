#!/bin/bash
# "Generate Mesh" in the real ParaView client, with the stand-in engine first
# on PATH, on the NACA 0012 profiles in the case's profiles/ folder; then
# OpenFOAM's checkMesh must accept the mesh with the case's four patches.
#
#   client-generate-mesh.sh PLUGIN_DIR STARTUP.py EVENTS.xml
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events -- "$@"

open_scratch "$plugin_dir"
make_case wing_case
use_standins
fill_events "$events"
start_display
client_session "$startup"

status=0
for file in genAirfoilMesh.py preProcessing.sh logMeshGeneration.txt surfaceMesh.xyz \
  volumeMesh.xyz constant/polyMesh/boundary 0/U; do
  if [ ! -e "$case_folder/$file" ]; then
    echo "$file is missing"
    status=1
  fi
done
grep -q "^nPoints Total: 129$" "$case_folder/logMeshGeneration.txt" ||
  { echo "the mesh log lacks the point counts"; status=1; }

check=$(cd "$case_folder" && WM_PROJECT_DIR=/usr/share/openfoam WM_PROJECT=OpenFOAM checkMesh 2>&1)
if ! grep -q "^Mesh OK\.$" <<<"$check"; then
  echo "$check"
  echo "checkMesh does not accept the mesh"
  status=1
fi
patches=$(sed -n '/^(/,/^)/p' "$case_folder/constant/polyMesh/boundary" |
  grep -E '^    [A-Za-z0-9_]+$' | tr -d ' ' | tr '\n' ' ')
if [ "$patches" != "symmetry1 symmetry2 wing inout " ]; then
  echo "patches: $patches"
  status=1
fi
exit $status
