#!/bin/bash
# Runs the Debian ParaView client on a virtual display with the built plug-in,
# runs a start-up script in it and plays back one recorded test. Passes when
# the client reports the playback successful and ends with status 0.
#
#   run-client.sh PLUGIN_DIR STARTUP.py EVENTS.xml
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events -- "$@"

open_scratch "$plugin_dir"
fill_events "$events"
start_display
client_session "$startup"
cat "$work/client.log"
