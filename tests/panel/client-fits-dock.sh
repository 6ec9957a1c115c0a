#!/bin/bash
# The setup panel at the client's default width of the Properties dock: it
# must not widen the dock's contents past what the client's own properties
# panel takes for a plain source (on a virtual display without a window
# manager the client's own panel already needs a little more than the dock).
#
#   client-fits-dock.sh PLUGIN_DIR SOURCE.py FILTER.py
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir source_startup filter_startup -- "$@"

open_scratch "$plugin_dir"
# The playback reports a property's value only when it differs from the one
# expected: -1 never matches, and the playback fails on purpose.
cat > "$work/width.xml" <<XML
<?xml version="1.0" ?>
<pqevents>
  <pqcheck object="pqClientMainWindow/propertiesDock/propertiesPanel/scrollArea/qt_scrollarea_viewport/scrollAreaWidgetContents" property="width" arguments="-1" />
</pqevents>
XML
fill_events "$work/width.xml"
start_display

# contents_width STARTUP VARIABLE: the width one session of the client
# reports, in VARIABLE.
contents_width() {
  fresh_home
  play_events "$1" --exit
  wait_playback
  wait_client_end
  printf -v "$2" '%s' "$(sed -n 's/.*scrollAreaWidgetContents property value is: \([0-9]*\)\..*/\1/p' \
    "$work/client.log" | head -1)"
}
contents_width "$source_startup" plain
contents_width "$filter_startup" with_panel
echo "contents width: $plain px for a plain source, $with_panel px with the setup panel"
[ -n "$plain" ] && [ -n "$with_panel" ] || fail "no width reported"
[ "$with_panel" -le "$plain" ] || fail "the setup panel widens the Properties dock"
