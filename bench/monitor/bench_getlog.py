#!/usr/bin/env python3
"""Speed and memory of the monitor's log passes, on every log format.

For generated logs of each format (tests/monitor/logformats.py: markers at the
line start and after solver words, he before p, CRLF, 64 kB lines, many short
solutions, compressible k-omega and k-epsilon residual sets, CM, a CL search
then the optimization, two runs in one log) and each size, it prints side by
side:

- the time of a full pass (log and information passes together, from a fresh
  start, as on the first opening of the file) and its floor, a bare python
  loop over the same file that tests one marker per line, measured in turns;
  the ratio (target: within 3 times the bare loop) is that of the fastest
  of each, as timeit takes the fastest of its runs: on a shared machine the
  slower turns tell of other processes more than of the pass. Beside it, the
  median of the ratios of adjacent pairs;
- the peak memory of a full pass, in a process of its own (the high-water
  mark of its resident memory), beside that of the same process that loads
  the program and reads no log (target at 10^7 lines: 250 MB);
- at 10^6 lines, with a display, "Open File" in the monitor window on the log,
  the fastest of three windows (target 1.5 s);

and the time of a live frame's pass after 1,000 new lines at the smallest and
the largest size (target: within a factor of 2). The exit status is 1 when a
target is missed (never with --smoke).

    /usr/bin/python3 bench/monitor/bench_getlog.py [--sizes 1000000 10000000]
        [--formats linestart crlf ...] [--smoke]

Open File needs a display: run under xvfb-run -a -s "-screen 0 1600x1000x24".
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
TESTS = os.path.join(SOURCE, "tests", "monitor")
sys.path.insert(0, TESTS)
import logformats  # noqa: E402
import logwriter  # noqa: E402
from monitorsupport import MONITOR, PYTHON, freshMonitor  # noqa: E402

FRAME_LINES = 1000
FRAMES = 5
# Pairs are measured for at least this long: on a shared machine a few pairs
# tell more of the moment than of the pass.
MEASURED_SECONDS = 5.0
RATIO_TARGET = 3.0
MEMORY_TARGET_MB = 250
MEMORY_TARGET_LINES = 10 ** 7
OPEN_TARGET_S = 1.5
OPEN_TARGET_LINES = 10 ** 6
OPEN_TURNS = 3

# A full pass in a process of its own: its peak resident memory, as the
# kernel's high-water mark of the process's memory (which, unlike the
# rusage maximum, does not carry over the parent's from before the exec).
MEMORY_CHILD = r"""
import json, sys
def peak():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
sys.path.insert(0, %(tests)r)
from monitorsupport import freshMonitor
m = freshMonitor()
base = peak()
if sys.argv[1] != "-":
    m.readArguments(["pvGUI.py", sys.argv[1], "0"])
    m.findLogInfo()
    m.settleObjectiveCount()
    m.getLog()
print(json.dumps([base, peak(), len(m.flowVectors) + len(m.aFlowVectors)]))
""" % {"tests": TESTS}

# "Open File" in the window, on a window opened on an empty log.
OPEN_CHILD = r"""
import json, os, sys, time
sys.path.insert(0, %(tests)r)
from monitorsupport import freshMonitor
m = freshMonitor()
m.startUp(["pvGUI.py", os.devnull, "0", "CL Solution\nx", "Optimization\ny"])
m.buildWindow()
m.root.update()
started = time.perf_counter()
m.open_log(sys.argv[1])
m.root.update()
print(json.dumps(time.perf_counter() - started))
m.root.destroy()
""" % {"tests": TESTS}


def bareLoop(path):
    """The floor: python's own line loop testing one marker."""
    started = time.perf_counter()
    count = 0
    with open(path, "rb") as stream:
        for line in stream:
            if b"Initial residual:" in line:
                count += 1
    return time.perf_counter() - started


def fullPass(monitor, path):
    monitor.readArguments(["pvGUI.py", path, "0"])
    monitor.numObj = 2
    monitor.resetLogReader()
    # As the first pass over the file: nothing kept from the turn before
    # (the places of the markers both passes look for, kept for the same
    # unchanged file).
    monitor._sharedPlaces.clear()
    started = time.perf_counter()
    monitor.findLogInfo()
    monitor.getLog()
    return time.perf_counter() - started


def child(script, path):
    run = subprocess.run([PYTHON, "-c", script, path], capture_output=True, text=True,
                         timeout=3600)
    if run.returncode != 0:
        raise RuntimeError(run.stderr[-2000:])
    return json.loads(run.stdout.strip().splitlines()[-1])


def speed(monitor, log, repeats):
    """Full pass and bare loop in turns, so that a busy machine slows both alike."""
    bare, full = [], []
    while len(bare) < repeats or (sum(bare) + sum(full) < MEASURED_SECONDS and len(bare) < 50):
        bare.append(bareLoop(log))
        full.append(fullPass(monitor, log))
    pairs = statistics.median(f / b for f, b in zip(full, bare))
    return min(full), min(bare), min(full) / min(bare), pairs


