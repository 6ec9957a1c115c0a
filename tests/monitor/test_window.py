#!/usr/bin/env python3
"""The monitor window on a display (run under xvfb-run): browsing, live, Open File.

Screenshots go to MONITOR_SHOT_DIR (the build tree under ctest), for a person to
look at."""

import os
import random
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from monitorsupport import (HERE, MONITOR, PYTHON, TRACEBACK, closeWindow, freshMonitor,
                            monitorWindows, age, sample, unmapWindow, waitForWindows,
                            windowViewable, writeBytes)
from windowsupport import (SHOTS, WindowFixture, legendLabels, lineData, plotFaults,
                           screenshot, threeObjectives)
import logwriter


class Window(WindowFixture):
    def test_browsing_a_finished_optimization(self):
        m = self.open(sample("optimization"), "0", ("CL Solution\ngiven", "Optimization\ngiven"))
        w = self.w
        self.assertEqual(m.root.title(), "pvPellunor")
        # The window uses the screen.
        self.assertGreaterEqual(m.root.winfo_width(), 0.85 * m.root.winfo_screenwidth())
        self.assertGreaterEqual(m.root.winfo_height(), 0.85 * m.root.winfo_screenheight())
        self.assertEqual(m.root.winfo_x() + m.root.winfo_width(), m.root.winfo_screenwidth())
        # Titles rebuilt from the log, the latest flow and adjoint solution shown.
        self.assertEqual(w.fig._suptitle.get_text(), m.searchOptTitle)
        self.assertGreaterEqual(w.fig._suptitle.get_fontsize(), 10)
        self.assertTrue(self.titleFits())
        self.assertTrue(m.optTitle.startswith("Optimization\nMach Number: 0.1,"))
        self.assertEqual(w.historyCombo["values"], ("CL Solution", "Optimization"))
        self.assertEqual(w.historyCombo.get(), "Optimization")
        self.assertEqual((w.flowCombo.get(), w.adjCombo.get()), ("4", "3"))
        self.assertEqual(len(w.flowCombo["values"]), 5)
        self.assertEqual(w.flowAxes.get_title(), "Flow Solution # 4")
        self.assertEqual(w.adjointAxes.get_title(), "Adjoint Solution # 3")
        self.assertEqual(legendLabels(w.flowAxes), ["Ux", "Uy", "p", "NuTilda"])
        self.assertEqual(legendLabels(w.adjointAxes), ["CL", "CD"])
        self.assertEqual([ax.get_ylabel() for ax in w.objAxes], ["CL", "CD"])
        self.assertEqual(lineData(w.histAxes[0]), [("CL", 5)])
        self.assertEqual(lineData(w.histAxes[1]), [("CD", 5)])
        self.assertEqual(w.histAxes[1].lines[0].get_marker(), "None")
        self.assertEqual(lineData(w.objAxes[1]), [("CD", 8)])
        self.assertEqual([label.cget("text") for label in w.valueLabels], ["0.02243760", "0.38836336"])
        # The target lift of the title is a line on both CL axes, inside their limits.
        for ax in (w.objAxes[0], w.histAxes[0]):
            target = [line for line in ax.lines if line.get_label() == "target CL"]
            self.assertEqual([(line.get_visible(), list(line.get_ydata())) for line in target],
                             [(True, [0.4, 0.4])])
            low, high = ax.get_ylim()
            self.assertTrue(low < 0.4 < high)
        self.assertEqual(legendLabels(w.histAxes[0]), ["CL", "CD", "target CL"])
        self.assertReadable("monitor-browse-optimization")

        self.choose(w.historyCombo, "CL Solution", m.change_historyType)
        self.assertEqual(w.fig._suptitle.get_text(), m.searchAlphaTitle)
        self.assertEqual((w.adjCombo["values"], w.adjCombo.get()), (("",), ""))
        self.assertEqual((len(w.flowCombo["values"]), w.flowCombo.get()), (4, "3"))
        self.assertEqual(w.adjointAxes.get_title(), "Adjoint Solution # ")
        self.assertEqual(lineData(w.adjointAxes), [])
        self.assertEqual(lineData(w.histAxes[1]), [("CD", 4)])
        # No adjoint axes with the limits of the optimization's last solution.
        self.assertEqual([t.get_text() for t in w.adjointAxes.texts if t.get_text()],
                         ["No adjoint solutions in the CL search"])
        # Where the search ended: its last solution, marked on the CL history.
        ended = [line for line in w.histAxes[0].lines if line.get_label() == "CL search ended"]
        cl = m.objectiveValue(m.aFlowVectors[-1], 1)
        self.assertEqual([(list(l.get_xdata()), list(l.get_ydata())) for l in ended], [([3], [cl])])
        self.assertEqual(legendLabels(w.histAxes[0]), ["CL", "CD", "target CL", "CL search ended"])
        self.assertReadable("monitor-browse-cl-search")

        self.choose(w.historyCombo, "Optimization", m.change_historyType)
        self.choose(w.flowCombo, "1", m.change_flowIteration)
        self.assertEqual((m.numFlow, m.numAdj, w.adjCombo.get()), (1, 0, "0"))
        self.assertEqual(w.adjointAxes.get_title(), "Adjoint Solution # 0")
        self.assertEqual(lineData(w.histAxes[1]), [("CD", 2)])
        # Flow solution 0 came before any adjoint solution: nothing to pair it with.
        self.choose(w.flowCombo, "0", m.change_flowIteration)
        self.assertEqual((w.adjointAxes.get_title(), lineData(w.adjointAxes)), ("Adjoint Solution # ", []))
        self.assertEqual(w.adjCombo.get(), "")
        self.assertEqual(w.histAxes[1].lines[0].get_marker(), ".")
        self.choose(w.adjCombo, "2", m.change_adjIteration)
        self.assertEqual((m.numFlow, w.flowCombo.get()), (3, "3"))
        self.assertEqual(w.flowAxes.get_title(), "Flow Solution # 3")
        self.assertEqual(w.adjointAxes.get_title(), "Adjoint Solution # 2")

        # The title fits a small and a large window, in a size readable in
        # both; the window gets no smaller than its plots need (in one
        # column, narrower than side by side).
        for geometry, low in [("560x420", 8), ("400x420", 8), ("1500x950", 14)]:
            with self.subTest(geometry=geometry):
                m.root.geometry(geometry)
                self.pump(1.0)
                self.assertTrue(self.titleFits())
                self.assertGreaterEqual(w.fig._suptitle.get_fontsize(), low)
                self.assertGreaterEqual(m.root.winfo_width(), m.NARROW_WINDOW[0])
                self.assertGreaterEqual(m.root.winfo_height(), m.MIN_WINDOW[1])
                self.assertEqual(w.narrow, m.root.winfo_width() < m.MIN_WINDOW[0])
                self.assertReadable("monitor-browse-" + geometry)

    def test_axis_labels_keep_clear_of_wider_tick_labels(self):
        # The axis labels stay where the layout put them while tick labels
        # keep their width; wider tick labels, in a live frame, a browsing
        # redraw or a zoom of the toolbar, give them room again.
        m = self.open(sample("optimization"), "0", ("CL Solution\ngiven", "Optimization\ngiven"))
        w = self.w

        def clear():
            renderer = w.canvas.get_renderer()
            faults = []
            for sub in (w.flowFig, w.adjointFig, w.objFig, w.histFig):
                for ax in sub.axes:
                    label = ax.yaxis.label.get_window_extent(renderer)
                    ticks = [t.get_window_extent(renderer) for t in ax.get_yticklabels()
                             if t.get_visible() and t.get_text()]
                    if ticks and label.x1 > min(t.x0 for t in ticks):
                        faults.append((ax.get_ylabel(), "over its tick labels"))
                    if label.x0 < sub.bbox.x0:
                        faults.append((ax.get_ylabel(), "out of its plot"))
            return faults

        self.assertEqual(clear(), [])
        # Each way meets labels wider than the last.
        ways = [("live frame", lambda: w.drawCanvas([w.objFig]), 1000),
                ("browsing redraw", lambda: w.drawCanvas(), 10000),
                ("toolbar", lambda: w.canvas.draw(), 100000)]
        for name, draw, wide in ways:
            with self.subTest(way=name):
                room = w.labelRoom[w.objAxes[0]]
                w.objAxes[0].set_ylim(-wide, wide)
                draw()
                self.pump(0.5)
                self.assertEqual(clear(), [])
                self.assertGreater(w.labelRoom[w.objAxes[0]], room)
                # Back to narrow labels: the room stays, nothing is laid out.
                w.objAxes[0].set_ylim(0.3, 0.4)
                w.drawCanvas([w.objFig])
                pins = dict(w.labelRoom)
                w.drawCanvas([w.objFig])
                self.assertEqual(w.labelRoom, pins)
                self.assertEqual(clear(), [])

    def test_a_new_layout_pins_the_labels_where_matplotlib_puts_them(self):
        # A new layout (another log opened, a resize, the plots rearranged
        # in one column) is computed without drawing and drawn once: the
        # canvas shows nothing left from before the layout moved the axes,
        # and each axis label is pinned where matplotlib itself places it in
        # that layout (a y label at least as far out, clear of tick labels
        # as wide as its axis has had).
        import numpy as np
        import logformats
        m = self.open(os.devnull, "0", ("CL Solution\nx", "Optimization\ny"))
        w = self.w

        def pixels():
            return np.asarray(w.canvas.get_renderer().buffer_rgba()).astype(int)

        def labels():
            renderer = w.canvas.get_renderer()
            return [(ax.get_ylabel() or ax.get_xlabel(), axis.axis_name,
                     axis.label.get_window_extent(renderer))
                    for ax in w.allAxes() for axis in (ax.xaxis, ax.yaxis)
                    if axis.label.get_visible() and axis.label.get_text()]

        narrow = "%dx%d" % (m.NARROW_WINDOW[0] + 40, m.MIN_WINDOW[1] + 100)
        cases = [("cm", None), ("clsearch", None), ("shortsolutions", "1100x760"),
                 ("cm-prefix-search", narrow), ("tworuns", narrow), ("linestart", "1440x920")]
        for name, geometry in cases:
            with self.subTest(format=name, geometry=geometry):
                path = os.path.join(self.dir.name, name + ".txt")
                logformats.write(path, name, 20000)
                m.open_log(path)
                if geometry:
                    m.root.geometry(geometry)
                self.pump(1.0)
                self.assertEqual(w.narrow, geometry == narrow)
                self.assertTrue(w.labelsPinned)
                shown = pixels()
                pinned = labels()
                # Drawn again as it is: the same canvas.
                w.canvas.draw()
                self.assertEqual(int(np.abs(shown - pixels()).max()), 0)
                # In the same layout, matplotlib's own placement of the labels.
                w.unpinAxisLabels()
                w.canvas.draw()
                placed = labels()
                self.assertEqual([entry[:2] for entry in placed], [entry[:2] for entry in pinned])
                for (label, axis, box), (_, _, own) in zip(pinned, placed):
                    if axis == "x":
                        self.assertAlmostEqual(box.y0, own.y0, delta=0.5, msg=label)
                        self.assertAlmostEqual(box.x0, own.x0, delta=0.5, msg=label)
                    else:
                        self.assertLessEqual(box.x1, own.x1 + 0.5, label)
                        self.assertAlmostEqual(box.y0, own.y0, delta=0.5, msg=label)
                w.layoutKey = None
                w.drawCanvas()
                self.assertReadable()

    def test_open_file_draws_once_what_it_shows(self):
        # A failed run's log opened gives the plots less room for the
        # message below them; a finished run's log opened after it gives
        # them the room back. Either way the figure is drawn once, at the
        # size it keeps, with the new log's plots (not the old ones laid out
        # again at each size the window takes on the way).
        renders = []
        draw = self.m.MonitorCanvas.draw

        def counted(canvas):
            if canvas.get_tk_widget().winfo_width() >= 50:
                renders.append(tuple(round(size) for size in canvas.figure.bbox.size))
            draw(canvas)
        self.m.MonitorCanvas.draw = counted
        text = logwriter.text("optimization")
        cut = text.rindex("\n", 0, text.index("Evaluating Objective Functions 006")) + 1
        failed = os.path.join(self.dir.name, "failed.txt")
        writeBytes(failed, (text[:cut] + TRACEBACK).encode())
        m = self.open(sample("optimization"), "0", ("CL Solution\ngiven", "Optimization\ngiven"))
        w = self.w
        figure = w.canvas.get_tk_widget()
        for log, message in ((failed, True), (sample("optimization"), False)):
            with self.subTest(message=message):
                before = figure.winfo_height()
                del renders[:]
                m.open_log(log)
                self.pump(1.0)
                self.assertEqual(w.messageShown, message)
                self.assertEqual(figure.winfo_height() < before, message)
                self.assertEqual(renders, [(figure.winfo_width(), figure.winfo_height())])
                self.assertTrue(lineData(w.histAxes[0]))
                self.assertReadable()

    def test_open_file_lists_what_the_log_holds(self):
        m = self.open(sample("optimization"), "0", ("CL Solution\ngiven", "Optimization\ngiven"))
        w = self.w
        m.askLogPath = lambda: ""
        m.open_log()
        self.assertEqual(m.optLog, sample("optimization"), "a cancelled dialog changes nothing")
        m.askLogPath = lambda: sample("flow")
        m.open_log()
        self.pump(0.3)
        self.assertEqual(w.historyCombo["values"], ("Flow Solution",))
        self.assertEqual((w.flowCombo["values"], w.flowCombo.get()), (("0",), "0"))
        self.assertEqual((w.adjCombo["values"], w.adjCombo.get()), (("",), ""))
        self.assertEqual(lineData(w.adjointAxes), [])
        self.assertTrue(w.fig._suptitle.get_text().startswith("Solving Flow\nAlpha: 2.5, Mach Number: 0.3"))
        self.assertTrue(self.titleFits())
        # No target lift in a flow-only title: no target line.
        self.assertEqual([line.get_visible() for line in w.histAxes[0].lines
                          if line.get_label() == "target CL"], [False])
        self.assertReadable("monitor-open-flow-only")
        m.open_log(sample("optimization"))
        self.assertEqual(w.historyCombo["values"], ("CL Solution", "Optimization"))
        self.assertEqual(w.historyCombo.get(), "Optimization")
        self.assertEqual(w.adjCombo["values"], ("0", "1", "2", "3"))
        self.assertEqual(w.fig._suptitle.get_text(), m.searchOptTitle)

    def test_three_objectives_are_readable(self):
        # CD, CL and CM: three stacked axes in each lower plot, each tall
        # enough to read, its labels clear of the next.
        writeBytes(self.log, threeObjectives(logwriter.text("optimization")).encode())
        m = self.open(self.log, "0", ("CL Solution\ngiven", "Optimization\ngiven"))
        w = self.w
        self.assertEqual(m.numObj, 3)
        self.assertEqual([ax.get_ylabel() for ax in w.objAxes], ["CM", "CL", "CD"])
        self.assertEqual(legendLabels(w.adjointAxes), ["CM", "CL", "CD"])
        self.assertEqual([label.cget("text")[:6] for label in w.valueLabels],
                         ["0.0224", "0.3883", "-0.097"])
        renderer = w.canvas.get_renderer()
        for ax in w.objAxes + w.histAxes:
            with self.subTest(axes=ax.get_ylabel()):
                self.assertGreaterEqual(ax.get_window_extent(renderer).height, 80)
                self.assertGreaterEqual(len([t for t in ax.get_yticklabels() if t.get_text()]), 2)
        self.assertReadable("monitor-three-objectives")
        self.choose(w.historyCombo, "CL Solution", m.change_historyType)
        self.assertReadable("monitor-three-objectives-cl-search")
        # The smallest window, with and without the end of a failed run's
        # log below the plots: still readable, each axes tall enough.
        text = threeObjectives(logwriter.text("optimization"))
        cut = text.rindex("\n", 0, text.index("Evaluating Objective Functions 006")) + 1
        failed = text[:cut] + TRACEBACK
        for name, log in [("finished", text), ("failed", failed)]:
            with self.subTest(log=name):
                writeBytes(self.log, log.encode())
                m.open_log(self.log)
                # A failed run's log opened shows why it failed.
                self.assertEqual(w.messageShown, name == "failed")
                if name == "failed":
                    self.assertTrue(w.messageString.startswith(
                        "The run ended without a solution. The end of its log:"))
                    # In the smallest window, at least the lines that say why.
                    self.assertTrue(w.messageString.endswith(
                        "\n".join(TRACEBACK.rstrip("\n").split("\n")[-3:])), w.messageString)
                m.root.geometry("%dx%d" % m.MIN_WINDOW)
                self.pump(1.0)
                renderer = w.canvas.get_renderer()
                self.assertEqual(m.numObj, 3)
                for ax in w.objAxes + w.histAxes:
                    self.assertGreaterEqual(ax.get_window_extent(renderer).height, 50)
                self.assertReadable("monitor-three-objectives-small-" + name)

    def test_flow_only_log(self):
        for titles in [("Solving Flow\ngiven title",), ("CL Solution\ngiven", "Optimization\ngiven")]:
            with self.subTest(titles=len(titles)):
                self.m = m = freshMonitor()
                self.open(sample("flow"), "0", titles)
                w = self.w
                self.assertTrue(w.fig._suptitle.get_text().startswith("Solving Flow\nAlpha: 2.5,"))
                self.assertEqual(w.historyCombo["values"], ("Flow Solution",))
                self.assertEqual(legendLabels(w.flowAxes), ["Ux", "Uy", "p", "he", "k", "Omega"])
                self.assertEqual(lineData(w.adjointAxes), [])
                self.assertEqual(lineData(w.histAxes[1]), [("CD", 1)])
                self.assertEqual(w.histAxes[1].lines[0].get_marker(), ".")
                self.assertReadable("monitor-flow-only-%d" % len(titles))
                self.choose(w.historyCombo, "Flow Solution", m.change_historyType)
                m.update_labels()
                self.assertEqual(w.historyCombo["values"], ("Flow Solution",))
                with self.assertRaises(SystemExit):
                    m.quit()
                m.root = None

    def test_following_a_live_run(self):
        # The log stops before the end of the CL search until the test has seen
        # that frames of a log that does not grow draw nothing.
        resume = os.path.join(self.dir.name, "resume")
        self.follow("optimization", 0.004, ["--pause-before", "Completed! alpha",
                                            "--resume-file", resume])
        m = self.open(self.log, "1", ("CL Solution\nlive", "Optimization\nlive"))
        w = self.w
        seen = {"cl": False, "opt": False, "drawn": False, "idle": None}
        shot = []
        stale = []
        faults = []

        def watch():
            if w.live and not m.waitingForRun() and m.flowVectors:
                # Each plot and value shows the log as far as the last frame
                # read it, though a frame sets only the plots whose data changed.
                shown = (len(w.flowLines[0].get_xdata()), len(w.histLines[0].get_xdata()),
                         w.valueLabels[0].cget("text"))
                wanted = (max(len(m.tempFlowVectors) - 1, 0), len(m.flowVectors),
                          "%.8f" % m.objectiveValue(m.flowVectors[-1], 0))
                if shown != wanted:
                    stale.append((shown, wanted))
            title = w.fig._suptitle.get_text() if w.fig._suptitle else ""
            seen["cl"] |= m.alpha == 1 and title == "CL Solution\nlive"
            if seen["cl"] and len(m.flowVectors) == 4 and seen["idle"] is None:
                # The writer waits: a second of frames without news draws nothing.
                draws = w.draws
                self.pump(0.6)
                before = w.draws
                self.pump(1.2)
                seen["idle"] = (before - draws >= 0, w.draws - before)
                # The CL search as it is followed: readable, no adjoint axes.
                faults.extend(plotFaults(w))
                screenshot("monitor-live-cl-search")
                open(resume, "w").close()
            seen["opt"] |= m.optimizationRunning == 1 and title == "Optimization\nlive"
            seen["drawn"] |= any(len(line.get_xdata()) > 1 for line in w.flowLines)
            if not shot and m.optimizationRunning == 1 and len(m.flowVectors) >= 2 and m.alpha == 0:
                shot.append(screenshot("monitor-live"))
                faults.extend(plotFaults(w))
            return m.optimizationRunning == 0
        self.assertTrue(self.pump(120, watch), "the live run did not end")
        self.assertEqual(seen, {"cl": True, "opt": True, "drawn": True, "idle": (True, 0)})
        self.assertEqual(stale[:3], [])
        self.assertTrue(shot)
        self.assertEqual(faults, [])
        self.assertFalse(w.live)
        frames = w.frames
        self.pump(1.0)
        self.assertEqual(w.frames, frames, "frames go on after the end marker")
        # Browsing mode with the command-line titles and the whole run; the
        # combo boxes show what is drawn.
        self.assertEqual(w.fig._suptitle.get_text(), "Optimization\nlive")
        self.assertEqual(w.historyCombo["values"], ("CL Solution", "Optimization"))
        self.assertEqual(w.historyCombo.get(), "Optimization")
        self.assertEqual(w.flowAxes.get_title(), "Flow Solution # 4")
        self.assertEqual((w.flowCombo.get(), w.adjCombo.get()), ("4", "3"))
        self.assertEqual(len(w.flowCombo["values"]), 5)
        self.assertEqual(len(m.flowVectors), 5)
        self.assertEqual(legendLabels(w.adjointAxes), ["CL", "CD"])
        self.assertFalse(w.messageShown)
        screenshot("monitor-live-ended")

    def test_a_live_frame_shows_what_a_whole_drawing_shows(self):
        # A live frame draws only the plots whose data changed, and their
        # legends as the pixels they gave before: the canvas must still be
        # what drawing the whole figure gives.
        import numpy as np
        resume = os.path.join(self.dir.name, "resume")
        # The window is watched from before the run writes its first line,
        # however long the window takes to open.
        writeBytes(self.log, b"")
        m = self.open(self.log, "1", ("CL Solution\nlive", "Optimization\nlive"))
        w = self.w
        partial = []
        original = w.drawCanvas

        def drawCanvas(changed=None):
            partial.append(changed is not None and w.layoutKey is not None)
            original(changed)
        w.drawCanvas = drawCanvas
        # Slow enough for frames that draw only the flow plots, between the
        # frames that lay the figure out for a new legend.
        self.follow("optimization", 0.012, ["--pause-before", "Completed! alpha",
                                            "--resume-file", resume])
        compared = []

        def compare():
            renderer = w.canvas.get_renderer()
            frame = np.asarray(renderer.buffer_rgba()).astype(int)
            w.canvas.draw()
            whole = np.asarray(w.canvas.get_renderer().buffer_rgba()).astype(int)
            differ = np.abs(frame - whole).max(axis=2)
            compared.append((int(differ.max()), int((differ > 0).sum())))

        def watch():
            # Compared once while a flow solution grows, once at the pause.
            if not compared and partial[-1:] == [True] and m.flowVectors \
                    and w.flowAxes.get_legend() is not None:
                compare()
            return len(m.flowVectors) == 4 and m.alpha == 1
        self.assertTrue(self.pump(120, watch), "the log did not reach its pause")
        self.pump(1.5)
        # At the pause, the frame a growing flow solution gives: its plots
        # drawn again on their own (the last frame may have needed a layout).
        w.liveKeys.pop(w.flowFig)
        w.liveKeys.pop(w.objFig)
        w.drawLive()
        self.assertEqual(partial[-1], True)
        compare()
        open(resume, "w").close()
        self.assertEqual(len(compared), 2)
        for largest, count in compared:
            # Blending a kept legend gives the same pixels, or one level off.
            self.assertLessEqual(largest, 2, compared)
            self.assertLess(count, 2000, compared)

    def test_a_run_that_dies(self):
        """The window opens while the log is empty, says it waits, and shows the traceback."""
        writeBytes(self.log, b"")
        opened = threading.Event()
        timer = threading.Thread(target=lambda: opened.wait(60) and (
            time.sleep(1.0), writeBytes(self.log, TRACEBACK.encode(), "ab")))
        timer.start()
        try:
            m = self.open(self.log, "1", ("CL Solution\nlive", "Optimization\nlive"), settle=0)
            opened.set()
            w = self.w
            self.assertTrue(w.live)
            self.assertTrue(w.messageShown)
            self.assertIn("Waiting for the run", w.messageString)
            self.assertReadable("monitor-waiting")
            self.assertTrue(self.pump(10, lambda: not w.live), "the live mode did not end")
        finally:
            timer.join()
        text = w.messageString
        self.assertTrue(text.startswith("The run ended without a solution."), text)
        self.assertIn("StandinError: not valid Korvex options: bogus", text)
        self.assertTrue(w.messageFrame.winfo_viewable())
        self.assertEqual((m.optimizationRunning, m.numObj), (0, 2))
        self.assertReadable("monitor-run-died")

    def test_a_second_run_in_the_same_log(self):
        with open(sample("optimization"), "rb") as stream:
            writeBytes(self.log, stream.read())
        age(self.log)
        m = self.open(self.log, "1", ("CL Solution\nlive", "Optimization\nlive"))
        w = self.w
        # The run in the log ended before the monitor started: shown, not followed.
        self.assertTrue(w.live)
        self.assertIn("ended before this monitor started", w.messageString)
        self.assertEqual((w.flowCombo.get(), len(m.flowVectors)), ("4", 5))
        self.assertReadable("monitor-earlier-run")
        # The second run waits at the end of its CL search until the window
        # is seen following it, however busy the machine is.
        resume = os.path.join(self.dir.name, "resume")
        self.follow("optimization", 0.003, ["--append", "--pause-before", "Completed! alpha",
                                            "--resume-file", resume])
        seen = {"restarted": False, "cl": False}

        def watch():
            seen["restarted"] |= m.alpha == 1 and len(m.aFlowVectors) == 0 and m.flowIt >= 0
            seen["cl"] |= seen["restarted"] and w.fig._suptitle.get_text() == "CL Solution\nlive"
            if seen["cl"] and m.flowIt == 3 and not os.path.exists(resume):
                open(resume, "w").close()
            return not w.live
        self.assertTrue(self.pump(120, watch), "the second run was not followed to its end")
        self.assertEqual(seen, {"restarted": True, "cl": True})
        self.assertEqual((len(m.aFlowVectors), len(m.flowVectors), len(m.adjointVectors)), (4, 5, 4))
        self.assertEqual((w.flowCombo.get(), w.adjCombo.get()), ("4", "3"))
        self.assertFalse(w.messageShown)

    def test_extreme_logs_are_drawn_without_errors(self):
        options = logwriter.options("KVSimpleFoam", False)
        head = "\n".join(options).replace("solverName KVSimpleFoam;", "solverName " + "K" * 10000 + ";")
        flow = logwriter.flowSolution(0, 6, 2.0, 0.02, 0.35, ("U", "p", "nuTilda"), 1.0)
        decades = [line.replace("U Initial residual: (", "U Initial residual: (1e-300 ")
                   .replace(" 0)", ")") if line.startswith("U Initial") else line for line in flow]
        decades[decades.index(next(l for l in decades if l.startswith("p Initial")))] = \
            "p Initial residual: 1e140"
        cases = {
            "decades": "\n".join(logwriter.options("KVSimpleFoam", False) + decades) + "\n",
            "interval": "\n".join(options).replace("printInterval 10;", "printInterval 1e308;")
            + "\n" + "\n".join(flow) + "\n",
            "long title": head + "\n" + "\n".join(flow) + "\n",
            "huge values": "\n".join(options + [l.replace("0.0", "1e308") for l in flow]) + "\n",
        }
        rng = random.Random(3)
        base = logwriter.text("optimization").splitlines(True)
        extremes = ["1e308", "-1e308", "1e-320", "nan", "0", "1e300", "-5", "1e-300"]
        for number in range(12):
            cases["fuzzed %d" % number] = "".join(
                " ".join(rng.choice(extremes) if rng.random() < 0.2 else word
                         for word in line.split(" ")) if rng.random() < 0.1 else line
                for line in base)
        first = True
        for name, text in cases.items():
            with self.subTest(name):
                writeBytes(self.log, text.encode())
                if first:
                    m = self.open(self.log, "0", ("a", "b"))
                    first = False
                else:
                    m.open_log(self.log)
                self.pump(0.3)
                self.assertTrue(self.titleFits())
                for combo, handler in [(self.w.flowCombo, m.change_flowIteration),
                                       (self.w.adjCombo, m.change_adjIteration)]:
                    for entry in combo["values"][:3]:
                        self.choose(combo, str(entry), handler)
                self.choose(self.w.historyCombo, self.w.historyCombo["values"][0], m.change_historyType)
                if name == "long title":
                    screenshot("monitor-long-title")


