#!/bin/bash
# A profile of 0.3 m chord in the real ParaView client, on a virtual display,
# with the stand-in engine, image and framework: choose the folder and the
# profiles, "Generate Mesh", "Write Run Script", "Run Case". The design box
# must lie around the 0.3 m airfoil, and the stand-in framework, which embeds
# the wing's mesh points in the box, must run the case to its end.
#
#   client-chord.sh PLUGIN_DIR STARTUP.py EVENTS.xml
set -u
plugin_dir=$1
startup=$2
events=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work=$(mktemp -d /tmp/pellunor-client-chord.XXXXXX)
display_pid=
client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/client.log" ] && tail -40 "$work/client.log"; exit 1; }

# OpenFOAM takes no blanks in a case path.
case_folder="$work/short_chord_case"
mkdir -p "$case_folder/profiles" "$work/home" "$work/bin"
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

# The host's python only records the monitor's words: no window is needed.
cat > "$work/bin/python" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" > "$work/monitor-words.txt"
SCRIPT
chmod +x "$work/bin/python"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" MPLCONFIGDIR="$work/home/mpl"
export PV_PLUGIN_PATH="$plugin_dir"
export PATH="$work/bin:$here/../standin/bin:/usr/bin:/bin"
unset PELLUNOR_DOCKER_VERSION_LINE PELLUNOR_DOCKER_RECORD
sed "s|@CASE_FOLDER@|$case_folder|g" "$events" > "$work/events.xml"

display=:$((200 + ($$ + 257) % 500))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
sleep 1
export DISPLAY=$display
(cd "$work" && exec paraview --dr --plugins=pvPellunor --script="$startup" \
  --test-script="$work/events.xml") >"$work/client.log" 2>&1 &
client_pid=$!

for _ in $(seq 300); do
  grep -q "is finished\. Success" "$work/client.log" && break
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 1
done
grep -Eq 'is finished\. Success = +true' "$work/client.log" || fail "the playback did not succeed"

log="$case_folder/logOpt.txt"
for _ in $(seq 300); do
  grep -q -e "^Solution:" -e "Traceback" "$log" 2>/dev/null && break
  sleep 1
done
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
exit 0
