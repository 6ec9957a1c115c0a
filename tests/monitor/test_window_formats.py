#!/usr/bin/env python3
"""The window on the log formats engineers meet (run under xvfb-run): other
residual sets, forces before the residuals, three objectives, long CL
searches, two runs; browsed in every view and followed live, at the smallest
window and a large one. Screenshots go to MONITOR_SHOT_DIR."""

import os
import sys
import unittest

from monitorsupport import writeBytes
from windowsupport import SHOTS, WindowFixture, lineData, plotFaults, screenshot
import logformats


class Formats(WindowFixture):
    def test_every_log_format_is_readable(self):
        # Logs of the forms engineers meet (other residual sets, forces
        # before the residuals, CM, long CL searches, two runs), browsed in
        # every view at the smallest window and a large one.
        first = True
        for name in logformats.FORMATS:
            path = os.path.join(self.dir.name, name + ".txt")
            logformats.write(path, name, 3000)
            if first:
                m = self.open(path, "0", ("a", "b"))
                first = False
            else:
                m.open_log(path)
            drawn = []
            for geometry in ("%dx%d" % m.MIN_WINDOW, "1440x920"):
                m.root.geometry(geometry)
                self.pump(0.5)
                for view in self.w.historyCombo["values"]:
                    with self.subTest(format=name, geometry=geometry, view=view):
                        self.choose(self.w.historyCombo, view, m.change_historyType)
                        self.assertReadable()
                        drawn.append(any(lineData(ax) for ax in self.w.allAxes()))
            self.assertTrue(any(drawn), name)
        # Forces printed before the residuals leave every objective value of
        # the rules' reading zero: a history drawn on a range around zero.
        self.assertEqual(name, list(logformats.FORMATS)[-1])
        m.open_log(os.path.join(self.dir.name, "kepsilon.txt"))
        self.pump(0.3)
        cd = self.w.stackAxes(self.w.histAxes, 0)
        self.assertEqual(set(self.w.histLines[0].get_ydata()), {0.0})
        low, high = cd.get_ylim()
        self.assertTrue(low < 0 < high)
        self.assertReadable("monitor-forces-first")

    def test_live_frames_of_other_formats_are_readable(self):
        # Three objectives, another residual set and a long CL search,
        # followed as they grow in the smallest window: every frame readable.
        for name in ("cm", "komega", "clsearch"):
            with self.subTest(format=name):
                self.close()
                writeBytes(self.log, b"")
                m = self.open(self.log, "1", ("CL Solution\nlive, target CL: 0.45",
                                              "Optimization\nlive, target CL: 0.45"))
                w = self.w
                m.root.geometry("%dx%d" % m.MIN_WINDOW)
                self.pump(0.5)
                faults = []
                frames = []
                original = w.drawLive

                def drawLive():
                    original()
                    frames.append(len(m.flowVectors) + len(m.aFlowVectors))
                    faults.extend(plotFaults(w))
                w.drawLive = drawLive
                text = logformats.text(name, 3000)
                for start in range(0, len(text), 1500):
                    writeBytes(self.log, text[start:start + 1500].encode(), mode="ab")
                    self.pump(0.15)
                self.pump(1.0)
                # Frames of several solutions, and the run's end browsed.
                self.assertGreaterEqual(len(set(frames)), 3, frames)
                self.assertFalse(w.live)
                # The view box names the view drawn, the one the run ended in.
                self.assertEqual(w.historyCombo.get(), "CL Solution" if m.alpha == 1
                                 else w.historyCombo["values"][-1])
                self.assertEqual(w.fig._suptitle.get_text(), m.viewTitle())
                faults.extend(plotFaults(w))
                screenshot("monitor-live-" + name)
                self.assertEqual(sorted(set(faults)), [])


if __name__ == "__main__":
    print("screenshots in", SHOTS, file=sys.stderr)
    unittest.main()
