#!/bin/bash
# The setup panel as a user first reads it in the real client, on a virtual
# display, in three layouts: the client's window as it opens, 1600x1000 and
# 1152x762. The probe preloaded into the client (pqLayoutProbe.cxx) reports
# what of the panel is cut or out of view in the Properties dock: nothing may
# be, neither on a new panel nor once the case is chosen. Along the way the
# messages of a Generate Mesh without folder and without profiles, and the
# case's names in the panel, are checked. A screenshot of each layout is
# saved in SHOTS.
#
# The filter is applied from the Filters menu and Apply, as a user applies it:
# Apply then shows its output in no view, so that the Properties panel has no
# Display section for it (whose colouring row is wider than the dock at the
# client's default width) and the dock shows no horizontal scroll bar. A
# fourth session starts with the user's settings, the Display properties in a
# panel of their own: the form reads whole there too. In the first session
# the probe also shoots each message box (SHOTS/panel-default-box-N.png).
#
#   client-readable.sh PLUGIN_DIR PROBE.so STARTUP.py EVENTS.xml SHOTS
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir probe startup events shots -- "$@"

open_scratch "$plugin_dir"
make_case naca0012_case
use_standins
mkdir -p "$shots"
start_display

# session NAME SIZE [--display-apart]: one client with the probe, the window
# at SIZE ("" for as it opens), the playback checked; the screen as the
# playback left it is saved to SHOTS/panel-NAME.png.
session() {
  local name=$1 size=$2 registry=--dr
  fresh_home
  rm -rf "$case_folder"
  make_case naca0012_case
  fill_events "$events"
  if [ "${3:-}" = --display-apart ]; then
    # The user's settings, which --dr would skip.
    registry=
    mkdir -p "$HOME/.config/ParaView"
    echo '{ "settings" : { "GeneralSettings" : { "PropertiesPanelMode" : 1 } } }' \
      > "$HOME/.config/ParaView/ParaView-UserSettings.json"
  fi
  local record=
  if [ "$name" = default ]; then
    record="$work/record"
    rm -rf "$record"
    mkdir -p "$record"
  fi
  (cd "$work" && PELLUNOR_PROBE_RECORD=$record PELLUNOR_CLIENT_SIZE=$size LD_PRELOAD=$probe exec paraview $registry \
    --plugins=pvPellunor --script="$startup" --test-script="$work/events.xml") \
    >"$work/client.log" 2>&1 &
  client_pid=$!
  wait_playback || fail "$name: the playback did not end"
  # The client repaints what the playback's last steps changed.
  sleep 2
  screenshot "$shots/panel-$name.png"
  if [ -n "$record" ]; then
    for shot in "$record"/box-*.png; do
      [ -e "$shot" ] && cp "$shot" "$shots/panel-$name-$(basename "$shot")"
    done
  fi
  expect_playback_success
  stop_processes "$client_pid"
  wait "$client_pid" 2>/dev/null
  client_pid=
  echo "$name: the panel reads whole"
}

session default ""
session 1600x1000 1600x1000
session 1152x762 1152x762
session display-apart "" --display-apart
