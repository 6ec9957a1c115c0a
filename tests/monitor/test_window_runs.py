#!/usr/bin/env python3
"""The window in every state of a run (run under xvfb-run): a finished run,
one that died before or after the monitor started, one still going, the run
just launched by "Run Case" (--from), a run whose job ended without a word
(--job), a raise request (SIGUSR1), a window opened beside the client
(--beside). Screenshots go to MONITOR_SHOT_DIR."""

import os
import signal
import subprocess
import sys
import time
import unittest

from monitorsupport import PYTHON, TRACEBACK, age, freshMonitor, sample, writeBytes
from windowsupport import SHOTS, WindowFixture, lineData, screenshot
import logwriter

CL_TITLE = "CL Solution\nAlpha0: 3.000000, target CL: 0.4"
OPT_TITLE = ("Optimization\nMach Number: 0.1, Reynolds Number: 2286666, target CL: 0.4\n"
             "Mesh Cells: 12288, Solver: KVSimpleFoam, Turbulence Model: SpalartAllmaras")
TITLES = (CL_TITLE, OPT_TITLE)


def optimizationUpTo(marker):
    """The optimization log up to the line holding `marker` (a run going on there)."""
    text = logwriter.text("optimization")
    return text[:text.rindex("\n", 0, text.index(marker)) + 1]


def logText(path):
    try:
        with open(path) as stream:
            return stream.read()
    except OSError:
        return ""


def endedProcess():
    """The id of a process that has ended."""
    process = subprocess.Popen(["true"])
    process.wait()
    return process.pid


