#!/usr/bin/env python3
"""The window with its plots in one column (run under xvfb-run): in the strip
of 448 px that the client leaves beside it as it opens on a 1600x1000
screen, and in a window resized that narrow. Whatever the run shows (two or
three objectives, followed live or browsed, a run that failed or stopped),
the window keeps its place and size, its plots keep the height their labels
need and scroll with the mouse wheel where the window is lower, and all of
it reads. Screenshots go to MONITOR_SHOT_DIR."""

import os
import subprocess
import sys
import unittest

from monitorsupport import TRACEBACK, writeBytes
from windowsupport import SHOTS, WindowFixture, lineData, screenshot, threeObjectives, wheel
import logwriter

CL_TITLE = "CL Solution\nAlpha0: 3.000000, target CL: 0.4"
OPT_TITLE = ("Optimization\nMach Number: 0.1, Reynolds Number: 2286666, target CL: 0.4\n"
             "Mesh Cells: 12288, Solver: KVSimpleFoam, Turbulence Model: SpalartAllmaras")
TITLES = (CL_TITLE, OPT_TITLE)
# The client's frame as it opens on the test display.
BESIDE = "--beside=0,0,1152,762"
RUNNING_UNTIL = "Evaluating Objective Functions 006"
# A run dead on an option: a traceback through the framework.
DEEP_TRACEBACK = TRACEBACK.replace("pellunor_standin.", (
    '  File "/usr/lib/python3/dist-packages/korvex/pykorvex.py", line 99, in __init__\n'
    '    require(not unknown, "not valid Korvex options: %s", ", ".join(unknown))\n'
    '  File "/usr/lib/python3/dist-packages/korvex/pellunor_standin.py", line 20, in require\n'
    '    raise StandinError(message % args if args else message)\n'
    'pellunor_standin.'))


def upTo(text, marker):
    """The log up to the line holding `marker` (a run going on there)."""
    return text[:text.rindex("\n", 0, text.index(marker)) + 1]


def endedProcess():
    """The id of a process that has ended."""
    process = subprocess.Popen(["true"])
    process.wait()
    return process.pid


def place(root):
    return (root.winfo_width(), root.winfo_height(), root.winfo_x(), root.winfo_y())


def textRoom(combo):
    """The width in pixels of the part of a combo box that shows its text."""
    middle = combo.winfo_height() // 2
    room = [x for x in range(combo.winfo_width()) if combo.identify(x, middle) == "textarea"]
    return len(room)


