"""Shared pieces of the window tests (run under xvfb-run): a window on a log,
screenshots, and what a person would see wrong in the plots and messages."""

import os
import subprocess
import tempfile
import time
import unittest

from matplotlib.colors import to_rgba

from monitorsupport import HERE, PYTHON, freshMonitor

SHOTS = os.environ.get("MONITOR_SHOT_DIR") or tempfile.mkdtemp(prefix="monitor-shots-")


def screenshot(name):
    path = os.path.join(SHOTS, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
    return path


def wheel(x, y, steps):
    """Turns the mouse wheel with the pointer at (x, y) on the screen, as a
    person does: `steps` notches down (up when negative), real events
    through the X server."""
    import ctypes
    import ctypes.util
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                          ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    xtst.XTestFakeMotionEvent(display, -1, int(x), int(y), 0)
    button = 5 if steps > 0 else 4
    for _ in range(abs(steps)):
        xtst.XTestFakeButtonEvent(display, button, 1, 0)
        xtst.XTestFakeButtonEvent(display, button, 0, 0)
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def lineData(ax):
    return [(line.get_label(), len(line.get_xdata())) for line in ax.lines
            if len(line.get_xdata()) and line.get_label() in ("CD", "CL", "CM", "Ux", "Uy", "Uz",
                                                              "p", "he", "NuTilda", "k", "Omega",
                                                              "Epsilon")]


def legendLabels(ax):
    legend = ax.get_legend()
    return [text.get_text() for text in legend.get_texts()] if legend else []


def tickTexts(ax, which):
    """The tick labels of an axis that are drawn: shown, with text, in view."""
    axis = ax.xaxis if which == "x" else ax.yaxis
    low, high = sorted(axis.get_view_interval())
    coordinate = 0 if which == "x" else 1
    span = (high - low) * 1e-9
    return [label for label in axis.get_ticklabels() if label.get_visible() and label.get_text()
            and to_rgba(label.get_color())[3] > 0
            and low - span <= label.get_position()[coordinate] <= high + span]


def inside(box, outer, slack=0.5):
    return (box.x0 >= outer.x0 - slack and box.x1 <= outer.x1 + slack
            and box.y0 >= outer.y0 - slack and box.y1 <= outer.y1 + slack)


def overlap(a, b, gap=0.0):
    """Whether two boxes overlap, or come closer than `gap` pixels."""
    return (a.x0 < b.x1 + gap and b.x0 < a.x1 + gap
            and a.y0 < b.y1 + gap and b.y0 < a.y1 + gap)


def number(text):
    return float(text.replace("\u2212", "-"))


def hasData(w, line):
    """A line of a residual or an objective with points to draw."""
    return bool(len(line.get_xdata()) and line.get_visible()
                and line.get_label() in w.m.flowResLabels + w.m.objFuncLabels)


def plotFaults(w):
    """What keeps an engineer from reading the plots at a glance, as a list:
    a legend over a plot or out of its sub-figure, tick labels out of their
    sub-figure (left as fragments by a live frame) or over each other, a log
    residual axes with data and fewer than two labelled ticks, fractions on
    an axis that counts iterations or solutions, an axes without data that
    shows ticks of what it showed before, a curve or a mark cut off by the
    limits of its axes."""
    renderer = w.canvas.get_renderer()
    faults = []
    boxes = [(ax, ax.get_window_extent(renderer)) for ax in w.allAxes()]
    for sub in w.allSubfigures():
        for ax in sub.axes:
            name = ax.get_ylabel() or ax.get_title()
            legend = ax.get_legend()
            if legend is not None and legend.get_visible():
                box = legend.get_window_extent(renderer)
                if not inside(box, sub.bbox):
                    faults.append((name, "legend out of its sub-figure"))
                for other, otherBox in boxes:
                    if overlap(box, otherBox):
                        faults.append((name, "legend over the plot of " + other.get_ylabel()))
            xLabels = tickTexts(ax, "x")
            yLabels = tickTexts(ax, "y")
            for label in xLabels + yLabels:
                if not inside(label.get_window_extent(renderer), sub.bbox):
                    faults.append((name, "tick label %r out of its sub-figure" % label.get_text()))
            for labels in (xLabels, yLabels):
                extents = [label.get_window_extent(renderer) for label in labels]
                for first, second in zip(extents, extents[1:]):
                    if overlap(first, second, gap=2.0):
                        faults.append((name, "tick labels %r and %r crowd each other" % (
                            labels[0].get_text(), labels[-1].get_text())))
            for axisLabel, labels in ((ax.xaxis.label, xLabels), (ax.yaxis.label, yLabels)):
                if axisLabel.get_visible() and axisLabel.get_text():
                    box = axisLabel.get_window_extent(renderer)
                    if any(overlap(box, label.get_window_extent(renderer)) for label in labels):
                        faults.append((name, "axis label %r over tick labels" % axisLabel.get_text()))
            for label in xLabels:
                value = number(label.get_text())
                if value != int(value):
                    faults.append((name, "fraction %r on a counting axis" % label.get_text()))
            for line in ax.lines:
                marks = line.get_label() in ("target CL", "CL search ended")
                if not line.get_visible() or not (hasData(w, line) or marks):
                    continue
                # A target line spans the axes: only its height is data.
                spans = ((ax.get_ylim(), line.get_ydata()),) if line.get_label() == "target CL" \
                    else ((ax.get_xlim(), line.get_xdata()), (ax.get_ylim(), line.get_ydata()))
                for bounds, values in spans:
                    low, high = sorted(bounds)
                    slack = (high - low) * 1e-9
                    if len(values) and (min(values) < low - slack or max(values) > high + slack):
                        faults.append((name, "%s cut off by its axes" % line.get_label()))
            drawn = any(hasData(w, line) for line in ax.lines)
            if ax.get_yscale() == "log" and drawn:
                low, high = sorted(ax.get_ylim())
                shown = [label for label in yLabels if low <= label.get_position()[1] <= high]
                if len(shown) < 2:
                    faults.append((name, "%d labelled residual ticks" % len(shown)))
            if not drawn and (yLabels or (xLabels and not any(
                    hasData(w, line) for other in sub.axes for line in other.lines))):
                faults.append((name, "ticks on an axes without data"))
    faults += crossFaults(w, renderer)
    return faults


def texts(sub):
    """The drawn texts of a sub-figure: its title, and of each of its axes the
    title, the axis labels and the tick labels."""
    shown = [sub._suptitle] if getattr(sub, "_suptitle", None) is not None else []
    for ax in sub.axes:
        shown += [ax.title, ax.xaxis.label, ax.yaxis.label]
        shown += tickTexts(ax, "x") + tickTexts(ax, "y")
    return [text for text in shown if text.get_visible() and text.get_text()]


def crossFaults(w, renderer):
    """An axis label over a text of another sub-figure (its axis labels, tick
    labels, titles): two plots stacked too tightly for their labels."""
    faults = []
    subs = w.allSubfigures()
    for sub in subs:
        labels = [label for ax in sub.axes for label in (ax.xaxis.label, ax.yaxis.label)
                  if label.get_visible() and label.get_text()]
        for label in labels:
            box = label.get_window_extent(renderer)
            for other in subs:
                if other is sub:
                    continue
                for text in texts(other):
                    if overlap(box, text.get_window_extent(renderer)):
                        faults.append((label.get_text(), "axis label over %r of another plot"
                                       % text.get_text()))
    return faults


def messageFaults(w):
    """A shown message that lies over the figure or does not show all its text."""
    if not w.messageShown:
        return []
    w.update_idletasks()
    faults = []
    # The plots as far as they are in view: they may scroll under the message.
    canvas = w.figureView
    box = w.messageFrame
    if not box.winfo_viewable():
        faults.append("message not shown")
    top, bottom = box.winfo_rooty(), box.winfo_rooty() + box.winfo_height()
    canvasTop = canvas.winfo_rooty()
    canvasBottom = canvasTop + canvas.winfo_height()
    if top < canvasBottom and canvasTop < bottom:
        faults.append("message over the figure")
    if not w.messageInView():
        faults.append("message text cut: %r" % (w.message.yview(),))
    if w.message.get("1.0", "end-1c") != w.messageString:
        faults.append("message text differs")
    return faults


def threeObjectives(text):
    """A log of three objectives (CD, CL, CM) from one of two."""
    out = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        out.append(line)
        if line == "    CL" and lines[i + 1] == "    {":
            # The CL entry of the options, once more for CM.
            end = lines.index("    }", i + 2)
            block = lines[i:end + 1]
            out += lines[i + 1:end + 1]
            out += [entry.replace("CL", "CM") for entry in block]
            i = end + 1
            continue
        if line.startswith("CL-part1-force: "):
            out.append("CM-part1-force: %.8g" % (-0.25 * float(line.split()[1])))
        if line == "Total iterations 30":
            # The CL series of the adjoint solution, once more for CM.
            # The nearest series before, looked for backwards: a long log
            # holds many.
            start = next(k for k in range(i - 1, -1, -1) if lines[k].startswith(
                "Solving adjoint linear equation for CL"))
            out += [entry.replace("for CL", "for CM") for entry in lines[start:i + 1]]
        i += 1
    return "\n".join(out)


class WindowFixture(unittest.TestCase):
    """A window of a freshly loaded monitor program on a log of a temporary folder."""

    def setUp(self):
        self.m = freshMonitor()
        self.errors = []
        self.dir = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.dir.name, "logOpt.txt")
        self.writer = None
        self.processes = []

    def tearDown(self):
        for process in ([self.writer] if self.writer else []) + self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        if self.m.root is not None:
            try:
                self.m.window.stopLive()
                self.m.root.destroy()
            except Exception:
                pass
        self.dir.cleanup()

    def close(self):
        """Closes the window; the next open() starts a newly loaded program."""
        if self.m.root is not None:
            self.m.window.stopLive()
            self.m.root.destroy()
        self.m = freshMonitor()
        self.errors = []

    def shown(self):
        """What the window shows, as far as a person compares two windows."""
        w = self.w
        return {"title": w.fig._suptitle.get_text() if w.fig._suptitle else "",
                "message": w.messageString if w.messageShown else None,
                "live": w.live,
                "boxes": (w.historyCombo.get(), w.flowCombo.get(), w.adjCombo.get(),
                          tuple(w.flowCombo["values"]), tuple(w.adjCombo["values"])),
                "lines": [lineData(ax) for ax in w.allAxes()],
                "values": [label.cget("text") for label in w.valueLabels]}

    def open(self, log, flag, titles, settle=0.5, options=()):
        m = self.m
        m.startUp(["pvGUI.py", log, flag] + list(titles) + list(options),
                  m.MonitorWindow.READ_BUDGET)
        m.buildWindow()
        m.root.report_callback_exception = lambda *info: self.errors.append(info)
        self.assertTrue(self.pump(30, lambda: m.root.winfo_viewable()), "no window")
        self.pump(settle)
        self.w = m.window
        self.w.m = m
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
        self.writer = subprocess.Popen([PYTHON, os.path.join(HERE, "logwriter.py"), kind,
                                        self.log, "--delay", str(delay)] + list(extra))
        return self.log

    def titleFits(self):
        """The figure title lies inside the canvas."""
        w = self.w
        w.canvas.draw()
        box = w.fig._suptitle.get_window_extent(w.canvas.get_renderer())
        width, height = w.canvas.get_width_height()
        return box.x0 >= 0 and box.x1 <= width and box.y1 <= height and box.height > 0

    def assertReadable(self, shot=None):
        """The plots and the message as a person sees them, once the window
        has done what is pending (a new layout after a resize): nothing in
        the way."""
        self.pump(0.5)
        if shot:
            screenshot(shot)
        self.assertEqual(plotFaults(self.w), [])
        self.assertEqual(messageFaults(self.w), [])
