#!/usr/bin/env python3
"""Speed of the monitor's log passes on long optimization logs.

For generated logs of 10^4, 10^5 and 10^6 lines it prints, side by side, the
time of a full pass (log and information passes together, from a fresh start)
and its floor, a bare python loop over the same file that tests one marker per
line (the two measured in turns; the ratio is the median of adjacent pairs'); and the time of a live frame's pass after 1,000 new lines (the median of
five frames). Targets: a full pass within 3 times the bare loop; a frame after
1,000 new lines costs the same within a factor of 2 at 10^4 and at 10^6 lines.
The exit status is 1 when a target is missed (never with --smoke).

    /usr/bin/python3 bench/monitor/bench_getlog.py [--sizes 10000 100000 1000000] [--smoke]
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "monitor"))
import logwriter  # noqa: E402
from monitorsupport import freshMonitor  # noqa: E402

FRAME_LINES = 1000
FRAMES = 5
REPORTS = 60  # residual reports per flow solution: 600 solver iterations
REPEATS = 5
MEASURED_SECONDS = 1.0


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
    started = time.perf_counter()
    monitor.getLog()
    monitor.findLogInfo()
    return time.perf_counter() - started


def measure(monitor, folder, size):
    lines = logwriter.optimizationLog(lines=size + FRAMES * FRAME_LINES, end=False, reports=REPORTS)
    lines = [line + "\n" for line in lines]
    log = os.path.join(folder, "logOpt-%d.txt" % size)
    with open(log, "w") as stream:
        stream.writelines(lines[:size])

    # Interleaved, so that a busy machine slows both alike: the ratio is the
    # median of the ratios of adjacent pairs, the times the medians. Small logs are read more often, so that a figure of a few milliseconds
    # is not one moment's noise.
    bare, full = [], []
    while len(bare) < REPEATS or (sum(bare) + sum(full) < MEASURED_SECONDS
                                  and len(bare) < 100):
        bare.append(bareLoop(log))
        full.append(fullPass(monitor, log))

    monitor.readArguments(["pvGUI.py", log, "0"])
    monitor.numObj = 2
    monitor.getLog()
    frames = []
    for frame in range(FRAMES):
        first = size + frame * FRAME_LINES
        with open(log, "a") as stream:
            stream.writelines(lines[first:first + FRAME_LINES])
        started = time.perf_counter()
        monitor.getLog()
        frames.append(time.perf_counter() - started)
    solutions = len(monitor.aFlowVectors) + len(monitor.flowVectors)
    os.remove(log)
    ratio = statistics.median(f / b for f, b in zip(full, bare))
    return statistics.median(full), statistics.median(bare), ratio, \
        statistics.median(frames), solutions


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=int, nargs="+", default=[10 ** 4, 10 ** 5, 10 ** 6])
    parser.add_argument("--smoke", action="store_true", help="small sizes; nothing judged")
    args = parser.parse_args(argv[1:])
    if args.smoke:
        args.sizes = [2000, 20000]

    monitor = freshMonitor()
    results = {}
    print("%10s %12s %14s %8s %12s %10s" % ("lines", "full pass s", "bare loop s", "ratio",
                                            "frame ms", "flow sol."))
    with tempfile.TemporaryDirectory(prefix="monitor-bench-") as folder:
        for size in args.sizes:
            full, bare, ratio, frame, solutions = measure(monitor, folder, size)
            results[size] = (ratio, frame)
            print("%10d %12.3f %14.3f %8.2f %12.2f %10d" % (size, full, bare, ratio,
                                                           frame * 1000, solutions))
            sys.stdout.flush()

    ok = True
    largest = max(results)
    ratio = results[largest][0]
    print("full pass at %d lines: %.2f x the bare loop (target 3): %s"
          % (largest, ratio, "met" if ratio <= 3 else "MISSED"))
    ok &= ratio <= 3
    if len(results) > 1:
        small = min(results)
        ratio = results[largest][1] / results[small][1]
        print("frame after %d new lines at %d vs %d lines: factor %.2f (target 2): %s"
              % (FRAME_LINES, largest, small, ratio, "met" if ratio <= 2 else "MISSED"))
        ok &= ratio <= 2
    return 0 if ok or args.smoke else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
