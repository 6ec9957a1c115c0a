#!/bin/bash
# "Run Case" in the real ParaView client, then the client quits, on a
# virtual display of its own that outlives it.
#
#   client-run.sh PLUGIN_DIR STARTUP.py EVENTS.xml quit|refused [SCREENSHOT]
#
# quit:    the run starts and the monitor follows it; File > Exit warns that
#          the run and the monitor go on (the screen is saved to SCREENSHOT
#          while the box is up); once it is answered the client is gone
#          within 5 s, the run goes on appending to its log and the monitor
#          window stays open.
# refused: the engine refuses the run; the events check the box that says so;
#          no run log appears and the only monitor, opened by "View
#          Optimization Data", has the launch flag 0.
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events mode shot? -- "$@"

open_scratch "$plugin_dir"
# A case with the fixture mesh: no mesh job is needed before the run.
make_case quit_case
mkdir -p "$case_folder/constant/polyMesh"
cp "$tests_dir/run/fixtures/polyMesh/"* "$case_folder/constant/polyMesh/"
# The monitor's window needs Debian's python3; each monitor's process id is
# noted in host-python-pids.
host_python --run

engines=()
if [ "$mode" = refused ]; then
  # An engine that refuses the run (and only the run) the way a real one does.
  mkdir -p "$work/refusing"
  cat > "$work/refusing/docker" <<SCRIPT
#!/bin/sh
case "\$*" in
  *runScript.py*) echo "docker: Error response from daemon: no space left on device." >&2; exit 125;;
esac
exec "$tests_dir/standin/bin/docker" "\$@"
SCRIPT
  chmod +x "$work/refusing/docker"
  engines=("$work/refusing")
fi
use_standins "${engines[@]}"

# The warning box at File > Exit: once the monitor's window is there, the one
# box of the client (a "ParaView" window away from the menu bar, where the
# File menu drops down, and smaller than the main window).
client_boxes() {
  DISPLAY=$DISPLAY xwininfo -root -children 2>/dev/null |
    grep -E '^ +0x[0-9a-f]+ "ParaView": \("paraview" "ParaView"\)  [0-9]+x[0-9]+\+[0-9]+\+[0-9]+' |
    grep -Ev '\+[0-9]+\+(0|[0-9]|[0-9][0-9])  ' | grep -Ev '  1x1\+'
}
monitor_window() { DISPLAY=$DISPLAY xwininfo -root -children 2>/dev/null | grep -q '"pvPellunor": ("tk"'; }
warning_shown() { monitor_window && [ -n "$(client_boxes)" ]; }
warning_gone() { ! warning_shown; }
# A run of some minutes: every output line of the stand-in framework takes a while.
export PELLUNOR_STANDIN_DELAY=0.3
fill_events "$events"
start_display
if [ "$mode" = refused ]; then
  play_events "$startup" --exit
  wait_playback
  expect_playback_success
  finished=$(date +%s.%N)
  # --exit quits once the playback has ended.
  wait_for 10 client_gone || fail "the client is still there 10 s after the playback ended"
else
  # The playback closes the client itself (File > Exit) and answers the box
  # that warns of the run going on; the box is up for 4 s.
  play_events "$startup"
  wait_for 300 warning_shown || client_gone || fail "no box came up at File > Exit"
  client_gone && fail "the client ended without a word about the run: $(tail -5 "$work/client.log")"
  sleep 1
  screenshot "$shot"
  wait_for 60 warning_gone || fail "the warning box was not answered"
  finished=$(date +%s.%N)
  wait_for 10 client_gone || fail "the client is still there 10 s after the warning was answered"
  grep -q "is finished\. Success = false" "$work/client.log" && fail "the playback failed: $(grep -i -e fail -e error "$work/client.log" | head -5)"
fi
gone=$(date +%s.%N)
took=$(echo "$gone - $finished" | bc)
echo "the client ended $took s after the playback"
(( $(echo "$took < 5" | bc) )) || fail "the client took $took s to quit"
wait_client_end || fail "the client ended with status $?"

log="$case_folder/logOpt.txt"
monitor=$(tail -1 "$work/host-python-pids" 2>/dev/null)
[ -n "$monitor" ] && alive "$monitor" || fail "the monitor window did not outlive the client"
if [ "$mode" = refused ]; then
  [ -e "$log" ] && fail "a refused run wrote a log"
  [ "$(wc -l < "$work/host-python-pids")" -eq 1 ] || fail "more than one monitor was started"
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
