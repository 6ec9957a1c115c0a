#!/usr/bin/env python3
"""Speed of the monitor's window on long logs (run under xvfb-run).

Each figure is printed beside its target, and beside its floor where the
issue names a peer, in one run:

- CPU of a live monitor while its log does not grow, beside `tail -f | grep
  --line-buffered` on the same log; and while the log grows by 100 lines/s
- the time of a live frame that draws, at the log's full length
- how long the window's event loop is blocked (p95 and max) while a live
  monitor catches up with the log and follows it growing
- browsing: choosing a flow, adjoint or view entry; "Open File" on the log
- the time from the program's start to its window, for a run that died
- live frames and browsing again in the narrow window beside the client as
  it opens on a 1600x1000 screen, on a log of three objectives: its plots
  in one column, taller than the window, scrolled

    xvfb-run -a -s "-screen 0 1600x1000x24" /usr/bin/python3 bench/monitor/bench_window.py \\
        [--lines 1000000] [--seconds 10]

--smoke runs everything on a small log for a short while (what ctest runs);
the figures are printed, nothing is judged. The exit status is 1 when a
target is missed in a full run.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "monitor"))
import logwriter  # noqa: E402
from monitorsupport import (MONITOR, PYTHON, TRACEBACK, closeWindow, freshMonitor,  # noqa: E402
                            monitorWindows, waitForWindows)
from windowsupport import threeObjectives  # noqa: E402

# The client's frame as it opens on a 1600x1000 screen: a strip of 448 px beside it.
BESIDE = "--beside=0,0,1152,762"

TICKS = os.sysconf("SC_CLK_TCK")
results = []


def report(name, figure, unit, target, beside=None):
    """One figure with its target (None: shown only); beside it the floor or
    peer, or a note."""
    met = target is None or figure <= target
    text = "%-52s %10.1f %-3s " % (name, figure, unit)
    text += "(no target)" if target is None else "target <= %g %s" % (target, unit)
    if beside is not None:
        text += "   | " + beside
    print(text + ("" if met else "   MISSED"))
    sys.stdout.flush()
    results.append(met)


def cpuSeconds(pid):
    with open("/proc/%d/stat" % pid) as stream:
        fields = stream.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def cpuShare(pids, seconds):
    before = sum(cpuSeconds(pid) for pid in pids)
    time.sleep(seconds)
    return 100.0 * (sum(cpuSeconds(pid) for pid in pids) - before) / seconds


def writeLog(path, lines, end=False):
    text = logwriter.optimizationLog(lines=lines, end=end, reports=60)
    with open(path, "w") as stream:
        stream.write("\n".join(text) + "\n")
    return text


def cpuFigures(folder, lines, seconds):
    log = os.path.join(folder, "logOpt.txt")
    writeLog(log, lines)
    monitor = subprocess.Popen([PYTHON, MONITOR, log, "1", "CL Solution\nx", "Optimization\ny"])
    try:
        waitForWindows(1, 60)
        # Reading a long log at start costs what it costs; then the log stands still.
        time.sleep(max(3.0, lines / 200000.0))
        tail = subprocess.Popen(["tail", "-f", log], stdout=subprocess.PIPE)
        grep = subprocess.Popen(["grep", "--line-buffered", "Solution:"], stdin=tail.stdout,
                                stdout=subprocess.DEVNULL)
        time.sleep(0.5)
        shares = {}
        threads = [threading.Thread(target=lambda: shares.__setitem__("monitor", cpuShare(
                       [monitor.pid], seconds))),
                   threading.Thread(target=lambda: shares.__setitem__("floor", cpuShare(
                       [tail.pid, grep.pid], seconds)))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        report("CPU, live, log does not grow (%d lines)" % lines, shares["monitor"], "%", 5,
               "floor: tail -f | grep --line-buffered %.1f %%" % shares["floor"])

        # The log grows by 100 lines a second, in ten writes a second.
        more = logwriter.optimizationLog(lines=lines + int(seconds * 100) + 100, end=False,
                                         reports=60)[lines:]
        stop = threading.Event()

        def grow():
            with open(log, "a") as stream:
                for start in range(0, len(more), 10):
                    if stop.is_set():
                        return
                    stream.write("\n".join(more[start:start + 10]) + "\n")
                    stream.flush()
                    time.sleep(0.1)
        writer = threading.Thread(target=grow)
        writer.start()
        share = cpuShare([monitor.pid], seconds)
        floor = cpuShare([tail.pid, grep.pid], min(seconds, 3))
        stop.set()
        writer.join()
        report("CPU, live, log grows by 100 lines/s", share, "%", 25,
               "floor: tail -f | grep --line-buffered %.1f %%" % floor)
        tail.kill()
        grep.kill()
        tail.wait()
        grep.wait()
    finally:
        for window in monitorWindows():
            closeWindow(window)
        try:
            monitor.wait(10)
        except subprocess.TimeoutExpired:
            monitor.kill()
            monitor.wait()


def windowAtStart(folder):
    log = os.path.join(folder, "died.txt")
    with open(log, "w") as stream:
        stream.write(TRACEBACK)
    times = []
    for _ in range(3):
        started = time.monotonic()
        monitor = subprocess.Popen([PYTHON, MONITOR, log, "1", "CL Solution\nx", "Optimization\ny"])
        waitForWindows(1, 60)
        times.append(time.monotonic() - started)
        for window in monitorWindows():
            closeWindow(window)
        monitor.wait(30)
    report("window after the start, run died (median of 3)", statistics.median(times), "s", 2)


def inProcess(folder, lines, narrow=False):
    """Live frames, the event loop and browsing, measured inside the program;
    `narrow`: in the strip beside the client, on a log of three objectives."""
    log = os.path.join(folder, "logOpt.txt")
    if narrow:
        logLines = threeObjectives("\n".join(logwriter.optimizationLog(
            lines=lines + 4000, end=False, reports=60))).split("\n")
        text, more = logLines[:lines], logLines[lines:lines + 4000]
        with open(log, "w") as stream:
            stream.write("\n".join(text) + "\n")
    else:
        text = writeLog(log, lines)
        more = logwriter.optimizationLog(lines=lines + 4000, end=False, reports=60)[lines:]
    m = freshMonitor()
    gaps = []
    m.startUp(["pvGUI.py", log, "1", "CL Solution\nx", "Optimization\ny"]
              + ([BESIDE] if narrow else []), m.MonitorWindow.READ_BUDGET)
    m.buildWindow()
    w = m.window
    where = ""
    if narrow:
        where = ", narrow beside the client, 3 objectives"
    last = [time.perf_counter()]

    def heartbeat():
        now = time.perf_counter()
        gaps.append(now - last[0])
        last[0] = now
        beat[0] = m.root.after(5, heartbeat)
    beat = [m.root.after(5, heartbeat)]

    # Catch up with the log, then follow it growing by a report every 50 ms.
    drawTimes = []
    original = w.drawLive

    def timedDraw():
        started = time.perf_counter()
        original()
        drawTimes.append(time.perf_counter() - started)
    w.drawLive = timedDraw
    deadline = time.monotonic() + 600
    while not drawTimes and time.monotonic() < deadline:
        m.root.update()
        time.sleep(0.002)
    catchUp = list(gaps)
    with open(log, "a") as stream:
        for start in range(0, len(more), 10):
            stream.write("\n".join(more[start:start + 10]) + "\n")
            stream.flush()
            until = time.monotonic() + 0.05
            while time.monotonic() < until:
                m.root.update()
                time.sleep(0.002)
    following = gaps[len(catchUp):]
    every = sorted(gaps)
    p95 = every[int(0.95 * (len(every) - 1))]
    report("event loop blocked while following, p95 (%d lines%s)" % (lines, where), p95 * 1000,
           "ms", 100)
    report("event loop blocked while following, max", max(every) * 1000, "ms", None,
           "while catching up %.0f ms, then %.0f ms" % (max(catchUp) * 1000,
                                                       max(following or [0]) * 1000))
    report("live frame that draws, median (%d lines%s)" % (lines, where),
           statistics.median(drawTimes[1:] or drawTimes) * 1000, "ms", 60,
           "%d frames drawn, max %.0f ms" % (len(drawTimes), max(drawTimes) * 1000))

    # Browsing the same log once the run has ended.
    with open(log, "a") as stream:
        stream.write("Solution: opt\n")
    while w.live and time.monotonic() < deadline:
        m.root.update()
        time.sleep(0.01)
    selections = []
    handlers = [(w.flowCombo, m.change_flowIteration), (w.adjCombo, m.change_adjIteration),
                (w.historyCombo, m.change_historyType)]
    for combo, handler in handlers:
        for entry in list(combo["values"])[:4]:
            combo.set(str(entry))
            started = time.perf_counter()
            handler()
            m.root.update()
            selections.append(time.perf_counter() - started)
    report("browsing: choosing an entry, median of %d%s" % (len(selections), where),
           statistics.median(selections) * 1000, "ms", 150, "max %.0f ms" % (max(selections) * 1000))
    started = time.perf_counter()
    m.open_log(log)
    m.root.update()
    report('"Open File" on the log (%d lines%s)' % (lines, where), time.perf_counter() - started,
           "s", 1.5)
    if narrow:
        # The plots were taller than the window: the figure scrolled.
        report("narrow: plots' height beside the window's view", w.canvas.get_tk_widget(
        ).winfo_height(), "px", None, "view %d px" % w.figureView.winfo_height())
    m.window.stopLive()
    m.root.after_cancel(beat[0])
    m.root.destroy()
    return text


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, default=10 ** 6)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--smoke", action="store_true", help="small and short; nothing judged")
    args = parser.parse_args(argv[1:])
    if args.smoke:
        args.lines, args.seconds = 20000, 1.0
    with tempfile.TemporaryDirectory(prefix="monitor-bench-") as folder:
        windowAtStart(folder)
        inProcess(folder, args.lines)
        inProcess(folder, args.lines, narrow=True)
        cpuFigures(folder, args.lines, args.seconds)
    return 0 if args.smoke or all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
