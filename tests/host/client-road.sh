#!/bin/bash
# The road of a typical case in the real ParaView client, on a virtual display,
# with the stand-in engine and image: choose the folder and the profiles,
# "Generate Mesh", Mach and Reynolds numbers (geometry scaling), "Write Run
# Script", "Run Case". The monitor window opens on the run log, follows the run
# to its end marker and stays open in browsing mode. Along the road the
# client's Python shell checks the case's sources in the pipeline
# (pipeline_checks.py): the outline, the mesh, the mesh scaled, the design box
# and, after "View Optimization Data", the solutions as time steps.
#
#   client-road.sh PLUGIN_DIR EVENTS.xml [STOP_MARK CASE_FILE SCREENSHOT.png]
#
# With STOP_MARK the playback ends at the comment <!-- stop: STOP_MARK --> of
# the events, where a box stays open; once CASE_FILE exists in the case folder
# (the box shows shortly after), the screen is saved to SCREENSHOT.png and the
# client is closed. This makes the README's pictures; the road is not checked.
#
# With PELLUNOR_ROAD_SHOTS set (a folder), the screen is saved there as each
# stage of the pipeline has been checked (road-STAGE.png) and at the end of
# the road (road-monitor.png).
set -u
plugin_dir=$1
events=$2
stop_mark=${3:-}
stop_file=${4:-}
screenshot=${5:-}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work=$(mktemp -d)
display_pid=
client_pid=
cleanup() {
  if [ -n "$client_pid" ]; then
    kill "$client_pid" 2>/dev/null
    # A client in its crash handler does not end on TERM.
    for _ in 1 2 3 4 5; do
      kill -0 "$client_pid" 2>/dev/null || break
      sleep 1
    done
    kill -KILL "$client_pid" 2>/dev/null
  fi
  pkill -f "$work/" 2>/dev/null
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/client.log" ] && tail -40 "$work/client.log"; exit 1; }

# OpenFOAM takes no blanks in a case path (the image mounts every case at
# /home/korvexuser/mount, the stand-in runs the job in the folder itself).
case_folder="$work/naca0012_case"
mkdir -p "$case_folder/profiles" "$work/home" "$work/bin" "$work/checks"
cp "$here/../fixtures/profiles/naca0012_upper.dat" "$here/../fixtures/profiles/naca0012_lower.dat" \
  "$case_folder/profiles/"

# The host's python records the words of the first monitor, the one "Run
# Case" opens (a later "View Optimization Data" may start another once that
# one has gone, with what is known by then), and a line for every monitor;
# then it is Debian's python3 (the monitor needs numpy, matplotlib, tkinter).
cat > "$work/bin/python" <<SCRIPT
#!/bin/sh
[ -e "$work/monitor-words.txt" ] || printf '%s\n' "\$@" > "$work/monitor-words.txt"
echo "\$3" >> "$work/monitor-launches.txt"
exec /usr/bin/python3 "\$@"
SCRIPT
chmod +x "$work/bin/python"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" MPLCONFIGDIR="$work/home/mpl"
export PV_PLUGIN_PATH="$plugin_dir"
# The stand-in run, like a real one, takes seconds before its first line (the
# framework's import): the monitor that Run Case opens then meets a run still
# going, which a stand-in run of a moment could have ended already.
export PELLUNOR_STANDIN_IMPORT_SECONDS=2
export PATH="$work/bin:$here/../standin/bin:/usr/bin:/bin"
unset PELLUNOR_DOCKER_VERSION_LINE
export PELLUNOR_CASE_FOLDER="$case_folder" PELLUNOR_PIPELINE_CHECKS="$work/checks/pipeline.txt"

if [ -n "$stop_mark" ]; then
  sed -n "0,/<!-- stop: $stop_mark -->/p" "$events" |
    sed -e "s|@CASE_FOLDER@|$case_folder|g" -e "s|@HERE@|$here|g" > "$work/events.xml"
  echo "</pqevents>" >> "$work/events.xml"
else
  sed -e "s|@CASE_FOLDER@|$case_folder|g" -e "s|@HERE@|$here|g" "$events" > "$work/events.xml"
fi

display=:$((200 + $$ % 500))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
sleep 1
export DISPLAY=$display
# glibc's checking allocator marks the end of every allocation and checks the
# mark when it is freed: a write past an allocation stops the client at the
# step that made it, instead of corrupting the heap for a later step to trip
# over only now and then.
(cd "$work" && LD_PRELOAD=libc_malloc_debug.so.0 GLIBC_TUNABLES=glibc.malloc.check=3 \
  exec paraview --dr --plugins=pvPellunor --script="$here/apply-filter.py" \
  --test-script="$work/events.xml") >"$work/client.log" 2>&1 &
client_pid=$!

if [ -n "${PELLUNOR_ROAD_SHOTS:-}" ] && [ -z "$stop_mark" ]; then
  mkdir -p "$PELLUNOR_ROAD_SHOTS"
  # Each check leaves a file named after its stage once it has looked.
  (
    for stage in outline mesh scaled box solutions; do
      until [ -e "$work/checks/$stage" ]; do
        kill -0 "$client_pid" 2>/dev/null || exit 0
        sleep 0.2
      done
      import -window root "$PELLUNOR_ROAD_SHOTS/road-$stage.png"
    done
  ) &
fi

if [ -n "$stop_mark" ]; then
  for _ in $(seq 300); do
    [ -e "$case_folder/$stop_file" ] && break
    sleep 1
  done
  sleep 5
  import -window root "$screenshot"
  echo "saved $screenshot"
  exit 0
fi

# The playback ends with the client still open (no --exit): the monitor the
# run started lives on this display.
for _ in $(seq 300); do
  grep -q "is finished\. Success" "$work/client.log" && break
  # A client that caught a signal hangs in its crash handler.
  grep -q "caught a signal" "$work/client.log" && break
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 1
done
grep -Eq 'is finished\. Success = +true' "$work/client.log" || fail "the playback did not succeed"

cat "$work/checks/pipeline.txt" 2>/dev/null
failed=$(grep "^FAIL" "$work/checks/pipeline.txt" 2>/dev/null) && fail "pipeline: $failed"
for stage in outline_undone outline outline_changed mesh scaled box solutions; do
  grep -q "^ok $stage:" "$work/checks/pipeline.txt" 2>/dev/null ||
    fail "pipeline, $stage: $(grep "^FAIL $stage:" "$work/checks/pipeline.txt" 2>/dev/null || echo "not checked")"
done

log="$case_folder/logOpt.txt"
for _ in $(seq 300); do
  grep -q "Solution:" "$log" 2>/dev/null && break
  sleep 1
done
grep -q "Solution:" "$log" 2>/dev/null || fail "the run did not reach its end marker"
sleep 5 # the monitor's next frame sees the end marker and switches to browsing

[ -f "$work/monitor-words.txt" ] || fail "no monitor was started"
mapfile -t words < "$work/monitor-words.txt"
echo "monitors started, by their flags: $(tr '\n' ' ' < "$work/monitor-launches.txt")"
[ "${words[0]}" = "$case_folder/pvGUI.py" ] || fail "monitor program: ${words[0]}"
[ "${words[1]}" = "$log" ] || fail "monitor log: ${words[1]}"
[ "${words[2]}" = "1" ] || fail "monitor flag: ${words[2]}"
[ "${words[3]}" = "CL Solution" ] || fail "first title: ${words[3]}"
pgrep -f "$case_folder/pvGUI.py" >/dev/null || fail "the monitor window is no longer open"
if [ -n "${PELLUNOR_ROAD_SCREENSHOT:-}" ]; then
  import -window root "$PELLUNOR_ROAD_SCREENSHOT"
fi
if [ -n "${PELLUNOR_ROAD_SHOTS:-}" ]; then
  import -window root "$PELLUNOR_ROAD_SHOTS/road-monitor.png"
fi

count=$(/usr/bin/python3 "$case_folder/pvGUI.py" "$log" t)
echo "monitor text mode: $count"
[[ "$count" =~ ^[1-9][0-9]*\ flow\ iterations$ ]] || fail "text mode: $count"
grep -q "Completed! alpha" "$log" || fail "the log holds no CL search"
grep -q "Optimization Problem -- opt" "$log" || fail "the log holds no optimization"
[ -f "$case_folder/FFD/wingFFD.xyz" ] || fail "no FFD box"
echo "road complete"
exit 0