class RunStates(WindowFixture):
    def test_a_finished_run_is_browsed_at_once(self):
        # "View Optimization Data" on a run that has ended: with the flag 0,
        # or with the flag 1 of a job that has ended since, the run's end
        # written just now or long ago.
        # The log tells at the start that the run has ended; a job that has
        # ended since and a log quiet for long tell it at the first frames.
        cases = [("0", [], False, True), ("0", [], True, True), ("1", [], False, True),
                 ("1", ["--job=%d" % endedProcess()], True, False)]
        for flag, options, aged, atStart in cases:
            with self.subTest(flag=flag, options=options, aged=aged):
                self.close()
                writeBytes(self.log, logwriter.text("optimization").encode())
                if aged:
                    age(self.log)
                m = self.open(self.log, flag, TITLES, settle=0, options=options)
                if atStart:
                    self.assertFalse(self.w.live)
                    self.assertEqual(self.w.frames, 0)
                self.assertTrue(self.pump(10, lambda: not self.w.live), "still live")
                self.pump(0.3)
                shown = self.shown()
                self.assertEqual(shown["message"], None)
                self.assertEqual(shown["boxes"][:3], ("Optimization", "4", "3"))
                self.assertEqual(len(shown["boxes"][3]), 5)
                # A browsed log shows the titles rebuilt from it; a run seen
                # ending keeps the titles it was started with.
                self.assertIn(shown["title"], (m.searchOptTitle, OPT_TITLE))
                self.assertReadable("monitor-finished-run-%s%s" % (flag, "-aged" if aged else ""))

    def test_a_run_dead_before_the_start_shows_as_one_that_dies_after(self):
        before = optimizationUpTo("Evaluating Objective Functions 006")
        writeBytes(self.log, (before + TRACEBACK).encode())
        self.open(self.log, "0", TITLES)
        dead = self.shown()
        self.assertReadable("monitor-dead-before-start")
        self.assertFalse(dead["live"])
        self.assertEqual(dead["title"], OPT_TITLE)
        message = dead["message"]
        self.assertTrue(message.startswith("The run ended without a solution. The end of its log:"))
        # What tells why it failed: the traceback and the five lines before it.
        context = before.rstrip("\n").split("\n")[-5:]
        self.assertEqual(message.split("\n")[2:], context + TRACEBACK.rstrip("\n").split("\n"))

        self.close()
        writeBytes(self.log, before.encode())
        self.open(self.log, "1", TITLES)
        self.assertTrue(self.w.live)
        writeBytes(self.log, TRACEBACK.encode(), mode="ab")
        self.assertTrue(self.pump(20, lambda: not self.w.live), "the live mode did not end")
        self.pump(0.3)
        self.assertEqual(self.shown(), dead)

        # Dead before it printed anything: the failure, with the titles the
        # panel gave, not titles of a log that holds no options.
        for flag in ("0", "1"):
            with self.subTest(flag=flag):
                self.close()
                writeBytes(self.log, TRACEBACK.encode())
                self.open(self.log, flag, TITLES)
                self.assertTrue(self.pump(15, lambda: not self.w.live))
                shown = self.shown()
                self.assertEqual(shown["title"], CL_TITLE)
                self.assertEqual(shown["message"], "The run ended without a solution. The end "
                                 "of its log:\n\n" + TRACEBACK.rstrip("\n"))
                self.assertEqual(shown["lines"], [[]] * 6)
                self.assertReadable("monitor-dead-at-once-%s" % flag)

    def test_run_case_follows_the_run_just_launched(self):
        # The log holds an earlier run, killed while it ran (no end line),
        # written just now: only what comes after --from is the new run.
        earlier = optimizationUpTo("Evaluating Objective Functions 007")
        writeBytes(self.log, earlier.encode())
        m = self.open(self.log, "1", TITLES, options=["--from=%d" % len(earlier.encode())])
        w = self.w
        self.assertTrue(w.live)
        self.assertEqual(w.messageString, "Waiting for the run just launched: the log %s shows "
                         "nothing of it yet." % self.log)
        self.assertEqual((m.flowVectors, m.aFlowVectors, m.flowIt), ([], [], -1))
        self.assertEqual(self.shown()["lines"], [[]] * 6)
        # The title the panel gave the run, as its first view begins it.
        self.assertEqual(self.shown()["title"], CL_TITLE)
        self.assertTrue(self.titleFits())
        self.assertReadable("monitor-run-case-waiting")

        frames = []
        original = w.drawLive

        def drawLive():
            original()
            # What the solution boxes hold right after each live frame drew.
            # Live, the completed solutions of the search or the
            # optimization going on are the flow history.
            history = m.flowVectors
            wantedFlow = [str(i) for i in range(len(history))]
            if m.flowIt >= len(history):
                wantedFlow.append(str(m.flowIt))
            wantedFlow = wantedFlow or [""]
            flow = str(m.flowIt) if m.flowIt >= 0 else ""
            if m.alpha == 1 or not m.optimizationFound or m.adjIt is None:
                wantedAdjoint, adjoint = [""], ""
            else:
                wantedAdjoint = [str(i) for i in range(len(m.adjointVectors))]
                if m.adjIt is not None and m.adjIt >= len(m.adjointVectors):
                    wantedAdjoint.append(str(m.adjIt))
                adjoint = str(m.adjIt)
            frames.append(((list(map(str, w.flowCombo["values"])), w.flowCombo.get(),
                            list(map(str, w.adjCombo["values"])), w.adjCombo.get()),
                           (wantedFlow, flow, wantedAdjoint, adjoint),
                           w.flowAxes.get_title(), m.alpha))
        w.drawLive = drawLive
        # The run waits at the end of its CL search until frames of it were seen.
        resume = os.path.join(self.dir.name, "resume")
        self.follow("optimization", 0.006, ["--append", "--pause-before", "Completed! alpha",
                                            "--resume-file", resume])
        shot = []

        def watch():
            if not os.path.exists(resume) and any(frame[3] == 1 and frame[1][1] == "3"
                                                  for frame in frames):
                open(resume, "w").close()
            if not shot and m.alpha == 0 and len(m.adjointVectors) >= 2:
                shot.append(screenshot("monitor-run-case-live"))
            return not w.live
        self.assertTrue(self.pump(120, watch), "the new run was not followed to its end")
        self.assertTrue(shot)
        # Frames of the CL search and of the optimization, with its adjoint solutions.
        self.assertEqual({frame[3] for frame in frames}, {0, 1})
        self.assertTrue(any(frame[1][3] for frame in frames))
        self.assertEqual([frame for frame in frames if frame[0] != frame[1]], [])
        # The live boxes name the solution the flow plot shows.
        self.assertEqual([f for f in frames if f[2] != "Flow Solution # " + f[0][1]], [])
        # Only the new run: its CL search and its optimization.
        self.assertEqual((len(m.aFlowVectors), len(m.flowVectors), len(m.adjointVectors)), (4, 5, 4))
        self.assertEqual(self.shown()["boxes"][:3], ("Optimization", "4", "3"))
        self.assertFalse(w.messageShown)
        # "Open File" reads the log it is given whole, from its first byte.
        m.open_log(sample("optimization"))
        self.assertEqual((len(m.aFlowVectors), len(m.flowVectors), len(m.adjointVectors)), (4, 5, 4))
        m.open_log(self.log)
        # The whole log, as the rules read it: the CL search's history also
        # holds the three solutions the earlier run's optimization completed.
        self.assertEqual((len(m.aFlowVectors), len(m.flowVectors)), (3 + 4, 5))

    def test_a_run_whose_job_ended_without_a_word(self):
        job = subprocess.Popen(["sleep", "600"], start_new_session=True)
        self.processes.append(job)
        before = optimizationUpTo("Evaluating Objective Functions 006")
        writeBytes(self.log, before.encode())
        m = self.open(self.log, "1", TITLES, options=["--job=%d" % job.pid])
        w = self.w
        # Followed while the job runs, however long the log stays quiet.
        self.assertTrue(self.pump(30, lambda: m.flowIt == 1 and not w.messageShown))
        self.pump(4.0)
        self.assertTrue(w.live)
        self.assertFalse(w.messageShown)
        job.kill()
        job.wait()
        self.assertTrue(self.pump(30, lambda: not w.live), "the stopped run is still followed")
        self.assertTrue(w.stopped)
        text = w.messageString
        self.assertTrue(text.startswith("The run stopped without a solution: its job (process %d) "
                                        "is no longer running" % job.pid), text)
        self.assertTrue(text.endswith(before.rstrip("\n").split("\n")[-1]), text)
        self.assertEqual(self.shown()["boxes"][1:3], ("1", "1"))
        self.assertEqual(m.optimizationRunning, 0)
        self.assertReadable("monitor-job-stopped")
        # The log grows again (the job was only the host's view of it): followed again.
        writeBytes(self.log, "\n".join(logwriter.flowSolution(
            6, 3, 4.0, 0.022, 0.4, ("U", "p", "nuTilda"), 5.0)).encode(), mode="ab")
        self.assertTrue(self.pump(20, lambda: w.live and m.flowIt == 2 and not w.messageShown),
                        "the log that grows again is not followed")

    def test_a_run_ended_without_a_solution_shows_the_one_it_was_reading(self):
        # Where the residuals tell why a run ended: the solution it was
        # reading when it failed or its job went, in the CL search, in the
        # optimization's flow solution or in an adjoint solution. Seen live,
        # it stays drawn and chosen once the run has ended; a monitor opened
        # on the dead run shows the same.
        text = logwriter.text("optimization")
        search = text.index("Evaluating Objective Functions 001")
        flow = text.index("Evaluating Objective Functions 006")
        adjoint = text.index("Evaluating Objective Function Sensitivities 003")
        cuts = {"search": text.index("Time = 30", search), "flow": text.index("Time = 30", flow),
                "adjoint": text.index("Main iteration 12", adjoint)}
        for where, cut in cuts.items():
            before = text[:cut]
            died = {}
            for how in ("failed", "stopped"):
                with self.subTest(where=where, how=how):
                    self.close()
                    writeBytes(self.log, before.encode())
                    options = []
                    if how == "stopped":
                        job = subprocess.Popen(["sleep", "600"], start_new_session=True)
                        self.processes.append(job)
                        options = ["--job=%d" % job.pid]
                    self.open(self.log, "1", TITLES, options=options)
                    w = self.w
                    self.assertTrue(self.pump(30, lambda: w.frames and not w.messageShown))
                    self.pump(0.5)
                    live = self.shown()
                    drawn = live["lines"][1 if where == "adjoint" else 0]
                    self.assertTrue(drawn, "nothing drawn live")
                    if how == "failed":
                        writeBytes(self.log, TRACEBACK.encode(), mode="ab")
                    else:
                        job.kill()
                        job.wait()
                    self.assertTrue(self.pump(30, lambda: not w.live), "the run is still followed")
                    self.pump(0.3)
                    ended = self.shown()
                    self.assertTrue(ended["message"])
                    # What the run was reading, drawn and chosen as it was live,
                    # listed after the completed solutions.
                    self.assertEqual(ended["lines"][:2], live["lines"][:2])
                    self.assertEqual(ended["boxes"][:3], live["boxes"][:3])
                    box = 4 if where == "adjoint" else 3
                    self.assertEqual(ended["boxes"][box][-1], ended["boxes"][box - 2])
                    self.assertEqual(len(ended["boxes"][box]),
                                     int(ended["boxes"][box - 2]) + 1)
                    self.assertReadable("monitor-unfinished-%s-%s" % (where, how))
                    died[how] = ended
                    if how == "failed":
                        # Another solution chosen, then the unfinished one again.
                        combo = w.adjCombo if where == "adjoint" else w.flowCombo
                        handler = self.m.change_adjIteration if where == "adjoint" \
                            else self.m.change_flowIteration
                        self.choose(combo, "0", handler)
                        self.assertNotEqual(self.shown()["lines"][:2], ended["lines"][:2])
                        self.choose(combo, ended["boxes"][box - 2], handler)
                        self.assertEqual(self.shown()["lines"][:2], ended["lines"][:2])
            with self.subTest(where=where, how="dead at the start"):
                self.close()
                writeBytes(self.log, (before + TRACEBACK).encode())
                self.open(self.log, "0", TITLES)
                dead = self.shown()
                self.assertEqual({key: dead[key] for key in ("lines", "boxes", "values")},
                                 {key: died["failed"][key] for key in ("lines", "boxes", "values")})

    def test_a_run_still_going_is_followed_with_the_flag_0(self):
        # A run started by an earlier client, or on a cluster: the panel
        # knows no job of its own, the log shows the run has not ended. The
        # writer waits at the end of the CL search until the window is seen
        # following it.
        resume = os.path.join(self.dir.name, "resume")
        self.follow("optimization", 0.003, ["--pause-before", "Completed! alpha",
                                            "--resume-file", resume])
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and "CL-search iteration 3" not in logText(self.log):
            time.sleep(0.05)
        m = self.open(self.log, "0", TITLES)
        w = self.w
        self.assertTrue(w.live)
        self.assertTrue(self.pump(10, lambda: w.flowAxes.get_title() == "Flow Solution # 3"))
        self.assertEqual((m.alpha, w.fig._suptitle.get_text()), (1, CL_TITLE))
        open(resume, "w").close()
        seen = []

        def watch():
            if w.live and m.alpha == 0:
                seen.append(m.flowIt)
            return not w.live
        self.assertTrue(self.pump(120, watch), "the run was not followed to its end")
        self.assertEqual(self.writer.wait(60), 0)
        self.assertTrue(seen, "the optimization was not followed")
        self.pump(0.3)
        self.assertEqual(self.shown()["boxes"][:3], ("Optimization", "4", "3"))
        self.assertEqual(len(m.flowVectors), 5)


    def test_a_failure_naming_an_option_stays_the_failure_shown(self):
        # The lines of a failure report that name an option (a KeyError on
        # it, an options print-out after the abort) begin no new run: the
        # window shows the failure, never a wait for a run, however long
        # the log stays quiet.
        naming = TRACEBACK.replace("pellunor_standin.StandinError: not valid Korvex options: bogus",
                                   "KeyError: 'solverName'")
        chained = (naming + "\nDuring handling of the above exception, another exception "
                   "occurred:\n\n" + TRACEBACK + "MPI_ABORT was invoked on rank 0 in communicator "
                   "MPI_COMM_WORLD\nsolverName KVSimpleFoam;\n")
        before = optimizationUpTo("Evaluating Objective Functions 006")
        for name, failure in [("KeyError", naming), ("chained", chained)]:
            for flag, when in [("0", "before the start"), ("1", "after the start")]:
                with self.subTest(failure=name, when=when):
                    self.close()
                    writeBytes(self.log, (before + (failure if flag == "0" else "")).encode())
                    self.open(self.log, flag, TITLES)
                    if flag == "1":
                        self.assertTrue(self.w.live)
                        writeBytes(self.log, failure.encode(), mode="ab")
                    self.assertTrue(self.pump(20, lambda: not self.w.live), "still live")
                    # Past the time after which a quiet log is judged.
                    self.pump(self.m.STALE_SECONDS + 1.0)
                    shown = self.shown()
                    self.assertFalse(shown["live"])
                    self.assertEqual(shown["title"], OPT_TITLE)
                    self.assertTrue(shown["message"].startswith(
                        "The run ended without a solution. The end of its log:"), shown["message"])
                    self.assertIn("KeyError: 'solverName'", shown["message"])
                    self.assertEqual(shown["boxes"][:3], ("Optimization", "1", "1"))
                    self.assertReadable("monitor-failure-%s-%s" % (name, flag))

    def test_a_half_written_first_adjoint_line_shows_the_new_solution_empty(self):
        # Followed live, the adjoint solution that has just begun is shown
        # under its number with what it holds so far: nothing of the one
        # before, then its own residuals line by line.
        text = logwriter.text("optimization")
        start = text.index("Main iteration 0", text.index("Sensitivities 002"))
        writeBytes(self.log, text[:start].encode())
        m = self.open(self.log, "1", TITLES)
        w = self.w
        # Before its first line, the adjoint solution before it, as the log
        # rules keep it.
        self.assertTrue(self.pump(20, lambda: w.adjCombo.get() == "2"))
        steps = [("Main iteration 0", []),
                 (" KSP Residual norm 2.2", []),
                 ("e+01 0 s\nMain iteration 1 KSP Residual norm 1.5e+01 0 s\n"
                  "Main iteration 2 KSP Residual norm 1.1e+01 0 s\n", [("CD", 2)])]
        for written, lines in steps:
            with self.subTest(written=written):
                writeBytes(self.log, written.encode(), mode="ab")
                self.assertTrue(self.pump(20, lambda: lineData(w.adjointAxes) == lines),
                                lineData(w.adjointAxes))
                self.assertEqual((w.adjointAxes.get_title(), w.adjCombo.get()),
                                 ("Adjoint Solution # 2", "2"))
                self.assertEqual(list(map(str, w.adjCombo["values"])), ["0", "1", "2"])
                notes = [t.get_text() for t in w.adjointAxes.texts if t.get_text()]
                self.assertEqual(notes, [] if lines else ["No adjoint solution"])
                self.assertTrue(w.live)
                self.assertReadable("monitor-adjoint-begun-%d" % len(lines))
        if lines:
            self.assertEqual(list(w.adjointLines[0].get_ydata()), [22.0, 15.0])

    def test_messages_show_their_whole_text_at_every_window_size(self):
        # Each message the window gives, in a case folder of a long name, at
        # the smallest window and at a large one: below the plots, all of it.
        folder = os.path.join(self.dir.name, "naca4412-mach0.15-re3e6-target-lift-0.4-"
                              "spalart-allmaras-second-attempt-after-mesh-refinement")
        os.mkdir(folder)
        self.log = os.path.join(folder, "logOpt.txt")
        before = optimizationUpTo("Evaluating Objective Functions 006")
        states = [
            ("waiting", b"", "1", []),
            ("run case", before.encode(), "1", ["--from=%d" % len(before.encode())]),
            ("earlier run", logwriter.text("optimization").encode(), "1", []),
            ("failure", (before + TRACEBACK).encode(), "0", []),
            ("stopped", before.encode(), "1", ["--job=%d" % endedProcess()]),
        ]
        for name, text, flag, options in states:
            self.close()
            writeBytes(self.log, text)
            age(self.log)
            self.open(self.log, flag, TITLES, options=options)
            w = self.w
            self.assertTrue(self.pump(20, lambda: w.messageShown and (
                name != "stopped" or w.stopped)), name)
            message = w.messageString
            for geometry in ("%dx%d" % self.m.MIN_WINDOW, "1500x950", "%dx%d" % self.m.MIN_WINDOW):
                with self.subTest(state=name, geometry=geometry):
                    self.m.root.geometry(geometry)
                    self.pump(1.0)
                    self.assertEqual(w.messageString.split("\n")[0], message.split("\n")[0])
                    self.assertReadable("monitor-message-%s-%s" % (name.replace(" ", "-"),
                                                                   geometry))