class ResidualTicks(unittest.TestCase):
    """The ticks a residual axis labels, over ranges a log or a zoom gives."""

    def test_enough_distinct_labels_in_every_range(self):
        m = freshMonitor()
        ranges = [(0.06, 0.9), (0.15, 1.2), (0.8e-3, 1.2e-3), (0.95, 1.4), (1.0, 1.04),
                  (0.9999, 1.0001), (9.5, 10.5), (2e-5, 3e-5), (1e-3, 1e-1), (1e-8, 1e2),
                  (1e-300, 1e140), (3e-7, 4e-2), (0.55, 1.9), (0.35, 9.0)]
        # A low axes (a small window, three objectives) has room for fewer.
        for most in (5, 3, 2):
            for low, high in ranges:
                with self.subTest(range=(low, high), most=most):
                    ticks = m.residualTicks(low, high, most)
                    labels = m.residualLabels(ticks)
                    self.assertEqual(ticks, sorted(ticks))
                    self.assertTrue(all(low * (1 - 1e-9) <= t <= high * (1 + 1e-9) for t in ticks))
                    # Within a decade at least three labels where there is
                    # room, always two; never more than one above the room.
                    least = 3 if high / low < 10 and most >= 3 else 2
                    self.assertTrue(least <= len(ticks) <= most + 1, ticks)
                    self.assertEqual(len(set(labels)), len(labels), labels)
        self.assertEqual(m.residualLabels([0.1, 0.2, 0.5]),
                         ["10\u207b\u00b9", "2\u00d710\u207b\u00b9", "5\u00d710\u207b\u00b9"])


