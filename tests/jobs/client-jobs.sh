#!/bin/bash
# Failing and cancelled jobs in the real ParaView client, with the stand-in
# engine, whose transformPoints always fails.
#
#   client-jobs.sh RUN_CLIENT PLUGIN_DIR STARTUP.py EVENTS.xml mesh|scaling
#
# mesh:    a broken profile gives the failure box, and Cancel in the progress
#          dialog stops a running mesh job, its "container" included; no mesh
#          is left either time.
# scaling: the events check the failure box of the geometry scaling and that
#          the chord has not changed; the mesh is as it was.
set -u
run_client=$1
plugin_dir=$2
startup=$3
events=$4
mode=$5
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_folder="$work/mesh_case"
mkdir -p "$case_folder/profiles"
cp "$here/../fixtures/profiles/naca0012_upper.dat" "$here/../fixtures/profiles/naca0012_lower.dat" \
  "$case_folder/profiles/"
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

unset PELLUNOR_DOCKER_VERSION_LINE PELLUNOR_DOCKER_RECORD
export PELLUNOR_DOCKER_CONTAINERS="$work/containers"
export PATH="$here/../standin/bin:$work/slow:/usr/bin:/bin"
sed -e "s|@CASE_FOLDER@|$case_folder|g" "$events" > "$work/events.xml"
(cd "$work" && bash "$run_client" "$plugin_dir" "$startup" "$work/events.xml") || exit 1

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
  if kill -0 "$pid" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; then
    echo "the container $pid still runs"
    status=1
  fi
done
exit $status