class Job(unittest.TestCase):
    def test_a_job_runs_while_a_process_of_its_group_does(self):
        m = freshMonitor()
        leader = subprocess.Popen(["sleep", "60"], start_new_session=True)
        member = subprocess.Popen(["sleep", "60"])
        # A shell that leads a group and leaves a child running in it.
        left = subprocess.Popen(["sh", "-c", "sleep 60 & exit 0"], start_new_session=True)
        left.wait()
        try:
            self.assertEqual([m.jobRunning(p.pid) for p in (leader, member, left)],
                             [True, True, True])
            for process in (leader, member):
                process.kill()
            time.sleep(0.3)
            # Ended, not yet collected by their parent: no longer running.
            self.assertEqual([m.jobRunning(p.pid) for p in (leader, member)], [False, False])
            for process in (leader, member):
                process.wait()
            self.assertEqual([m.jobRunning(p.pid) for p in (leader, member)], [False, False])
        finally:
            for process in (leader, member):
                if process.poll() is None:
                    process.kill()
                    process.wait()
            os.killpg(left.pid, signal.SIGKILL)
        deadline = time.monotonic() + 10
        while m.jobRunning(left.pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(m.jobRunning(left.pid))


class Window(WindowFixture):
    def test_a_raise_request_shows_the_window(self):
        self.open(sample("optimization"), "0", TITLES)
        root = self.m.root
        root.withdraw()
        self.pump(0.3)
        self.assertFalse(root.winfo_viewable())
        os.kill(os.getpid(), signal.SIGUSR1)
        self.assertTrue(self.pump(10, lambda: root.winfo_viewable() and root.state() == "normal"),
                        "SIGUSR1 did not raise the window")

    def test_the_window_opens_beside_the_client(self):
        m = freshMonitor()
        screen = (1600, 1000)
        cases = [
            # client frame, the window (width, height, x, y)
            (None, (1440, 920, 160, 0)),                    # most of the screen
            ((0, 0, 600, 900), (1000, 920, 600, 0)),        # room to its right
            ((1000, 0, 600, 900), (1000, 920, 0, 0)),       # room to its left
            ((0, 0, 1600, 1000), (960, 920, 640, 0)),       # no room: the right part
            # the client as it opens: 448 px to its right take the plots
            # stacked in one column
            ((0, 0, 1152, 762), (448, 920, 1152, 0)),
            ((500, 0, 1100, 800), (500, 920, 0, 0)),        # a strip to its left
            ((450, 0, 700, 900), (450, 920, 1150, 0)),      # of two strips, the wider
            # no strip wide enough for them: the window of the least
            # readable width covers the least of it
            ((100, 50, 1200, 800), (960, 920, 640, 50)),
            ((400, 0, 1180, 800), (728, 920, 872, 0)),      # narrower, clear of its left part
            ((0, 5000, 600, 900), (1000, 640, 600, 360)),   # a frame off the screen
        ]
        for beside, expected in cases:
            with self.subTest(beside=beside):
                self.assertEqual(m.windowGeometry(screen, beside), expected)
        # A lower screen: the strip too, its stacked plots scrolling; on one
        # as low as the smallest window, that low.
        self.assertEqual(m.windowGeometry((1600, 800), (0, 0, 1152, 700)), (448, 736, 1152, 0))
        self.assertEqual(m.windowGeometry((1366, 640), (0, 0, 900, 600)), (466, 640, 900, 0))
        # Wherever the client is, the window is on the screen, never over the
        # left two fifths of the client (its Properties panel) unless it would
        # be narrower than NARROWEST, and as large as the plots need where
        # that leaves room.
        for x in range(-200, 1700, 150):
            for width in (300, 700, 1100, 1600, 2000):
                frame = (x, 30, width, 800)
                w, h, left, top = m.windowGeometry(screen, frame)
                with self.subTest(frame=frame):
                    self.assertTrue(0 <= left and left + w <= 1600 and 0 <= top and top + h <= 1000)
                    self.assertGreaterEqual(h, m.MIN_WINDOW[1])
                    beside = left + w <= max(x, 0) or left >= x + width
                    # Beside the client narrower than the plots side by side
                    # need: as tall as stacked plots need.
                    self.assertGreaterEqual(w, m.NARROW_WINDOW[0] if beside else m.NARROWEST)
                    if w < m.MIN_WINDOW[0] and beside:
                        self.assertGreaterEqual(h, m.NARROW_WINDOW[1])
                    clear = left + w <= max(x, 0) or left >= x + 0.4 * width - 1
                    self.assertTrue(clear or w == m.NARROWEST, (w, h, left, top))
                    if clear and not beside and w < m.MIN_WINDOW[0]:
                        self.assertGreater(x + 0.4 * width, 1600 - m.MIN_WINDOW[0])
                    # Over the client it is no larger than it must be to read.
                    if not beside:
                        self.assertLessEqual(w, m.MIN_WINDOW[0], (w, h, left, top))
        self.open(sample("optimization"), "0", TITLES, options=["--beside=0,0,600,900"])
        root = self.m.root
        self.assertEqual((root.winfo_x(), root.winfo_width(), root.winfo_height()), (600, 1000, 920))
        self.assertReadable("monitor-beside-client")


if __name__ == "__main__":
    print("screenshots in", SHOTS, file=sys.stderr)
    unittest.main()