class Program(unittest.TestCase):
    """The program as the panel starts it: python pvGUI.py LOG FLAG TITLE [TITLE]."""

    def start(self, args):
        return subprocess.Popen([PYTHON, MONITOR] + args, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def closeAll(self, monitors):
        """Closes every monitor window as the window manager would; the programs end."""
        for window in monitorWindows():
            closeWindow(window)
        results = []
        for monitor in monitors:
            try:
                out, err = monitor.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                monitor.kill()
                out, err = monitor.communicate()
                results.append(("still running", out, err))
                continue
            results.append((monitor.returncode, out, err))
        return results

    def test_a_dying_run_gets_a_window_at_once_and_ends_with_it(self):
        with tempfile.TemporaryDirectory() as folder:
            logs = {name: os.path.join(folder, name + ".txt") for name in
                    ("traceback", "nooptions", "missing")}
            writeBytes(logs["traceback"], TRACEBACK.encode())
            writeBytes(logs["nooptions"], b"Korvex adjoint solver framework\nBuild  : v2.2.7\n")
            monitors = [self.start([log, "1", "CL Solution\nx", "Optimization\ny"])
                        for log in logs.values()]
            self.assertTrue(waitForWindows(3, 60), "a window did not open")
            time.sleep(1.0)
            self.assertTrue(all(monitor.poll() is None for monitor in monitors))
            screenshot("monitor-program-waiting")
            self.assertEqual(self.closeAll(monitors), [(0, "", "")] * 3)

    def test_a_raise_request_leaves_the_program_running(self):
        # "View Optimization Data" raises a monitor that runs by SIGUSR1; its
        # default would end the program.
        import signal
        monitor = self.start([sample("optimization"), "0", "CL Solution\nx", "Optimization\ny"])
        self.assertTrue(waitForWindows(1, 60), "no window")
        window = monitorWindows()[0]
        deadline = time.monotonic() + 30
        while not windowViewable(window) and time.monotonic() < deadline:
            time.sleep(0.1)
        for _ in range(2):
            # Off the screen, as an iconified window: the signal brings it back.
            unmapWindow(window)
            deadline = time.monotonic() + 10
            while windowViewable(window) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertFalse(windowViewable(window))
            monitor.send_signal(signal.SIGUSR1)
            deadline = time.monotonic() + 10
            while not windowViewable(window) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(windowViewable(window), "SIGUSR1 did not raise the window")
        self.assertIsNone(monitor.poll())
        self.assertEqual(self.closeAll([monitor]), [(0, "", "")])

    def test_runs_until_closed_in_both_modes(self):
        with tempfile.TemporaryDirectory() as folder:
            live = os.path.join(folder, "logOpt.txt")
            writer = subprocess.Popen([PYTHON, os.path.join(HERE, "logwriter.py"), "optimization",
                                       live, "--delay", "0.002"])
            runs = [[sample("optimization"), "0", "CL Solution\nAlpha0: 3.000000", "Optimization\nx"],
                    [sample("flow"), "0", "Solving Flow\nAlpha: 3.000000"],
                    [live, "1", "CL Solution\nAlpha0: 3.000000", "Optimization\nx"]]
            monitors = [self.start(args) for args in runs]
            writer.wait(60)
            time.sleep(4)
            self.assertTrue(all(monitor.poll() is None for monitor in monitors))
            self.assertEqual(self.closeAll(monitors), [(0, "", "")] * 3)


if __name__ == "__main__":
    print("screenshots in", SHOTS, file=sys.stderr)
    unittest.main()
