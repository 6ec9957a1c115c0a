# The steps of a test that drives Debian's ParaView client on a virtual
# display, for the client test scripts to source:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
#   arguments plugin_dir startup events -- "$@"
#   open_scratch "$plugin_dir"        # $work, a home of its own, cleanup
#   make_case naca0012_case           # $case_folder with the NACA 0012 pair
#   use_standins                      # the stand-in engine first on PATH
#   fill_events "$events"             # $work/events.xml for this case
#   start_display
#   client_session "$startup"         # one playback that must succeed
#
# Everything lives below $work. The cleanup stops only what the script
# started, by process id, and finds it by a mark in the environment that every
# process started from here inherits: the client, the display, and the run
# and the monitor, which outlive the client by design. Process ids noted in a
# file are not enough: once a process has ended, the system soon gives its
# id to another one, perhaps of another test.

set -u

# The folder of the script that sources this, and the tests' tree.
here="$(cd "$(dirname "${BASH_SOURCE[-1]}")" && pwd)"
tests_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

work=
case_folder=
display_pid=
client_pid=

# arguments NAME... [NAME?...] -- "$@"
# Gives each word of the command line to the variable of that name, in order;
# a NAME? may be left out and is then empty.
arguments() {
  local names=() name
  while [ $# -gt 0 ] && [ "$1" != -- ]; do names+=("$1"); shift; done
  shift
  for name in "${names[@]}"; do
    if [ $# -gt 0 ]; then
      printf -v "${name%\?}" '%s' "$1"
      shift
    elif [[ $name == *\? ]]; then
      printf -v "${name%\?}" '%s' ""
    else
      echo "usage: $(basename "$0") ${names[*]}" >&2
      exit 2
    fi
  done
}

fail() {
  echo "FAIL: $*"
  [ -f "$work/client.log" ] && tail -40 "$work/client.log"
  exit 1
}

# ours PID: a process started from this script: the client, the display,
# or one that carries the mark.
ours() {
  [ -n "$1" ] || return 1
  [ "$1" = "$client_pid" ] || [ "$1" = "$display_pid" ] ||
    grep -qzxF "PELLUNOR_TEST_SCRATCH=$work" "/proc/$1/environ" 2>/dev/null
}

# running PID: the process runs (a zombie whose parent has not reaped it has
# ended all the same). Safe for our own children only: their ids stay theirs
# until the script reaps them.
running() {
  kill -0 "$1" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

# alive PID: a process of ours runs with that id.
alive() {
  ours "$1" && running "$1"
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds, at most for
# SECONDS; the status is the last run's.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Every live process of ours.
our_processes() {
  local file pid
  for file in $(grep -lzxF "PELLUNOR_TEST_SCRATCH=$work" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    alive "$pid" && echo "$pid"
  done
}

none_alive() {
  local pid
  for pid; do alive "$pid" && return 1; done
  return 0
}

# stop_processes PID...: TERM, a little time to go, then KILL; only to those
# still ours, as an ended one's id may already be another's.
stop_processes() {
  local pid
  for pid; do alive "$pid" && kill -TERM "$pid" 2>/dev/null; done
  wait_for 5 none_alive "$@" && return 0
  for pid; do alive "$pid" && kill -KILL "$pid" 2>/dev/null; done
}

# Stops what is left of ours, the display last (the monitor's window is on
# it), and removes the scratch folder.
client_cleanup() {
  local others=() pid
  for pid in $client_pid $(our_processes); do
    [ "$pid" != "$display_pid" ] && others+=("$pid")
  done
  stop_processes "${others[@]}"
  [ -n "$display_pid" ] && stop_processes "$display_pid"
  wait 2>/dev/null
  rm -rf "$work"
}

# open_scratch PLUGIN_DIR: the scratch folder $work, removed at exit, with an
# empty home for the client (settings, caches, matplotlib's) and $work/bin
# for the host's programs; the client loads the plug-in from PLUGIN_DIR.
open_scratch() {
  work=$(mktemp -d "/tmp/pellunor-$(basename "$0" .sh).XXXXXX")
  trap client_cleanup EXIT
  export PELLUNOR_TEST_SCRATCH="$work"
  mkdir -p "$work/bin"
  export PV_PLUGIN_PATH="$1"
  fresh_home
}

fresh_home() {
  rm -rf "$work/home"
  mkdir -m 700 "$work/home"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/home"
  export XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  export MPLCONFIGDIR="$work/home/mpl"
}

# make_case NAME [--no-profiles]: the case folder $work/NAME as $case_folder,
# with the NACA 0012 pair of the fixtures in its profiles/ folder. OpenFOAM
# takes no blanks in a case path (the image mounts every case at
# /home/korvexuser/mount, the stand-in runs the job in the folder itself).
make_case() {
  case_folder="$work/$1"
  mkdir -p "$case_folder"
  [ "${2:-}" = --no-profiles ] && return 0
  mkdir -p "$case_folder/profiles"
  cp "$tests_dir/fixtures/profiles/naca0012_upper.dat" "$tests_dir/fixtures/profiles/naca0012_lower.dat" \
    "$case_folder/profiles/"
}

# use_standins [FOLDER...]: the host's programs of $work/bin, then FOLDER...,
# then the stand-in engine before Debian's programs; the engine as found (its
# default version line), noting in $work/containers the process id of each
# "container" it starts.
use_standins() {
  local folders=("$work/bin" "$@" "$tests_dir/standin/bin" /usr/bin /bin)
  export PATH=$(IFS=:; echo "${folders[*]}")
  export PELLUNOR_DOCKER_CONTAINERS="$work/containers"
  unset PELLUNOR_DOCKER_VERSION_LINE PELLUNOR_DOCKER_RECORD
}

# host_python [--words] [--run | --harness FILE]: the `python` the client
# starts the monitor with. --words writes the words it was given, one a line,
# to $work/monitor-words.txt; --run then is Debian's python3 (the monitor
# needs its numpy, matplotlib and tkinter), --harness python3 running FILE
# with those words. Each one that runs adds its process id to
# $work/host-python-pids. Without --run or --harness it only records: no
# window is opened.
host_python() {
  local words= program=
  while [ $# -gt 0 ]; do
    case $1 in
      --words) words=1 ;;
      --run) program=/usr/bin/python3 ;;
      --harness) program="/usr/bin/python3 $(printf %q "$2")"; shift ;;
      *) echo "host_python: unknown option $1" >&2; exit 2 ;;
    esac
    shift
  done
  {
    echo '#!/bin/bash'
    [ -n "$words" ] && printf 'printf "%%s\\n" "$@" > %q\n' "$work/monitor-words.txt"
    if [ -n "$program" ]; then
      printf 'echo $$ >> %q\n' "$work/host-python-pids"
      printf 'exec %s "$@"\n' "$program"
    fi
  } > "$work/bin/python"
  chmod +x "$work/bin/python"
}

# sed's replacement text for a literal string.
sed_literal() {
  local text=${1//\\/\\\\}
  text=${text//&/\\&}
  printf '%s' "${text//|/\\|}"
}

# fill_events EVENTS [KEY VALUE]...: $work/events.xml, the recorded events
# with the case folder for @CASE_FOLDER@ and each VALUE, literally, for @KEY@.
fill_events() {
  local source=$1 expressions=(-e '')
  shift
  [ -n "$case_folder" ] && expressions+=(-e "s|@CASE_FOLDER@|$(sed_literal "$case_folder")|g")
  while [ $# -ge 2 ]; do
    expressions+=(-e "s|@$1@|$(sed_literal "$2")|g")
    shift 2
  done
  sed "${expressions[@]}" "$source" > "$work/events.xml"
}

# display_ours NUMBER: the display's lock names our server, which answers.
display_ours() {
  [ "$(tr -d ' \n' < "/tmp/.X$1-lock" 2>/dev/null)" = "$display_pid" ] &&
    DISPLAY=":$1" xdpyinfo >/dev/null 2>&1
}
display_settled() { ! running "$display_pid" || display_ours "$1"; }

# A virtual display of its own, which may outlive the client (the monitor a
# run starts lives on it). A number that another server holds, by its lock
# file, makes Xvfb stop at once: the next number is tried.
start_display() {
  local number=$((700 + $$ % 200)) attempt
  for attempt in $(seq 20); do
    Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp >"$work/display.log" 2>&1 &
    display_pid=$!
    wait_for 30 display_settled "$number"
    if running "$display_pid" && display_ours "$number"; then
      export DISPLAY=":$number"
      return 0
    fi
    stop_processes "$display_pid"
    wait "$display_pid" 2>/dev/null
    number=$((700 + (number - 699) % 200))
  done
  cat "$work/display.log"
  fail "no virtual display"
}

# play_events STARTUP [--exit]: starts the client in $work with the plug-in,
# the start-up script and the playback of $work/events.xml; its output goes
# to $work/client.log. With --exit the client quits when the playback ends.
# With $client_preload set (a library), the client alone loads it first.
client_preload=
play_events() {
  local startup=$1
  shift
  (cd "$work" && LD_PRELOAD=${client_preload:-${LD_PRELOAD:-}} exec paraview --dr --plugins=pvPellunor \
    --script="$startup" --test-script="$work/events.xml" "$@") >"$work/client.log" 2>&1 &
  client_pid=$!
}

client_gone() { ! running "$client_pid"; }
playback_ended() { grep -q "is finished\. Success" "$work/client.log" || client_gone; }

# Waits until the playback has ended (or the client has), at most 300 s.
wait_playback() {
  wait_for 300 playback_ended && return 0
  # A playback that hangs waits for something on the screen: say what is there.
  echo "the playback has not ended; the windows on the display:"
  DISPLAY=$DISPLAY xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*"' | sort | uniq -c
  grep -v -e '^ *[0-9][0-9]* ' -e '^ *$' "$work/client.log" | grep -i -e error -e warn -e fail \
    -e playback | head -20
  return 1
}

expect_playback_success() {
  grep -Eq 'is finished\. Success = +true' "$work/client.log" || fail "the playback did not succeed"
}

# wait_client_end [SECONDS]: waits for the client to end, at most SECONDS
# (60), and returns its exit status.
wait_client_end() {
  wait_for "${1:-60}" client_gone || fail "the client did not end"
  local status=0
  wait "$client_pid" || status=$?
  client_pid=
  return $status
}

# client_session STARTUP: one session of the client, in a fresh home, that
# plays the events back, quits, and must report the playback successful and
# end with status 0.
client_session() {
  fresh_home
  play_events "$1" --exit
  wait_playback
  expect_playback_success
  local status=0
  wait_client_end || status=$?
  [ $status -eq 0 ] || fail "the client ended with status $status"
}

# screenshot [FILE]: the whole virtual display, when a FILE is given.
screenshot() {
  [ -z "${1:-}" ] && return 0
  import -window root "$1"
  echo "saved $1"
}
