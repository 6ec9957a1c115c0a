#!/bin/bash
# A profile of 0.3 m chord in the real ParaView client, on a virtual display,
# with the stand-in engine, image and framework: choose the folder and the
# profiles, "Generate Mesh", "Write Run Script", "Run Case". The design box
# must lie around the 0.3 m airfoil, and the stand-in framework, which embeds
# the wing's mesh points in the box, must run the case to its end.
#
#   client-chord.sh PLUGIN_DIR STARTUP.py EVENTS.xml
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events -- "$@"

open_scratch "$plugin_dir"
make_case short_chord_case --no-profiles
mkdir -p "$case_folder/profiles"
/usr/bin/python3 - "$case_folder/profiles" <<'PYTHON'
import math, os, sys
# NACA 0012 of 0.3 m chord, from the four-digit thickness formula.
chord = 0.3
for name, sign in (("short_upper.dat", 1.0), ("short_lower.dat", -1.0)):
    with open(os.path.join(sys.argv[1], name), "w") as f:
        for i in range(101):
            x = 0.5 * (1.0 - math.cos(math.pi * i / 100))
            t = 5 * 0.12 * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x ** 2
                            + 0.2843 * x ** 3 - 0.1015 * x ** 4)
            f.write("%.10f %.10f\n" % (chord * x, sign * chord * t))
PYTHON
# The monitor's words are enough: no window is needed.
host_python --words
use_standins
fill_events "$events"
start_display
play_events "$startup"
wait_playback
expect_playback_success

log="$case_folder/logOpt.txt"
wait_for 300 grep -q -e "^Solution:" -e "Traceback" "$log" 2>/dev/null
grep -q "Traceback" "$log" && { tail -30 "$log"; fail "the stand-in framework refused the run"; }
grep -q "^Solution:" "$log" || fail "the run did not reach its end"
[ -f "$work/monitor-words.txt" ] || fail "no monitor was started"

# The box: 1 % of the chord before and behind the airfoil, 7 % above and
# below, over the grid's span of 0.1.
/usr/bin/python3 - "$case_folder/FFD/wingFFD.xyz" <<'PYTHON' || fail "the box is not around the 0.3 m airfoil"
import sys
lines = open(sys.argv[1]).read().split("\n")
want = [(-0.003, 0.303), (-0.021, 0.021), (0.0, 0.1)]
for line, (low, high) in zip(lines[2:5], want):
    values = [float(v) for v in line.split()]
    print("box from %f to %f" % (min(values), max(values)))
    if abs(min(values) - low) > 2e-6 or abs(max(values) - high) > 2e-6:
        sys.exit(1)
PYTHON
echo "box and run accepted"
