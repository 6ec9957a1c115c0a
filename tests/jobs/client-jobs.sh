#!/bin/bash
# Failing and cancelled jobs in the real ParaView client, with the stand-in
# engine, whose transformPoints always fails.
#
#   client-jobs.sh PLUGIN_DIR STARTUP.py EVENTS.xml mesh|scaling [PROBE.so SHOTS]
#
# mesh:    a broken profile gives the failure box, whose details (the mesh
#          log) open a page tall, and Cancel in the progress dialog stops a
#          running mesh job, its "container" included; no mesh is left either
#          time. The progress dialog names the step of the job that runs,
#          with the log's last line below it. With the layout probe
#          (pqLayoutProbe.cxx) preloaded into the client, which notes what
#          the dialogs showed, screenshots of them are saved in SHOTS.
# scaling: the events check the failure box of the geometry scaling and that
#          the chord has not changed; the mesh is as it was.
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events mode probe? shots? -- "$@"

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
if [ -n "$probe" ]; then
  client_preload=$probe
  export PELLUNOR_PROBE_RECORD="$work/record"
  mkdir -p "$PELLUNOR_PROBE_RECORD"
fi
client_session "$startup"
if [ -n "$shots" ] && [ -d "$work/record" ]; then
  mkdir -p "$shots"
  cp "$work/record/"* "$shots/" 2>/dev/null
fi

status=0
if [ "$mode" = scaling ]; then
  [ -e "$case_folder/constant/polyMesh/boundary" ] || { echo "the mesh is gone"; status=1; }
  [ -e "$case_folder/scaleHist.txt" ] && { echo "scaleHist.txt was left"; status=1; }
  exit $status
fi
[ -e "$case_folder/constant/polyMesh" ] && { echo "a mesh was left"; status=1; }
if [ -n "$probe" ]; then
  # The details area shows a page of the log at once.
  details=$(head -1 "$work/record/details.txt" 2>/dev/null)
  echo "the failure box's details: ${details:-not seen}"
  [ "${details%% *}" -ge 20 ] 2>/dev/null || { echo "the details area is too small to read a log"; status=1; }
  # They hold the mesh log, which ends at the step that failed: no utility
  # after it added errors about a grid it never got.
  grep -q "Cannot use the profile ./profiles/broken.dat" "$work/record/details-1.txt" ||
    { echo "the details do not hold the mesh program's complaint"; status=1; }
  grep -q -e "Mesh step [2-5]" -e FOAM "$work/record/details-1.txt" &&
    { echo "the mesh job went on after the failed step"; status=1; }
  # Each text of the progress dialog: what runs, the step by its number and
  # name, the log's last line below when the step has written one. Steps come
  # in order within a job; a quick one may come and go between two looks.
  names=("" "surface mesh" "volume mesh" "conversion" "patches" "renumbering")
  last=0
  steps=0
  seen=()
  while IFS= read -r text; do
    # An empty line: the dialog closed; the next job starts again.
    [ -z "$text" ] && { last=0; continue; }
    [[ "$text" == "Generating the mesh in the container | "* ]] ||
      { echo "the progress dialog says: $text"; status=1; continue; }
    [[ "$text" =~ \|\ Mesh\ step\ ([1-5])\ of\ 5:\ ([a-z ]+)\ \([^\)]*\)(\ \|\ .+)?$ ]] || continue
    number=${BASH_REMATCH[1]}
    [ "${BASH_REMATCH[2]}" = "${names[$number]}" ] ||
      { echo "step $number is called ${BASH_REMATCH[2]}"; status=1; }
    if [ "$number" -ne "$last" ]; then
      [ "$number" -gt "$last" ] || { echo "step $number shown after step $last"; status=1; }
      [ "$number" -lt "$last" ] || { steps=$((steps + 1)); seen+=("$number"); }
      last=$number
    fi
  done < "$work/record/progress.txt"
  echo "the progress dialog named $steps steps in order: ${seen[*]}"
  [ "$steps" -ge 1 ] || { echo "the progress dialog named no step"; status=1; }
fi
count=$(wc -l < "$work/containers")
[ "$count" -eq 2 ] || { echo "$count mesh jobs reached the engine, not 2"; status=1; }
for pid in $(cat "$work/containers"); do
  if alive "$pid"; then
    echo "the container $pid still runs"
    status=1
  fi
done
exit $status
