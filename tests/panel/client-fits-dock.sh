#!/bin/bash
# The setup panel at the client's default width of the Properties dock: it
# must not widen the dock's contents past what the client's own properties
# panel takes for a plain source (on a virtual display without a window
# manager the client's own panel already needs a little more than the dock).
#
#   client-fits-dock.sh RUN_CLIENT PLUGIN_DIR SOURCE.py FILTER.py
set -u
run_client=$1
plugin_dir=$2
source_startup=$3
filter_startup=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The playback reports a property's value only when it differs from the one
# expected: -1 never matches.
cat > "$work/width.xml" <<XML
<?xml version="1.0" ?>
<pqevents>
  <pqcheck object="pqClientMainWindow/propertiesDock/propertiesPanel/scrollArea/qt_scrollarea_viewport/scrollAreaWidgetContents" property="width" arguments="-1" />
</pqevents>
XML

contents_width() {
  bash "$run_client" "$plugin_dir" "$1" "$work/width.xml" 2>&1 |
    sed -n 's/.*scrollAreaWidgetContents property value is: \([0-9]*\)\..*/\1/p' | head -1
}
plain=$(contents_width "$source_startup")
with_panel=$(contents_width "$filter_startup")
echo "contents width: $plain px for a plain source, $with_panel px with the setup panel"
[ -n "$plain" ] && [ -n "$with_panel" ] || { echo "no width reported"; exit 1; }
[ "$with_panel" -le "$plain" ] || { echo "the setup panel widens the Properties dock"; exit 1; }
exit 0
