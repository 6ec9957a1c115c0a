#!/usr/bin/env python3
"""The monitor window on a display (run under xvfb-run): browsing, live, Open File.

Screenshots go to MONITOR_SHOT_DIR (the build tree under ctest), for a person to
look at."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from monitorsupport import HERE, MONITOR, PYTHON, freshMonitor, sample

SHOTS = os.environ.get("MONITOR_SHOT_DIR") or tempfile.mkdtemp(prefix="monitor-shots-")


def screenshot(name):
    path = os.path.join(SHOTS, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
    return path


def lineData(ax):
    return [(line.get_label(), len(line.get_xdata())) for line in ax.lines if len(line.get_xdata())]


def legendLabels(ax):
    legend = ax.get_legend()
    return [text.get_text() for text in legend.get_texts()] if legend else []


class Window(unittest.TestCase):
    def setUp(self):
        self.m = freshMonitor()
        self.errors = []
        self.dir = tempfile.TemporaryDirectory()
        self.writer = None

    def tearDown(self):
        if self.writer is not None and self.writer.poll() is None:
            self.writer.kill()
            self.writer.wait()
        if self.m.root is not None:
            try:
                self.m.root.destroy()
            except Exception:
                pass
        self.dir.cleanup()

    def open(self, log, flag, titles):
        m = self.m
        m.readArguments(["pvGUI.py", log, flag] + list(titles))
        m.waitForObjectiveCount(pause=0.05)
        m.getLog()
        m.buildWindow()
        m.root.report_callback_exception = lambda *info: self.errors.append(info)
        self.pump(1.0)
        return m

    def pump(self, seconds, until=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.m.root.update()
            if self.errors:
                raise AssertionError("error in the window: %r" % (self.errors[0][1],))
            if until is not None and until():
                return True
            time.sleep(0.01)
        return False

    def choose(self, combo, text, handler):
        combo.set(text)
        handler(None)
        self.pump(0.2)

    def follow(self, kind, delay, extra=()):
        log = os.path.join(self.dir.name, "logOpt.txt")
        self.writer = subprocess.Popen([PYTHON, os.path.join(HERE, "logwriter.py"), kind, log,
                                        "--delay", str(delay)] + list(extra))
        deadline = time.monotonic() + 30
        while not os.path.exists(log) and time.monotonic() < deadline:
            time.sleep(0.01)
        return log

    def countFrames(self):
        frames = []
        original = self.m.animatePlot

        def counting(frame):
            frames.append(frame)
            return original(frame)
        self.m.animatePlot = counting
        return frames

    def test_browsing_a_finished_optimization(self):
        m = self.open(sample("optimization"), "0", ("CL Solution\ngiven", "Optimization\ngiven"))
        self.assertEqual(m.root.title(), "pvPellunor")
        self.assertEqual((m.root.winfo_width(), m.root.winfo_height()), (960, 640))
        # Titles rebuilt from the log, the latest flow and adjoint solution shown.
        self.assertEqual(m.fig._suptitle.get_text(), m.searchOptTitle)
        self.assertTrue(m.optTitle.startswith("Optimization\nMach Number: 0.1,"))
        self.assertEqual(m.historyCombo["values"], ("CL Solution", "Optimization"))
        self.assertEqual(m.historyCombo.get(), "Optimization")
        self.assertEqual((m.flowCombo.get(), m.adjCombo.get()), ("4", "3"))
        self.assertEqual(len(m.flowCombo["values"]), 5)
        self.assertEqual(m.flowAxes.get_title(), "Flow Solution # 4")
        self.assertEqual(m.adjointAxes.get_title(), "Adjoint Solution # 3")
        self.assertEqual(legendLabels(m.flowAxes), ["Ux", "Uy", "p", "NuTilda"])
        self.assertEqual(legendLabels(m.adjointAxes), ["CL", "CD"])
        self.assertEqual([ax.get_ylabel() for ax in m.objAxes], ["CL", "CD"])
        self.assertEqual(lineData(m.histAxes[0]), [("CL", 5)])
        self.assertEqual(lineData(m.histAxes[1]), [("CD", 5)])
        self.assertEqual(m.histAxes[1].lines[0].get_marker(), "None")
        self.assertEqual(lineData(m.objAxes[1]), [("CD", 8)])
        self.assertEqual([label.cget("text") for label in m.valueLabels], ["0.02243760", "0.38836336"])
        screenshot("monitor-browse-optimization")

        self.choose(m.historyCombo, "CL Solution", m.change_historyType)
        self.assertEqual(m.fig._suptitle.get_text(), m.searchAlphaTitle)
        self.assertEqual((m.adjCombo["values"], m.adjCombo.get()), (("",), ""))
        self.assertEqual((len(m.flowCombo["values"]), m.flowCombo.get()), (4, "3"))
        self.assertEqual(m.adjointAxes.get_title(), "Adjoint Solution # ")
        self.assertEqual(lineData(m.adjointAxes), [])
        self.assertEqual(lineData(m.histAxes[1]), [("CD", 4)])
        screenshot("monitor-browse-cl-search")

        self.choose(m.historyCombo, "Optimization", m.change_historyType)
        self.choose(m.flowCombo, "1", m.change_flowIteration)
        self.assertEqual((m.numFlow, m.numAdj, m.adjCombo.get()), (1, 0, "0"))
        self.assertEqual(m.adjointAxes.get_title(), "Adjoint Solution # 0")
        self.assertEqual(lineData(m.histAxes[1]), [("CD", 2)])
        # Flow solution 0 came before any adjoint solution: nothing to pair it with.
        self.choose(m.flowCombo, "0", m.change_flowIteration)
        self.assertEqual((m.adjointAxes.get_title(), lineData(m.adjointAxes)), ("Adjoint Solution # ", []))
        self.assertEqual(m.histAxes[1].lines[0].get_marker(), ".")
        self.choose(m.adjCombo, "2", m.change_adjIteration)
        self.assertEqual((m.numFlow, m.flowCombo.get()), (3, "3"))
        self.assertEqual(m.flowAxes.get_title(), "Flow Solution # 3")
        self.assertEqual(m.adjointAxes.get_title(), "Adjoint Solution # 2")

    def test_flow_only_log(self):
        m = self.open(sample("flow"), "0", ("Solving Flow\ngiven title",))
        self.assertEqual(m.fig._suptitle.get_text(), "Solving Flow\ngiven title")
        self.assertEqual(m.historyCombo["values"], ("Flow Solution",))
        self.assertEqual(legendLabels(m.flowAxes), ["Ux", "Uy", "p", "he", "k", "Omega"])
        self.assertEqual(lineData(m.adjointAxes), [])
        self.assertEqual(lineData(m.histAxes[1]), [("CD", 1)])
        self.assertEqual(m.histAxes[1].lines[0].get_marker(), ".")
        screenshot("monitor-browse-flow-only")
        self.choose(m.historyCombo, "Flow Solution", m.change_historyType)
        m.update_labels()
        self.assertEqual(m.historyCombo["values"], ("Flow Solution",))
        self.assertEqual(lineData(m.adjointAxes), [])
        with self.assertRaises(SystemExit):
            m.quit()
        m.root = None

    def test_following_a_live_run(self):
        # The log stops before the end of the CL search until the window has
        # shown it: a busy machine may otherwise draw its first frame later.
        resume = os.path.join(self.dir.name, "resume")
        log = self.follow("optimization", 0.004,
                          ["--pause-before", "Completed! alpha", "--resume-file", resume])
        frames = self.countFrames()
        m = self.open(log, "1", ("CL Solution\nlive", "Optimization\nlive"))
        seen = {"cl": False, "opt": False, "drawn": False}
        shot = []

        def watch():
            title = m.fig._suptitle.get_text() if m.fig._suptitle else ""
            seen["cl"] |= m.alpha == 1 and title == "CL Solution\nlive"
            if seen["cl"] and not os.path.exists(resume):
                open(resume, "w").close()
            seen["opt"] |= m.optimizationRunning == 1 and title == "Optimization\nlive"
            seen["drawn"] |= any(len(line.get_xdata()) > 1 for line in m.flowLines)
            if not shot and m.optimizationRunning == 1 and len(m.flowVectors) >= 2:
                shot.append(screenshot("monitor-live"))
            return m.optimizationRunning == 0
        self.assertTrue(self.pump(90, watch), "the live run did not end")
        self.assertEqual(seen, {"cl": True, "opt": True, "drawn": True})
        self.assertTrue(shot)
        self.pump(0.5)
        count = len(frames)
        self.assertGreater(count, 5)
        self.pump(1.0)
        self.assertEqual(len(frames), count, "frames go on after the end marker")
        # Browsing mode with the command-line titles and the whole log.
        self.assertEqual(m.fig._suptitle.get_text(), "Optimization\nlive")
        self.assertEqual(m.historyCombo["values"], ("CL Solution", "Optimization"))
        self.assertEqual(m.historyCombo.get(), "Optimization")
        self.assertEqual(m.flowAxes.get_title(), "Flow Solution # 4")
        self.assertEqual(len(m.flowVectors), 5)
        self.assertEqual(legendLabels(m.adjointAxes), ["CL", "CD"])
        screenshot("monitor-live-ended")

    def test_open_file_during_a_live_run(self):
        log = self.follow("optimization", 0.05, ["--no-end"])
        frames = self.countFrames()
        m = self.open(log, "1", ("CL Solution\nlive", "Optimization\nlive"))
        self.assertTrue(self.pump(30, lambda: len(frames) >= 3))
        m.askLogPath = lambda: ""
        m.open_log()
        self.assertEqual(m.optimizationRunning, 1, "a cancelled dialog changes nothing")
        m.askLogPath = lambda: sample("flow")
        m.open_log()
        self.assertEqual(m.optimizationRunning, 0)
        self.pump(0.5)
        count = len(frames)
        self.pump(1.5)
        self.assertEqual(len(frames), count, "the live refresh goes on")
        self.assertEqual(m.optLog, sample("flow"))
        self.assertEqual(len(m.flowVectors), 1)
        self.assertEqual(m.historyCombo["values"], ("Flow Solution",))
        self.assertEqual(m.historyCombo.get(), "Flow Solution")
        self.assertTrue(m.fig._suptitle.get_text().startswith("Solving Flow\nAlpha: 2.5, Mach Number: 0.3"))
        screenshot("monitor-open-file")
        m.open_log(sample("optimization"))
        self.assertEqual(m.historyCombo["values"], ("CL Solution", "Optimization"))
        self.assertEqual(m.historyCombo.get(), "Optimization")
        self.assertEqual(m.fig._suptitle.get_text(), m.searchOptTitle)
        self.assertEqual(len(m.flowVectors), 5)


class Program(unittest.TestCase):
    """The program as the panel starts it: python pvGUI.py LOG FLAG TITLE [TITLE]."""

    def test_runs_until_closed_in_both_modes(self):
        with tempfile.TemporaryDirectory() as folder:
            live = os.path.join(folder, "logOpt.txt")
            writer = subprocess.Popen([PYTHON, os.path.join(HERE, "logwriter.py"), "optimization",
                                       live, "--delay", "0.002"])
            runs = [[sample("optimization"), "0", "CL Solution\nAlpha0: 3.000000", "Optimization\nx"],
                    [sample("flow"), "0", "Solving Flow\nAlpha: 3.000000"],
                    [live, "1", "CL Solution\nAlpha0: 3.000000", "Optimization\nx"]]
            monitors = [subprocess.Popen([PYTHON, MONITOR] + args, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, text=True) for args in runs]
            writer.wait(60)
            time.sleep(4)
            for monitor, args in zip(monitors, runs):
                alive = monitor.poll() is None
                monitor.kill()
                out, err = monitor.communicate()
                with self.subTest(args=args[:2]):
                    self.assertTrue(alive, err)
                    self.assertEqual((out, err), ("", ""))


if __name__ == "__main__":
    print("screenshots in", SHOTS, file=sys.stderr)
    unittest.main()
