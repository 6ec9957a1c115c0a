#!/usr/bin/env python3
"""Speed of the monitor's log pass on long optimization logs.

For generated logs of 10^4, 10^5 and 10^6 lines it prints the time of a full pass,
its lines per second, and the time of a live frame's pass after 1,000 new lines
(the median of five frames). Targets: a frame after 1,000 new lines costs the same
within a factor of 2 at 10^4 and at 10^6 lines; a full pass reads at least 10^5
lines per second. The exit status is 1 when a target is missed.

    /usr/bin/python3 bench/monitor/bench_getlog.py [--sizes 10000 100000 1000000]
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


def measure(monitor, folder, size):
    lines = logwriter.optimizationLog(lines=size + FRAMES * FRAME_LINES, end=False, reports=REPORTS)
    lines = [line + "\n" for line in lines]
    log = os.path.join(folder, "logOpt-%d.txt" % size)
    with open(log, "w") as stream:
        stream.writelines(lines[:size])

    monitor.readArguments(["pvGUI.py", log, "1"])
    started = time.perf_counter()
    monitor.findLogInfo()
    info = time.perf_counter() - started

    full = []
    for _ in range(2):
        monitor.resetLogReader()
        started = time.perf_counter()
        monitor.getLog()
        full.append(time.perf_counter() - started)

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
    return min(full), statistics.median(frames), info, solutions


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=int, nargs="+", default=[10 ** 4, 10 ** 5, 10 ** 6])
    args = parser.parse_args(argv[1:])

    monitor = freshMonitor()
    results = {}
    print("%10s %10s %12s %14s %14s %10s" % ("lines", "full s", "lines/s", "frame ms", "info pass s",
                                              "flow sol."))
    with tempfile.TemporaryDirectory() as folder:
        for size in args.sizes:
            full, frame, info, solutions = measure(monitor, folder, size)
            results[size] = (full, frame)
            print("%10d %10.3f %12.0f %14.2f %14.3f %10d" % (size, full, size / full, frame * 1000,
                                                              info, solutions))
            sys.stdout.flush()

    ok = True
    slowest = min(size / full for size, (full, _) in results.items())
    print("full pass: at least %.0f lines/s (target 100000): %s"
          % (slowest, "met" if slowest >= 1e5 else "MISSED"))
    ok &= slowest >= 1e5
    if len(results) > 1:
        small, large = min(results), max(results)
        ratio = results[large][1] / results[small][1]
        print("frame after %d new lines at %d vs %d lines: factor %.2f (target 2): %s"
              % (FRAME_LINES, large, small, ratio, "met" if ratio <= 2 else "MISSED"))
        ok &= ratio <= 2
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
