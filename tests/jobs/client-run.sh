#!/bin/bash
# "Run Case" in the real ParaView client, then the client quits (the playback
# ends with --exit), on a virtual display of its own that outlives it.
#
#   client-run.sh PLUGIN_DIR STARTUP.py EVENTS.xml quit|refused
#
# quit:    the run starts and the monitor follows it; the client is gone
#          within 5 s of the quit, the run goes on appending to its log and
#          the monitor window stays open.
# refused: the engine refuses the run; the events check the box that says so;
#          no run log appears and the only monitor, opened by "View
#          Optimization Data", has the launch flag 0.
set -u
plugin_dir=$1
startup=$2
events=$3
mode=$4
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work=$(mktemp -d)
display_pid=
client_pid=
cleanup() {
  # The run and the monitor outlive the client by design: end them here, by
  # the process ids they left.
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  for pid in $(cat "$work/containers" 2>/dev/null); do kill -TERM -- "-$pid" 2>/dev/null; done
  for pid in $(cat "$work/monitor-pids" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  wait 2>/dev/null
  sleep 1
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/client.log" ] && tail -40 "$work/client.log"; exit 1; }

# A case with the fixture mesh: no mesh job is needed before the run.
case_folder="$work/quit_case"
mkdir -p "$case_folder/profiles" "$case_folder/constant/polyMesh" "$work/home" "$work/bin"
cp "$here/../fixtures/profiles/naca0012_upper.dat" "$here/../fixtures/profiles/naca0012_lower.dat" \
  "$case_folder/profiles/"
cp "$here/../run/fixtures/polyMesh/"* "$case_folder/constant/polyMesh/"

# The host's python: Debian's python3 (the monitor's window needs tkinter),
# keeping the process id of each monitor.
cat > "$work/bin/python" <<SCRIPT
#!/bin/sh
echo \$\$ >> "$work/monitor-pids"
exec /usr/bin/python3 "\$@"
SCRIPT
chmod +x "$work/bin/python"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" MPLCONFIGDIR="$work/home/mpl"
export PV_PLUGIN_PATH="$plugin_dir"
export PATH="$work/bin:$here/../standin/bin:/usr/bin:/bin"
if [ "$mode" = refused ]; then
  # An engine that refuses the run (and only the run) the way a real one does.
  mkdir -p "$work/refusing"
  cat > "$work/refusing/docker" <<SCRIPT
#!/bin/sh
case "\$*" in
  *runScript.py*) echo "docker: Error response from daemon: no space left on device." >&2; exit 125;;
esac
exec "$here/../standin/bin/docker" "\$@"
SCRIPT
  chmod +x "$work/refusing/docker"
  export PATH="$work/bin:$work/refusing:$here/../standin/bin:/usr/bin:/bin"
fi
export PELLUNOR_DOCKER_CONTAINERS="$work/containers"
# A run of some minutes: every output line of the stand-in framework takes a while.
export PELLUNOR_STANDIN_DELAY=0.3
unset PELLUNOR_DOCKER_VERSION_LINE PELLUNOR_DOCKER_RECORD
sed "s|@CASE_FOLDER@|$case_folder|g" "$events" > "$work/events.xml"

display=:$((200 + ($$ + 250) % 500))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
sleep 1
export DISPLAY=$display
(cd "$work" && exec paraview --dr --plugins=pvPellunor --script="$startup" \
  --test-script="$work/events.xml" --exit) >"$work/client.log" 2>&1 &
client_pid=$!

for _ in $(seq 300); do
  grep -q "is finished\. Success" "$work/client.log" && break
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 0.2
done
grep -Eq 'is finished\. Success = +true' "$work/client.log" || fail "the playback did not succeed"
finished=$(date +%s.%N)

# --exit quits once the playback has ended: with the run and the monitor going.
gone=
for _ in $(seq 100); do
  if ! kill -0 "$client_pid" 2>/dev/null; then gone=$(date +%s.%N); break; fi
  sleep 0.1
done
[ -n "$gone" ] || fail "the client is still there 10 s after the playback ended"
took=$(echo "$gone - $finished" | bc)
echo "the client ended $took s after the playback"
(( $(echo "$took < 5" | bc) )) || fail "the client took $took s to quit"
wait "$client_pid"
client_pid=

log="$case_folder/logOpt.txt"
monitor=$(tail -1 "$work/monitor-pids" 2>/dev/null)
[ -n "$monitor" ] && kill -0 "$monitor" 2>/dev/null || fail "the monitor window did not outlive the client"
if [ "$mode" = refused ]; then
  [ -e "$log" ] && fail "a refused run wrote a log"
  [ "$(wc -l < "$work/monitor-pids")" -eq 1 ] || fail "more than one monitor was started"
  mapfile -d '' -t words < "/proc/$monitor/cmdline"
  [ "${words[3]}" = 0 ] || fail "the monitor waits for a run: flag ${words[3]}"
  echo "the refused run was reported; the monitor waits for no run"
  exit 0
fi
[ -f "$log" ] || fail "the run wrote no log"
before=$(stat -c %s "$log")
sleep 4
after=$(stat -c %s "$log")
echo "the run's log: $before bytes at the quit, $after bytes 4 s later"
[ "$after" -gt "$before" ] || fail "the run's log no longer grows"
grep -q "Solution:" "$log" && fail "the run ended already: it is too short to tell"
echo "quit is prompt; the run and the monitor go on"
exit 0