class NarrowWindow(WindowFixture):
    def openNarrow(self, flag, setting, options=()):
        """Opens the window on the log beside the client, or resizes it
        narrow after it opened; from then on every place and size the
        window takes is recorded. Returns the place it must keep."""
        beside, geometry = setting
        m = self.open(self.log, flag, TITLES, options=([BESIDE] if beside else []) + list(options))
        root = m.root
        if geometry:
            root.geometry(geometry)
            self.pump(1.0)
        kept = place(root)
        if beside:
            self.assertEqual(kept, (448, 920, 1152, 0))
        else:
            self.assertEqual("%dx%d" % kept[:2], geometry)
        self.places = set()
        root.bind("<Configure>", lambda event: self.places.add(place(root))
                  if event.widget is root else None, add="+")
        self.assertTrue(self.w.narrow)
        return kept

    def assertNarrowReadable(self, kept, shot):
        """The window where it was, the plots in one column, each as tall as
        its labels need, readable at the top and scrolled to their end with
        the mouse wheel; the controls in view beside or below them."""
        w, root = self.w, self.m.root
        self.pump(0.5)
        self.assertEqual(place(root), kept)
        self.assertEqual(self.places - {kept}, set(), "the window moved or changed its size")
        self.assertTrue(w.narrow)
        boxes = [sub.bbox for sub in w.allSubfigures()]
        for upper, lower in zip(boxes, boxes[1:]):
            self.assertGreaterEqual(upper.y0, lower.y1 - 1)
            self.assertGreater(lower.width, 0.95 * w.fig.bbox.width)
        renderer = w.canvas.get_renderer()
        for ax in (w.flowAxes, w.adjointAxes):
            self.assertGreaterEqual(ax.get_window_extent(renderer).height, 80, ax.get_ylabel())
        for ax in w.objAxes + w.histAxes:
            self.assertGreaterEqual(ax.get_window_extent(renderer).height, 45, ax.get_ylabel())
        for widget in (w.historyCombo, w.flowCombo, w.adjCombo, w.openButton, w.valueFrame,
                       w.toolbar):
            # In view: not under another widget, not past the window's edges.
            seen = root.winfo_containing(widget.winfo_rootx() + widget.winfo_width() // 2,
                                         widget.winfo_rooty() + widget.winfo_height() // 2)
            self.assertTrue(str(seen).startswith(str(widget)), (widget, seen))
            self.assertLessEqual(widget.winfo_rootx() + widget.winfo_width(),
                                 root.winfo_rootx() + root.winfo_width(), widget)
            self.assertLessEqual(widget.winfo_rooty() + widget.winfo_height(),
                                 root.winfo_rooty() + root.winfo_height(), widget)
        for combo in (w.historyCombo, w.flowCombo, w.adjCombo):
            # What it shows, whole: not under its arrow.
            self.assertLessEqual(w.panelFont.measure(combo.get()), textRoom(combo), combo.get())
        view, figure = w.figureView, w.canvas.get_tk_widget()
        if w.messageShown:
            # The message takes its share; the plots keep a view of theirs.
            self.assertGreaterEqual(view.winfo_height(), 200)
        self.assertEqual(figure.winfo_rooty(), view.winfo_rooty())
        self.assertReadable(shot)
        bottom = lambda: figure.winfo_rooty() + figure.winfo_height()
        viewBottom = view.winfo_rooty() + view.winfo_height()
        if bottom() <= viewBottom + 1:
            # All of it in view: nothing to scroll.
            self.assertFalse(w.figureScroll.winfo_ismapped())
            return
        self.assertTrue(w.figureScroll.winfo_ismapped())
        x = view.winfo_rootx() + view.winfo_width() // 2
        y = view.winfo_rooty() + view.winfo_height() // 2
        for _ in range(40):
            wheel(x, y, 1)
            self.pump(0.05)
            if bottom() <= viewBottom + 1:
                break
        # The history's x axis, the figure's last pixels, come into view.
        self.assertLessEqual(bottom(), viewBottom + 1, "the plots do not scroll to their end")
        self.assertReadable(shot + "-scrolled")
        wheel(x, y, -40)
        self.assertTrue(self.pump(5, lambda: figure.winfo_rooty() == view.winfo_rooty()),
                        "the plots do not scroll back")
        self.assertEqual(place(root), kept)

    def runStates(self, setting, name):
        """Every state a run shows, in a narrow window: three objectives
        followed live and browsed, a run failed when the window opens, one
        that fails or whose job ends without a word while followed, three
        objectives of a failed run, and "Open File" on a failed run's log."""
        two = logwriter.text("optimization")
        three = threeObjectives(two)
        states = [
            ("three-objectives", upTo(three, RUNNING_UNTIL), "1", [], three, None),
            ("failed-at-open", upTo(two, RUNNING_UNTIL) + DEEP_TRACEBACK, "1", [], None,
             "not valid Korvex options"),
            ("failing-live", upTo(two, RUNNING_UNTIL), "1", [], TRACEBACK,
             "not valid Korvex options"),
            ("stopped", upTo(two, RUNNING_UNTIL), "1", ["--job=%d" % endedProcess()], None,
             "The run stopped without a solution"),
            ("three-objectives-failed", upTo(three, RUNNING_UNTIL) + TRACEBACK, "0", [], None,
             "not valid Korvex options"),
        ]
        for state, before, flag, options, after, said in states:
            with self.subTest(state=state):
                self.close()
                writeBytes(self.log, before.encode())
                kept = self.openNarrow(flag, setting, options)
                w, m = self.w, self.m
                objectives = 3 if state.startswith("three") else 2
                if after is not None:
                    self.assertTrue(self.pump(20, lambda: w.live and lineData(w.flowAxes)
                                              and w.stackCount == objectives), "not followed")
                    self.assertNarrowReadable(kept, "monitor-narrow-%s-%s-live" % (name, state))
                    writeBytes(self.log, (after[len(before):] if after.startswith(before)
                                          else after).encode(), mode="ab")
                self.assertTrue(self.pump(30, lambda: not w.live and (
                    said is None or w.messageShown)), "the run's end is not shown")
                self.pump(0.5)
                self.assertEqual((m.numObj, w.stackCount), (objectives, objectives))
                if said is None:
                    self.assertFalse(w.messageShown)
                    self.assertEqual(w.historyCombo.get(), "Optimization")
                    self.assertTrue(lineData(w.histAxes[0]))
                else:
                    self.assertIn(said, w.messageString)
                    # What tells why: the end of the log down to its last line.
                    self.assertTrue(w.messageString.endswith(before.rstrip("\n").split("\n")[-1]
                                                             if said.startswith("The run stopped")
                                                             else "bogus"), w.messageString)
                self.assertNarrowReadable(kept, "monitor-narrow-%s-%s" % (name, state))
        # "Open File" on a failed run's log in a narrow window browsing a
        # finished run: the same window, the failure below the plots.
        self.close()
        writeBytes(self.log, logwriter.text("optimization").encode())
        kept = self.openNarrow("0", setting)
        failed = os.path.join(self.dir.name, "failed.txt")
        writeBytes(failed, (upTo(three, RUNNING_UNTIL) + TRACEBACK).encode())
        self.m.open_log(failed)
        self.pump(1.0)
        w = self.w
        self.assertTrue(w.messageShown and lineData(w.flowAxes) and lineData(w.histAxes[0]))
        self.assertEqual(w.stackCount, 3)
        self.assertNarrowReadable(kept, "monitor-narrow-%s-opened-failed" % name)

    def test_every_run_state_beside_the_client(self):
        self.runStates((True, None), "beside")

    def test_every_run_state_resized_narrow(self):
        # A window opened without the client's frame, made narrow by the
        # user: as tall as the strip, and as low as a window may be.
        for geometry in ("448x920", "448x640"):
            with self.subTest(geometry=geometry):
                self.runStates((False, geometry), "resized-" + geometry)

    def test_a_new_size_is_drawn_once_when_the_canvas_has_it(self):
        # Three objectives in the strip make the plots taller than the view
        # and bring the scroll bar, which narrows the canvas: as the window
        # opens on them, and on "Open File" from two objectives, the figure
        # is drawn once, at the size it ends with, as a draw of its own of
        # that figure gives it. A window resized is laid out and drawn once.
        # A canvas that never gets the size it was given is drawn all the same.
        import numpy as np
        two = logwriter.text("optimization")
        three = os.path.join(self.dir.name, "three.txt")
        writeBytes(three, threeObjectives(two).encode())
        renders = []

        def watch(m):
            draw = m.MonitorCanvas.draw

            def counted(canvas):
                # Not shown yet, a canvas may be drawn unseen at its first size.
                if canvas.get_tk_widget().winfo_width() >= 50:
                    renders.append(tuple(round(size) for size in canvas.figure.bbox.size))
                draw(canvas)
            m.MonitorCanvas.draw = counted
            return draw

        def drawnOnce(objectives=3, scrolls=True):
            w = self.w
            figure = w.canvas.get_tk_widget()
            self.assertEqual((w.stackCount, bool(w.figureScroll.winfo_ismapped())),
                             (objectives, scrolls))
            self.assertEqual(renders, [(figure.winfo_width(), figure.winfo_height())])
            del renders[:]

        watch(self.m)
        self.open(three, "0", TITLES, options=[BESIDE])
        self.pump(0.5)
        drawnOnce()
        self.close()
        draw = watch(self.m)
        writeBytes(self.log, two.encode())
        kept = self.openNarrow("0", (True, None))
        w, m = self.w, self.m
        del renders[:]
        m.open_log(three)
        self.pump(1.0)
        drawnOnce()
        shown = np.asarray(w.canvas.get_renderer().buffer_rgba()).astype(int)
        draw(w.canvas)
        self.assertEqual(int(np.abs(shown - np.asarray(
            w.canvas.get_renderer().buffer_rgba()).astype(int)).max()), 0)
        self.assertNarrowReadable(kept, "monitor-narrow-opened-three")
        for geometry, scrolls in (("440x700", True), ("1200x800", False)):
            with self.subTest(geometry=geometry):
                del renders[:]
                m.root.geometry(geometry)
                self.pump(1.0)
                drawnOnce(3, scrolls)
                self.assertReadable()
        # A size the canvas was given and never got: drawn after a while.
        w.figureSize = (w.figureSize[0] + 7, w.figureSize[1])
        w.drawCanvas()
        self.pump(0.2)
        self.assertEqual(renders, [])
        self.assertTrue(self.pump(5, lambda: renders))
        self.assertReadable()

    def test_a_narrow_window_beside_the_client_is_readable(self):
        # Two objectives in the strip: the plots in one column, all of them
        # in view, the controls below them, readable live, browsing and in
        # the CL search; a window resized wide puts them side by side again,
        # and back.
        before = upTo(logwriter.text("optimization"), RUNNING_UNTIL)
        writeBytes(self.log, before.encode())
        kept = self.openNarrow("1", (True, None))
        root, w = self.m.root, self.w
        self.assertTrue(self.pump(20, lambda: w.live and lineData(w.flowAxes)))
        self.assertNarrowReadable(kept, "monitor-narrow-live")
        self.assertFalse(w.figureScroll.winfo_ismapped())
        self.assertGreaterEqual(w.panel.winfo_y(), w.plotArea.winfo_y() + w.plotArea.winfo_height())
        with open(self.log, "ab") as log:
            log.write(logwriter.text("optimization")[len(before):].encode())
        self.assertTrue(self.pump(20, lambda: not w.live), "the run did not end")
        self.assertNarrowReadable(kept, "monitor-narrow-browsing")
        self.choose(w.historyCombo, "CL Solution", self.m.change_historyType)
        self.assertNarrowReadable(kept, "monitor-narrow-cl-search")
        # The longest view name in the view box, down to the narrowest window.
        self.choose(w.historyCombo, "Optimization", self.m.change_historyType)
        for geometry, narrow in (("1440x920", False), ("448x920", True), ("448x640", True),
                                 ("%dx640" % self.m.NARROW_WINDOW[0], True)):
            with self.subTest(geometry=geometry):
                root.geometry(geometry)
                self.pump(1.0)
                self.assertEqual((w.narrow, self.m.numObj), (narrow, 2))
                self.assertTrue(lineData(w.histAxes[0]))
                # Side by side, the plots take the window's height: nothing scrolls.
                if not narrow:
                    self.assertFalse(w.figureScroll.winfo_ismapped())
                    self.assertEqual(w.canvas.get_tk_widget().winfo_height(),
                                     w.figureView.winfo_height())
                for combo in (w.historyCombo, w.flowCombo, w.adjCombo):
                    self.assertLessEqual(w.panelFont.measure(combo.get()), textRoom(combo))
                self.assertReadable("monitor-narrow-resized-" + geometry)


if __name__ == "__main__":
    print("screenshots in", SHOTS, file=sys.stderr)
    unittest.main()
