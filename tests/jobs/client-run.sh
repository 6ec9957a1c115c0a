#!/bin/bash
# "Run Case" in the real ParaView client, then the client quits, on a
# virtual display of its own that outlives it.
#
#   client-run.sh PLUGIN_DIR STARTUP.py EVENTS.xml quit|refused|stop [SCREENSHOT]
#
# quit:    the run starts and the monitor follows it; File > Exit warns that
#          the run and the monitor go on (the screen is saved to SCREENSHOT
#          while the box is up); once it is answered the client is gone
#          within 5 s, the run goes on appending to its log and the monitor
#          window stays open.
# stop:    "Write Run Script" closed with OK, then "Run Case" of the form
#          starts the run in a container named after the case; "View
#          Optimization Data" twice raises the one monitor, which opened
#          where it covers the least of the client and never its Properties
#          panel; "Stop Run" ends
#          the container, the form says no run is going, and the monitor
#          shows the run stopped (the screen is saved to SCREENSHOT).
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
# window_place PATTERN: "WIDTH HEIGHT X Y" of the top-level window whose line
# in the display's list matches PATTERN.
window_place() {
  DISPLAY=$DISPLAY xwininfo -root -children 2>/dev/null | grep -F "$1" | head -1 |
    sed -n 's/.*  \([0-9]*\)x\([0-9]*\)+\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\)  .*/\1 \2 \3 \4/p'
}
# The monitor opens beside the client where the screen has room for a
# readable window (960x640), or for one with its plots stacked (440 wide, on
# its wider side, as tall as the screen leaves it: 920 here), else at the
# screen's right edge at that width, which covers the least of the client:
# never its left part, where the Properties panel is.
check_monitor_place() {
  local client monitor
  read -r -a client <<< "$(window_place '"ParaView 5.11.0": ("paraview" "ParaView")')"
  read -r -a monitor <<< "$(window_place '"pvPellunor": ("tk" "Tk")')"
  echo "the client's window: ${client[*]:-none}; the monitor's: ${monitor[*]:-none} (width height x y)"
  [ ${#client[@]} -eq 4 ] && [ ${#monitor[@]} -eq 4 ] || fail "a window was not found"
  local screen_width=1600 screen_height=1000
  local right=$(( screen_width - client[2] - client[0] ))
  local strip=$(( right > client[2] ? right : client[2] ))
  (( monitor[2] >= 0 && monitor[3] >= 0 && monitor[2] + monitor[0] <= screen_width &&
    monitor[3] + monitor[1] <= screen_height )) || fail "the monitor lies off the screen"
  if (( right >= 960 )); then
    (( monitor[0] >= 960 && monitor[1] >= 640 )) || fail "the monitor is too small to read"
    (( monitor[2] >= client[2] + client[0] )) || fail "the monitor is not beside the client"
  elif (( strip >= 440 )); then
    (( monitor[0] == strip && monitor[1] >= 860 )) || fail "the monitor does not take the strip beside the client"
    (( monitor[2] >= client[2] + client[0] || monitor[2] + monitor[0] <= client[2] )) ||
      fail "the monitor is not beside the client"
  else
    (( monitor[0] >= 960 && monitor[1] >= 640 )) || fail "the monitor is too small to read"
    (( monitor[2] + monitor[0] == screen_width && monitor[0] == 960 )) ||
      fail "the monitor covers more of the client than it must"
    (( monitor[2] >= client[2] + client[0] * 2 / 5 )) || fail "the monitor covers the Properties panel"
  fi
}
warning_shown() { monitor_window && [ -n "$(client_boxes)" ]; }
warning_gone() { ! warning_shown; }
# A run of some minutes: every output line of the stand-in framework takes a while.
export PELLUNOR_STANDIN_DELAY=0.3
fill_events "$events"
start_display
if [ "$mode" = stop ]; then
  export PELLUNOR_DOCKER_RECORD="$work/docker-record"
  play_events "$startup" --exit
  # Once the run's container is gone, the monitor needs 3 s without growth
  # of the log to call the run stopped.
  wait_for 300 test -s "$work/host-python-pids" || fail "no monitor was started"
  wait_for 60 monitor_window || fail "the monitor's window did not open"
  check_monitor_place
  wait_for 300 grep -q '"stop"' "$work/docker-record" || fail "no container was stopped"
  # The engine's grace time and the monitor's 3 s; and the playback's own
  # pause after the stop, which holds the stop's dialog until it is over.
  sleep 25
  screenshot "$shot"
  wait_playback
  expect_playback_success
  wait_client_end || fail "the client ended with status $?"
  run_words=$(grep -F 'runScript.py' "$work/docker-record" | tail -1)
  [[ "$run_words" == *'"--name", "pellunor-run-quit_case-'* ]] || fail "the run's container has no name: $run_words"
  grep -q "Solution:" "$case_folder/logOpt.txt" && fail "the stopped run ran to its end"
  [ "$(wc -l < "$work/host-python-pids")" -eq 1 ] || fail "$(wc -l < "$work/host-python-pids") monitors were started"
  alive "$(head -1 "$work/host-python-pids")" || fail "the monitor window was closed"
  for pid in $(cat "$work/containers"); do
    alive "$pid" && fail "the container $pid still runs"
  done
  echo "the run started from the form and stopped; one monitor follows the case"
  exit 0
elif [ "$mode" = refused ]; then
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