def frameTime(monitor, folder, size):
    """A live frame's pass after FRAME_LINES new lines, at the log's full length."""
    lines = logwriter.optimizationLog(lines=size + FRAMES * FRAME_LINES, end=False, reports=60)
    lines = [line + "\n" for line in lines]
    log = os.path.join(folder, "frames.txt")
    with open(log, "w") as stream:
        stream.writelines(lines[:size])
    monitor.readArguments(["pvGUI.py", log, "0"])
    monitor.numObj = 2
    monitor.resetLogReader()
    monitor.getLog()
    frames = []
    for frame in range(FRAMES):
        first = size + frame * FRAME_LINES
        with open(log, "a") as stream:
            stream.writelines(lines[first:first + FRAME_LINES])
        started = time.perf_counter()
        monitor.getLog()
        frames.append(time.perf_counter() - started)
    os.remove(log)
    return statistics.median(frames)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=int, nargs="+", default=[10 ** 6, 10 ** 7])
    parser.add_argument("--formats", nargs="+", choices=sorted(logformats.FORMATS),
                        default=list(logformats.FORMATS))
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--smoke", action="store_true", help="small sizes; nothing judged")
    args = parser.parse_args(argv[1:])
    if args.smoke:
        args.sizes = [5000]
    display = bool(os.environ.get("DISPLAY"))

    monitor = freshMonitor()
    missed = []
    # The worst figure of each kind at each size, beside its target.
    worst = {}
    width = max(map(len, args.formats + ["format"]))
    print("%-*s %9s %9s %9s %7s  %-11s %6s %9s %9s  %-9s %8s  %s" % (
        width, "format", "lines", "full s", "bare s", "ratio", "(target)", "pairs", "peak MB",
        "no log", "(target)", "open s", "(target)"))
    with tempfile.TemporaryDirectory(prefix="monitor-bench-") as folder:
        base = child(MEMORY_CHILD, "-")[1]
        for size in args.sizes:
            for name in args.formats:
                log = os.path.join(folder, "%s-%d.txt" % (name, size))
                logformats.write(log, name, size)
                full, bare, ratio, pairs = speed(monitor, log, args.repeats)
                _, peak, solutions = child(MEMORY_CHILD, log)
                opened = None
                if display and size == OPEN_TARGET_LINES:
                    # The fastest of a few, as for the passes.
                    opened = min(child(OPEN_CHILD, log) for _ in range(OPEN_TURNS))
                memoryJudged = size >= MEMORY_TARGET_LINES
                for kind, value in (("ratio", ratio), ("peak MB", peak), ("open s", opened)):
                    if value is not None and value > worst.get((size, kind), (-1,))[0]:
                        worst[size, kind] = (value, name)
                row = "%-*s %9d %9.3f %9.3f %7.2f  %-11s %6.2f %9.1f %9.1f  %-9s " % (
                    width, name, size, full, bare, ratio, "(<= %g)" % RATIO_TARGET, pairs, peak,
                    base,
                    "(<= %d)" % MEMORY_TARGET_MB if memoryJudged else "(none)")
                row += "%8s  %s" % ("-" if opened is None else "%.3f" % opened,
                                    "(<= %g)" % OPEN_TARGET_S if opened is not None else "")
                if ratio > RATIO_TARGET:
                    missed.append("%s at %d lines: full pass %.2f x the bare loop"
                                  % (name, size, ratio))
                if memoryJudged and peak > MEMORY_TARGET_MB:
                    missed.append("%s at %d lines: peak memory %.0f MB" % (name, size, peak))
                if opened is not None and opened > OPEN_TARGET_S:
                    missed.append("%s at %d lines: Open File %.2f s" % (name, size, opened))
                print(row + ("   MISSED" if missed and missed[-1].startswith(
                    "%s at %d " % (name, size)) else ""))
                sys.stdout.flush()
                os.remove(log)
        # The frame figure: the old target's sizes, 10^4 beside 10^6 lines.
        small, large = (2000, 20000) if args.smoke else (10 ** 4, 10 ** 6)
        frameSmall = frameTime(monitor, folder, small)
        frameLarge = frameTime(monitor, folder, large)
        factor = frameLarge / frameSmall
        print("frame after %d new lines: %.2f ms at %d lines, %.2f ms at %d lines: factor %.2f"
              " (target <= 2)%s" % (FRAME_LINES, frameSmall * 1000, small, frameLarge * 1000,
                                    large, factor, "   MISSED" if factor > 2 else ""))
        if factor > 2:
            missed.append("frame factor %.2f" % factor)
    for (size, kind), (value, name) in sorted(worst.items()):
        target = {"ratio": RATIO_TARGET, "open s": OPEN_TARGET_S,
                  "peak MB": MEMORY_TARGET_MB if size >= MEMORY_TARGET_LINES else None}[kind]
        print("worst %-7s at %9d lines: %8.2f (%s)%s" % (
            kind, size, value, name, "" if target is None else "  target <= %g" % target))
    if not display:
        print("Open File: no display (run under xvfb-run to measure it)")
    for line in missed:
        print("MISSED: " + line)
    print("all targets met" if not missed else "%d targets missed" % len(missed))
    return 0 if not missed or args.smoke else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
