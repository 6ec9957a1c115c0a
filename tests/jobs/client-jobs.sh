#!/bin/bash
# Failing and cancelled jobs in the real ParaView client, with the stand-in
# engine, whose transformPoints always fails.
#
#   client-jobs.sh PLUGIN_DIR STARTUP.py EVENTS.xml mesh|scaling
#
# mesh:    a broken profile gives the failure box, and Cancel in the progress
#          dialog stops a running mesh job, its "container" included; no mesh
#          is left either time.
# scaling: the events check the failure box of the geometry scaling and that
#          the chord has not changed; the mesh is as it was.
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events mode -- "$@"

open_scratch "$plugin_dir"
make_case mesh_case
printf 'x y\nnot a profile at all\n' > "$case_folder/profiles/broken.dat"

# Utilities that the "container" finds before Debian's: for a mesh job long
# enough to be cancelled, the last one takes a minute to start once the mesh
# program has made its grid (not on the broken profile); transformPoints fails.
mkdir -p "$work/slow"
if [ "$mode" = mesh ]; then
  cat > "$work/slow/renumberMesh" <<'SCRIPT'
#!/bin/sh
[ -e volumeMesh.xyz ] && sleep 60
exec /usr/bin/renumberMesh "$@"
SCRIPT
  chmod +x "$work/slow/renumberMesh"
fi
cat > "$work/slow/transformPoints" <<'SCRIPT'
#!/bin/sh
echo "--> FOAM FATAL ERROR: (stand-in) cannot scale this mesh" >&2
exit 1
SCRIPT
chmod +x "$work/slow/transformPoints"

use_standins "$work/slow"
fill_events "$events"
start_display
client_session "$startup"

status=0
if [ "$mode" = scaling ]; then
  [ -e "$case_folder/constant/polyMesh/boundary" ] || { echo "the mesh is gone"; status=1; }
  [ -e "$case_folder/scaleHist.txt" ] && { echo "scaleHist.txt was left"; status=1; }
  exit $status
fi
[ -e "$case_folder/constant/polyMesh" ] && { echo "a mesh was left"; status=1; }
count=$(wc -l < "$work/containers")
[ "$count" -eq 2 ] || { echo "$count mesh jobs reached the engine, not 2"; status=1; }
for pid in $(cat "$work/containers"); do
  if alive "$pid"; then
    echo "the container $pid still runs"
    status=1
  fi
done
exit $status
