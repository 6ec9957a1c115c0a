#!/usr/bin/env python3
"""The monitor's two log passes, its start-up and its text mode, without a window."""

import os
import random
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from monitorsupport import MONITOR, PYTHON, TRACEBACK, age, freshMonitor, loadLog, sample, writeBytes
import logformats
import logwriter
import plainrules

def plainPlaces(block, markers):
    """Every place of each marker in a block, as a plain search finds them."""
    expected = {}
    for marker in markers:
        places, place = [], block.find(marker)
        while place >= 0:
            places.append(place)
            place = block.find(marker, place + 1)
        expected[marker] = places
    return expected


# The block sizes of the program, which some tests change for a while.
_defaults = freshMonitor()
READ_CHUNK, PREFILTER_BLOCK = _defaults.READ_CHUNK, _defaults.PREFILTER_BLOCK
del _defaults

OPTIONS = """designSurfaces 1 ( wing );
solverName KVSimpleFoam;
printInterval 5;
primalBC
{
    U0
    {
        variable U;
        patches 1 ( inout );
        value 3 ( 64 0 0 );
    }
    T0
    {
        variable T;
        patches 1 ( inout );
        value 1 ( 288 );
    }
    nuTilda0
    {
        variable nuTilda;
        patches 1 ( inout );
        value 1 ( 0.00025 );
    }
}
normalizeStates
{
    p_rgh 2;
}
objFunc
{
    CD
    {
        part1
        {
            type force;
        }
    }
    CL
    {
        part1
        {
            type force;
        }
    }
}
designVar
{
}
"""

FLOW_HEAD = "|   Evaluating Objective Functions 000   |\n"
REPORT = "U Initial residual: (%s 0.5 0)\np Initial residual: 0.25\nCD-part1-force: %s\n"


def report(ux, cd):
    return REPORT % (ux, cd)


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.dir.name, "logOpt.txt")

    def tearDown(self):
        self.dir.cleanup()

    def monitorOn(self, text, flag="0", mode="w"):
        with open(self.log, mode) as stream:
            stream.write(text)
        return loadLog(freshMonitor(), self.log, flag)


class TextMode(Fixture):
    def test_prints_the_count_of_completed_flow_solutions(self):
        for name, count in [("optimization", 5), ("flow", 1), ("nooptions", 3), ("truncated", 2)]:
            with self.subTest(log=name):
                run = subprocess.run([PYTHON, MONITOR, sample(name), "t"], capture_output=True,
                                     text=True, timeout=60)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout, "%d flow iterations\n" % count)

    def test_a_missing_log_counts_nothing_and_does_not_wait(self):
        run = subprocess.run([PYTHON, MONITOR, os.path.join(self.dir.name, "none.txt"), "t"],
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.stdout, "0 flow iterations\n")

    def test_any_bytes_are_read(self):
        rng = random.Random(7)
        garbage = bytes(rng.getrandbits(8) for _ in range(300000))
        body = logwriter.text("optimization").encode()
        # Invalid UTF-8 and NUL bytes inside marker lines, lone carriage returns,
        # a line of 20 MB without a line break at the end.
        data = (b"\xff\xfe\x00Selecting RAS turbulence model \xc3\x28\xa0\xa1 x\n" + garbage + b"\n"
                + body + b"\rCD-part1-force: \xe2\x82 0.5\n" + b"\x80" * (20 << 20))
        writeBytes(self.log, data)
        run = subprocess.run([PYTHON, MONITOR, self.log, "t"], capture_output=True, text=True,
                             timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "5 flow iterations\n")


class SampleLogs(unittest.TestCase):
    def test_samples_are_what_the_log_writer_prints(self):
        for name in ["optimization", "flow", "nooptions", "truncated"]:
            with self.subTest(log=name), open(sample(name)) as stream:
                self.assertEqual(stream.read(), logwriter.text(name))

    def test_optimization_with_cl_search(self):
        m = loadLog(freshMonitor(), sample("optimization"))
        m.findLogInfo()
        self.assertEqual((len(m.aFlowVectors), len(m.flowVectors), len(m.adjointVectors)), (4, 5, 4))
        self.assertTrue(m.alphaFound and m.solveAlphaFound and m.optimizationFound)
        self.assertFalse(m.solvingFlow)
        self.assertEqual(m.alpha, 0)
        self.assertIs(m.currentFlowVec, m.flowVectors)
        # The log numbers its flow solutions 000 to 008; the CL search took four.
        self.assertEqual(m.flowIt, 4)
        self.assertEqual(m.adjIt, 3)
        self.assertEqual(m.iterationRelation,
                         [["", 0, 1, 2, 3], ["", 0], [0, 1], [1, 2], [2, 3]])
        self.assertEqual((m.numObj, m.printInterval), (2, 10))
        self.assertEqual(m.flowResShown, [1, 1, 1, 1, 0, 1, 0, 0, 0])
        last = m.flowVectors[-1]
        self.assertEqual([row[0] for row in last], [1, 10, 20, 30, 40, 50, 60, 70, 0])
        self.assertEqual(last[-1], [0.0] * 13)
        self.assertEqual(last[-2][10:], [0.0224376, 0.38836336, 0.0])
        # What the window draws from: numpy's array of a solution, whose
        # columns without values the history keeps out of its memory.
        import numpy
        for solution in (last, m.adjointVectors[0], m.tempFlowVectors):
            array = numpy.asarray(solution, dtype=float)
            self.assertEqual(array.shape, (len(solution), len(solution[0])))
            self.assertEqual(array.tolist(), list(solution))
        self.assertEqual([list(row) for row in last[1:3]], [last[1], last[2]])
        self.assertEqual(m.optimizationRunning, 0)
        self.assertEqual(m.searchOptTitle,
                         "Optimization\nMach Number: 0.1, Reynolds Number: 2286666, Target CL: 0.4\n"
                         "Mesh Cells: 12288, Solver: KVSimpleFoam, Turbulence Model: SpalartAllmaras")
        self.assertEqual(m.searchAlphaTitle, "CL Solution\nAlpha0: 3.0, Target CL: 0.4")
        # Two series per adjoint solution: CD over 26 rows, CL over 31.
        adjoint = m.adjointVectors[0]
        self.assertEqual(len(adjoint), 31)
        self.assertEqual([adjoint[25][0], adjoint[25][2], adjoint[30][2]], [25, 25, 30])
        self.assertEqual(adjoint[30][:2], [0.0, 0.0])

    def test_flow_only(self):
        m = loadLog(freshMonitor(), sample("flow"), titles=("Solving Flow\ngiven",))
        self.assertEqual(m.simTitle, "Solving Flow\ngiven")
        self.assertTrue(m.solvingFlow)
        self.assertEqual((len(m.flowVectors), len(m.adjointVectors)), (1, 0))
        self.assertEqual(m.flowResShown, [1, 1, 1, 1, 1, 0, 1, 1, 0])
        self.assertEqual(m.iterationRelation, [])
        m.findLogInfo()
        self.assertEqual(m.searchSimTitle,
                         "Solving Flow\nAlpha: 2.5, Mach Number: 0.3, Reynolds Number: 6860000\n"
                         "Mesh Cells: 12288, Solver: KVRhoSimpleFoam, Turbulence Model: kOmegaSST")

    def test_log_that_ends_mid_line(self):
        # Written just now, as by a run that is still going.
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "logOpt.txt")
            with open(sample("truncated"), "rb") as stream:
                writeBytes(log, stream.read())
            m = loadLog(freshMonitor(), log, flag="1")
        self.assertEqual(m.optimizationRunning, 1)
        self.assertEqual((len(m.flowVectors), len(m.adjointVectors)), (2, 2))
        # The half-written report is not a row yet: two rows and the zero row.
        self.assertEqual([row[0] for row in m.tempFlowVectors], [1, 10, 0])
        self.assertEqual(m.flowIt, 2)


class LogPassRules(Fixture):
    def test_three_reports_give_iterations_1_10_20_and_a_zero_row(self):
        m = self.monitorOn(FLOW_HEAD + report(0.9, 0.03) + report(0.5, 0.02) + report(0.1, 0.01)
                           + "Flow Runtime: 1 s\n")
        solution = m.flowVectors[0]
        self.assertEqual([row[0] for row in solution], [1, 10, 20, 0])
        self.assertEqual([row[1] for row in solution], [0.9, 0.5, 0.1, 0])
        self.assertEqual([row[4] for row in solution], [0.25, 0.25, 0.25, 0])
        self.assertEqual(solution[-1], [0.0] * 13)

    def test_the_print_interval_of_the_options_sets_the_iterations(self):
        m = self.monitorOn(OPTIONS + FLOW_HEAD + report(0.9, 0.03) * 3 + "Flow Runtime: 1 s\n")
        self.assertEqual([row[0] for row in m.flowVectors[0]], [1, 5, 10, 0])

    def test_force_values_are_the_second_number(self):
        m = self.monitorOn(FLOW_HEAD + report(0.9, 0.25) + "CL-part1-force: 0.5\n"
                           "CM-part1-force: -0.125\n")
        self.assertEqual(m.tempFlowVectors[0][10:], [0.25, 0.5, -0.125])

    def test_cl_search_offset_and_relation(self):
        text = ("Running SolveCL to find alpha that matches target CL\n"
                + "".join("Evaluating Objective Functions %d\n" % i + report(0.5, 0.02)
                          + "Flow Runtime: 1\n" for i in range(3))
                + "Completed! alpha = 2.1\nOptimization Problem -- opt\n"
                + "Evaluating Objective Functions 3\n" + report(0.5, 0.02) + "Flow Runtime: 1\n"
                + "Evaluating Objective Function Sensitivities 0\nAdjoint Runtime: 1\n"
                + "Evaluating Objective Functions 4\n" + report(0.5, 0.02))
        m = self.monitorOn(OPTIONS + text, flag="1")
        self.assertEqual((len(m.aFlowVectors), len(m.flowVectors)), (3, 1))
        self.assertEqual(m.flowIt, 1)
        self.assertEqual(m.iterationRelation, [["", 0, 1, 2], ["", 0]])
        self.assertEqual(m.alpha, 0)

    def test_alpha_follows_the_cl_search_and_keeps_a_choice_otherwise(self):
        m = self.monitorOn("Running SolveCL to find alpha that matches target CL\n")
        self.assertEqual(m.alpha, 1)
        self.assertIs(m.currentFlowVec, m.aFlowVectors)
        m = self.monitorOn(FLOW_HEAD)
        m.alpha = 1
        m.getLog()
        self.assertEqual(m.alpha, 1)

    def test_adjoint_series_share_rows(self):
        text = ("Optimization Problem -- opt\nEvaluating Objective Function Sensitivities 0\n"
                "Main iteration 0 KSP Residual norm 4.0\nMain iteration 1 KSP Residual norm 2.0\n"
                "Main iteration 0 KSP Residual norm 8.0\nMain iteration 1 KSP Residual norm 3.0\n"
                "Main iteration 2 KSP Residual norm 1.0\nAdjoint Runtime: 2\n")
        m = self.monitorOn(text)
        self.assertEqual(m.adjointVectors, [[[0, 4.0, 0, 8.0], [1, 2.0, 1, 3.0], [0, 0, 2, 1.0]]])
        self.assertEqual(m.adjIt, 0)

    def test_a_completed_solution_keeps_its_rows(self):
        # Reports and iterations after a solution's runtime line change the
        # solution being read, never the one already completed.
        text = (FLOW_HEAD + report(0.9, 0.03) + report(0.5, 0.02) + "Flow Runtime: 1\n"
                + report(0.1, 0.01) + "p Initial residual: 0.75\nFlow Runtime: 2\n"
                + "Evaluating Objective Function Sensitivities 0\n"
                "Main iteration 0 KSP Residual norm 4.0\nAdjoint Runtime: 1\n"
                "Main iteration 1 KSP Residual norm 2.0\nMain iteration 0 KSP Residual norm 8.0\n"
                "Adjoint Runtime: 2\n")
        firstFlow = [[1.0, 0.9], [10.0, 0.5], [0.0, 0.0]]
        secondFlow = [[1.0, 0.9], [10.0, 0.5], [20.0, 0.1], [0.0, 0.0]]
        adjoint = [[[0.0, 4.0, 0.0, 0.0]], [[0.0, 4.0, 0.0, 8.0], [1.0, 2.0, 0.0, 0.0]]]
        expected = ([firstFlow, secondFlow], adjoint)
        data = text.encode()

        def seen(state):
            return ([[row[:2] for row in solution] for solution in state.flowVectors],
                    state.adjointVectors)

        m = freshMonitor()
        bulk = m.LogPass()
        bulk.readBlock(data, 10, 2, False)
        single = m.LogPass()
        single.readLines(data.splitlines(), 10, 2)
        self.assertEqual(seen(bulk), expected)
        self.assertEqual(seen(single), expected)
        self.assertEqual(bulk.flowVectors[0][1][4], 0.25)
        self.assertEqual(bulk.flowVectors[1][2][4], 0.75)
        # Read in two passes, cut after each line.
        for cut in range(len(data)):
            if data[cut - 1:cut] != b"\n":
                continue
            with self.subTest(cut=cut):
                writeBytes(self.log, data[:cut])
                reader = m.LogReader()
                reader.read(self.log, 10, 2)
                writeBytes(self.log, data[cut:], mode="ab")
                self.assertEqual(seen(reader.read(self.log, 10, 2)), expected)

    def test_the_end_marker_switches_to_browsing(self):
        for flag, expected in [("0", 0), ("t", "t")]:
            with self.subTest(flag=flag):
                m = self.monitorOn(OPTIONS + FLOW_HEAD + "Solution: opt\n", flag=flag)
                self.assertEqual(m.optimizationRunning, expected)
        # Live, the end marker ends the run that was followed.
        m = self.monitorOn(OPTIONS + FLOW_HEAD, flag="1")
        writeBytes(self.log, b"EXIT: Optimal Solution Found.\n", mode="ab")
        m.getLog()
        self.assertEqual(m.optimizationRunning, 1)
        writeBytes(self.log, b"Solution: opt\n", mode="ab")
        m.getLog()
        self.assertEqual(m.optimizationRunning, 0)

    def test_marker_lines_short_of_numbers_are_passed_over(self):
        flow = FLOW_HEAD + report(0.9, 0.03)
        adjoint = ("Optimization Problem -- opt\nEvaluating Objective Function Sensitivities 0\n"
                   "Main iteration 0 KSP Residual norm 4.0\n")
        cases = [
            (flow, "U Initial residual: (0.5 0.25\n"),
            (flow, "U Initial residual:\n"),
            (flow, "p Initial residual:\n"),
            (flow, "nuTilda Initial residual: nan\n"),
            (flow, "CD-part1-force:\n"),
            (flow, "CL-part1-force: none\n"),
            (flow, "|   Evaluating Objective Functions\n"),
            (flow, "Evaluating Objective Functions 1e999\n"),
            (flow, "Evaluating Objective Function Sensitivities\n"),
            (FLOW_HEAD, "p Initial residual: 0.5\n"),
            (adjoint, "Main iteration\n"),
            (adjoint, "Main iteration 0\n"),
            (adjoint, "Main iteration 7 KSP\n"),
            ("Evaluating Objective Function Sensitivities 0\n", "Main iteration 3 KSP Residual norm 1\n"),
        ]
        for before, line in cases:
            with self.subTest(line=line):
                expected = self.monitorOn(before + "Flow Runtime: 1\n")
                got = self.monitorOn(before + line + "Flow Runtime: 1\n")
                for name in ["flowVectors", "tempFlowVectors", "tempAdjointVectors", "flowIt",
                             "adjIt", "iterationRelation", "flowResShown"]:
                    self.assertEqual(getattr(got, name), getattr(expected, name), name)


PASS_STATE = ("flowVectors", "aFlowVectors", "adjointVectors", "tempFlowVectors",
              "tempAdjointVectors", "relation", "flowResShown", "flowIt", "adjIt", "alpha",
              "alphaFound", "optimizationFound", "solveAlphaFound")


class EveryFormatAsTheRulesRead(Fixture):
    """On logs of every format (markers at the line start and after solver
    words, other orders, spacings, number forms and line ends, long lines,
    short solutions, other residual sets and objectives, CL searches, two
    runs), the log pass gives exactly what a plain line-by-line reading of the
    rules gives: whole, read in small blocks, and with lines mutated."""

    def assertAsRules(self, m, data, objectives, what, afterInfo=False, interval=10):
        writeBytes(self.log, data)
        if afterInfo:
            # As the monitor reads a log: the information pass first.
            m.readLogInfo(self.log)
        got = m.LogReader().read(self.log, interval, objectives)
        expected = plainrules.logPass(data, interval, objectives)
        for name in PASS_STATE:
            self.assertEqual(getattr(got, name), expected[name], (what, name))
        # The history plot's values, read without a table for each solution:
        # every column of each solution's row before its last.
        for name in ("flowVectors", "aFlowVectors"):
            for column in range(1, 13):
                wanted = [rows[-2][column] if len(rows) > 1 else "nan"
                          for rows in expected[name]]
                values = ["nan" if value != value else value
                          for value in getattr(got, name).lastValues(column)]
                self.assertEqual(values, wanted, (what, name, column))

    def test_formats(self):
        m = freshMonitor()
        for name in logformats.FORMATS:
            settings = logformats.FORMATS[name][1]
            objectives = len(settings.get("objectives", ("CD", "CL")))
            interval = settings.get("interval", 10)
            data = logformats.text(name, 3000, seed=2).encode()
            with self.subTest(format=name):
                self.assertAsRules(m, data, objectives, name, interval=interval)
                self.assertAsRules(m, data, objectives, name + " after the information pass",
                                   afterInfo=True, interval=interval)
                # Blocks end inside solutions, reports and lines.
                m.READ_CHUNK = 5000
                try:
                    self.assertAsRules(m, data, objectives, name + " in blocks",
                                       interval=interval)
                finally:
                    m.READ_CHUNK = READ_CHUNK
                # Design cycles of the optimization on their own: a block
                # that holds nothing but solutions.
                cycles = []
                for piece in logformats.pieces(name, 10 ** 6, seed=2):
                    if "Evaluating Objective Functions" in piece[1]:
                        cycles += piece
                        if len(cycles) > 2000:
                            break
                middle = "".join(line + logformats.lineEnd(name) for line in cycles).encode()
                used = []
                m.sorted = lambda *args, **options: used.append(1) or sorted(*args, **options)
                try:
                    self.assertEqual(len(m._wholeRuns(middle, {})[4]), 1, name)
                finally:
                    del m.sorted
                self.assertEqual(used, [], name)
                whole = m.WHOLE_BLOCK
                m.WHOLE_BLOCK = len(middle)
                try:
                    self.assertAsRules(m, middle, objectives, name + " solutions alone",
                                       interval=interval)
                    m.PREFILTER_BLOCK = 0
                    self.assertAsRules(m, middle, objectives,
                                       name + " solutions alone, searched at once",
                                       interval=interval)
                finally:
                    m.WHOLE_BLOCK = whole
                    m.PREFILTER_BLOCK = PREFILTER_BLOCK
                # The markers few lines hold searched all at once in every
                # block, as in the blocks of a long log, by both passes.
                info = vars(m.readLogInfo(self.log))
                m.PREFILTER_BLOCK = 0
                try:
                    self.assertEqual(vars(m.readLogInfo(self.log)), info, name)
                    self.assertAsRules(m, data, objectives, name + " searched at once",
                                       afterInfo=True, interval=interval)
                    m.READ_CHUNK = 5000
                    self.assertAsRules(m, data, objectives,
                                       name + " searched at once in blocks", interval=interval)
                finally:
                    m.PREFILTER_BLOCK = PREFILTER_BLOCK
                    m.READ_CHUNK = READ_CHUNK

    def test_a_log_changed_between_the_two_passes(self):
        """The log pass takes what the information pass found in a block only
        from the same file unchanged: a run's banner written over a line of
        the same length in between begins the run that a live monitor follows."""
        m = freshMonitor()
        lines = logformats.lines("linestart", 3000, seed=4)
        middle = next(i for i in range(len(lines) // 2, len(lines))
                      if lines[i].startswith("ExecutionTime"))
        changed = lines[:]
        changed[middle] = ("Korvex adjoint solver framework" + " " * len(lines[middle]))[
            :len(lines[middle])]
        before, after = ("\n".join(text) .encode() + b"\n" for text in (lines, changed))
        self.assertEqual(len(before), len(after))
        writeBytes(self.log, before)
        stamp = os.stat(self.log).st_mtime_ns
        m.readLogInfo(self.log)
        writeBytes(self.log, after)
        os.utime(self.log, ns=(stamp + 10 ** 9, stamp + 10 ** 9))
        got = m.LogReader().read(self.log, 10, 2, follow=True)
        fresh = freshMonitor().LogReader().read(self.log, 10, 2, follow=True)
        self.assertGreater(got.runStart, 0)
        for name in PASS_STATE + ("runStart",):
            self.assertEqual(getattr(got, name), getattr(fresh, name), name)

    def test_mutated_formats(self):
        m = freshMonitor()
        rng = random.Random(9)
        mutations = [lambda l: "7 " + l, lambda l: "x " + l, lambda l: l.replace(" ", "  ", 1),
                     lambda l: l.replace(" ", "\t", 1), lambda l: l + "\r", lambda l: "",
                     lambda l: l[:len(l) // 2], lambda l: l + " U Initial residual: (1 2 3)",
                     lambda l: l + " CL-part1-force: 4", lambda l: l.replace("e-0", "e-0.", 1),
                     lambda l: l.replace("0", "0e", 1), lambda l: l.replace("(", "(.", 1),
                     lambda l: l.replace("0 ", "Main iteration 0 ", 1),
                     lambda l: l.replace(" 0", " -+0", 1), lambda l: l + " 5.5.5"]
        for name in logformats.FORMATS:
            if name == "longlines":
                continue
            lines = logformats.lines(name, 2500, seed=3)
            for trial in range(5):
                mutated = [rng.choice(mutations)(l) if rng.random() < 0.02 else l for l in lines]
                data = (logformats.lineEnd(name).join(mutated)).encode()
                with self.subTest(format=name, trial=trial):
                    self.assertAsRules(m, data, 2, (name, trial))
                    # As long solutions are checked: each on its own.
                    longest = m._LONG_SOLUTION
                    m._LONG_SOLUTION = 0
                    try:
                        self.assertAsRules(m, data, 2, (name, trial, "each solution"))
                    finally:
                        m._LONG_SOLUTION = longest


    def test_markers_inside_long_lines_of_numbers(self):
        """A line of numbers tens of kB long that holds a marker somewhere
        is read as the rules read it, whole or in reads that end inside
        it, searched at once or one marker at a time; and so are the
        information pass's markers."""
        m = freshMonitor()
        rng = random.Random(29)
        markers = ["Flow Runtime: 2 s", "Evaluating Objective Functions 9", "FOAM FATAL",
                   "Korvex adjoint solver framework", "Completed! alpha = 3", "Solution: opt",
                   "Adjoint Runtime: 1 s", "Global Cells: 77", "solverName KVRhoSimpleFoam;"]
        for trial in range(4):
            lines = logformats.lines("crlf-long-short", 3000, seed=5 + trial)
            long = [i for i, line in enumerate(lines) if len(line) > 10000]
            for i in rng.sample(long, 3):
                at = rng.randrange(100, len(lines[i]) - 100)
                lines[i] = lines[i][:at] + rng.choice(markers) + lines[i][at:]
            data = ("\r\n".join(lines) + "\r\n").encode()
            with self.subTest(trial=trial):
                for prefilter, chunk in ((PREFILTER_BLOCK, READ_CHUNK), (0, READ_CHUNK),
                                         (0, 5000)):
                    m.PREFILTER_BLOCK, m.READ_CHUNK = prefilter, chunk
                    try:
                        self.assertAsRules(m, data, 2, (trial, prefilter, chunk), afterInfo=True)
                        info = vars(m.readLogInfo(self.log))
                        m.PREFILTER_BLOCK, m.READ_CHUNK = 1 << 40, READ_CHUNK
                        self.assertEqual(info, vars(m.readLogInfo(self.log)), (trial, chunk))
                    finally:
                        m.PREFILTER_BLOCK, m.READ_CHUNK = PREFILTER_BLOCK, READ_CHUNK

class InformationPass(Fixture):
    def info(self, text, flag="0"):
        m = self.monitorOn(text, flag)
        m.findLogInfo()
        return m

    def test_objective_count_from_part1_entries(self):
        for parts, expected in [(1, 1), (2, 2), (3, 3), (5, 3)]:
            with self.subTest(parts=parts):
                text = "objFunc\n{\n" + "    part1\n" * parts + "}\ndesignVar\n"
                self.assertEqual(self.info(text).numObj, expected)
        # No designVar in a run that has ended: the default.
        self.assertEqual(self.info("objFunc\n    part1\nSolution: opt\n").numObj, 2)

    def test_titles_from_the_options(self):
        m = self.info("Selecting RAS turbulence model kOmegaSST\nSelecting RAS turbulence model X\n"
                      "Global Cells: 4096\n" + OPTIONS + FLOW_HEAD
                      + "Design Variables: {'alpha': array([2.75])}\n"
                      + "Objective Function: calcObjFuncValues\n  0  CL  e  4.5E-01  0.0\n")
        self.assertEqual(m.searchOptTitle,
                         "Optimization\nMach Number: 0.19, Reynolds Number: 5120000, Target CL: 0.45\n"
                         "Mesh Cells: 4096, Solver: KVSimpleFoam, Turbulence Model: kOmegaSST")
        self.assertEqual(m.searchAlphaTitle, "CL Solution\nAlpha0: 2.75, Target CL: 0.45")
        self.assertEqual(m.printInterval, 5)

    def test_missing_temperature_or_viscosity_shows_not_available(self):
        cases = [
            ("all there", OPTIONS, "Mach Number: 0.19, Reynolds Number: 5120000,"),
            ("no temperature", OPTIONS.replace("T0", "X0"), "Mach Number: n/a, Reynolds Number: 5120000,"),
            ("no viscosity", OPTIONS.replace("nuTilda0", "X0"), "Mach Number: 0.19, Reynolds Number: n/a,"),
            ("no boundary block", "objFunc\n{\n    part1\n}\ndesignVar\n",
             "Mach Number: n/a, Reynolds Number: n/a,"),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertIn(expected, self.info(text).searchOptTitle)
                flowOnly = self.monitorOn(text)
                flowOnly.findLogInfo()
                flowOnly.getLog()
                flowOnly.findLogInfo()
                self.assertIn(expected.replace("Mach Number", "Alpha: 0, Mach Number")[:-1] + "\n",
                              flowOnly.searchSimTitle)

    def test_info_lines_short_of_words_or_numbers(self):
        m = self.info("Selecting RAS turbulence model\nGlobal Cells:\nGlobal Cells: 1e999\n"
                      "solverName\nprintInterval\nprintInterval 20;\n"
                      "primalBC\n    U0\n        value 3 (\n        value 3 ( 50 0 0 );\n"
                      "Selecting RAS turbulence model SpalartAllmaras\n")
        self.assertEqual(m.printInterval, 20)
        self.assertIn("Mesh Cells: 0, Solver: , Turbulence Model: SpalartAllmaras", m.searchOptTitle)

    def test_a_log_read_in_blocks_gives_what_it_gives_whole(self):
        # A long log is read in blocks: the options print-out, a boundary
        # block or a search can go on in the next block.
        m = freshMonitor()
        text = OPTIONS + FLOW_HEAD + "Design Variables: {'alpha': array([2.75])}\n" \
            + "Objective Function: calcObjFuncValues\n  0  CL  e  4.5E-01  0.0\n"
        for name, data in [("options", text.encode()), ("optimization", open(
                sample("optimization"), "rb").read()[:12000])]:
            whole = m.LogInfo()
            m._readInfo([data], whole)
            cuts = [i + 1 for i, byte in enumerate(data) if byte == 10]
            for cut in cuts[:-1]:
                with self.subTest(log=name, cut=cut):
                    blocks = m.LogInfo()
                    m._readInfo([data[:cut], data[cut:]], blocks)
                    self.assertEqual(vars(blocks), vars(whole))
            self.assertNotEqual(whole.numObj, None)




class StartUp(Fixture):
    def test_command_line(self):
        cases = [
            ([], "", 0, ("", "", "")),
            (["log"], "log", 0, ("", "", "")),
            (["log", "1"], "log", 1, ("", "", "")),
            (["log", "t", "flow\ntitle"], "log", "t", ("", "", "flow\ntitle")),
            (["log", "0", "cl", "opt"], "log", 0, ("cl", "opt", "")),
            (["log", "x", "cl", "opt"], "log", 0, ("cl", "opt", "")),
        ]
        for args, log, flag, titles in cases:
            with self.subTest(args=args):
                m = freshMonitor()
                m.readArguments(["pvGUI.py"] + args)
                self.assertEqual((m.optLog, m.optimizationRunning), (log, flag))
                self.assertEqual((m.alphaTitle, m.optTitle, m.simTitle), titles)
                self.assertEqual((m.searchAlphaTitle, m.searchOptTitle, m.searchSimTitle), titles)

    def test_browsing_without_a_log(self):
        m = loadLog(freshMonitor(), os.path.join(self.dir.name, "none.txt"))
        self.assertEqual(m.numObj, 2)
        self.assertEqual((m.flowVectors, m.aFlowVectors, m.adjointVectors), ([], [], []))
        self.assertEqual(m.searchOptTitle, "opt title")

    def test_live_start_never_waits(self):
        """Whatever the log holds, start-up returns at once and tells what it found."""
        nooptions = logwriter.text("nooptions", end=False)
        banner = "Korvex adjoint solver framework\nBuild  : v2.2.7\n"
        cases = [
            # log, the run has not begun, a run had ended before the start, it failed
            (None, True, False, False),
            ("", True, False, False),
            (banner, True, False, False),
            (OPTIONS, False, False, False),
            (nooptions, False, False, False),
            (nooptions + "Primal Solution: {}\n", False, True, False),
            (TRACEBACK, True, True, True),
            (OPTIONS + FLOW_HEAD + report(0.5, 0.02) + TRACEBACK, False, True, True),
        ]
        for text, notBegun, ended, failed in cases:
            # A log written just now holds the run just launched; one written
            # long ago an earlier run, and the run just launched is awaited.
            for aged in (False, True):
                with self.subTest(log=(text or "")[:60], aged=aged):
                    if os.path.exists(self.log):
                        os.remove(self.log)
                    if text is not None:
                        writeBytes(self.log, text.encode())
                        if aged:
                            age(self.log)
                    m = freshMonitor()
                    starting = threading.Thread(target=m.startUp,
                                                args=(["pvGUI.py", self.log, "1", "a", "b"],))
                    starting.start()
                    starting.join(60)
                    self.assertFalse(starting.is_alive(), "the start-up waits")
                    earlier = ended and aged
                    self.assertEqual(m.optimizationRunning, 0 if ended and not aged else 1)
                    self.assertEqual((m.earlierRunEnded, m.runFailed), (earlier, failed))
                    self.assertEqual(m.waitingForRun(), (notBegun and not ended) or earlier)
                    if not ended:
                        self.assertEqual(m.numObj == 0, notBegun)

    def test_a_run_that_dies(self):
        """The run fails after the monitor started: live mode ends, the log's end is kept."""
        failures = [TRACEBACK, "--> FOAM FATAL IO ERROR:\ncannot find file \"0/U\"\n",
                    "python: can't open file '/home/korvexuser/mount/runScript.py': [Errno 2]\n",
                    "MPI_ABORT was invoked on rank 0 in communicator MPI_COMM_WORLD\n"]
        befores = [None, "Korvex adjoint solver framework\n", OPTIONS + FLOW_HEAD + report(0.5, 0.02)]
        for before in befores:
            for failure in failures:
                with self.subTest(before=(before or "")[:30], failure=failure[:20]):
                    if os.path.exists(self.log):
                        os.remove(self.log)
                    if before is not None:
                        writeBytes(self.log, before.encode())
                    m = freshMonitor()
                    m.startUp(["pvGUI.py", self.log, "1", "a", "b"])
                    self.assertTrue(m.waitingForRun() or before)
                    writeBytes(self.log, failure.encode(), mode="ab")
                    m.getLog()
                    m.settleObjectiveCount()
                    self.assertEqual((m.optimizationRunning, m.runFailed), (0, True))
                    self.assertEqual(m.logEnd().split("\n")[-1], failure.rstrip("\n").split("\n")[-1])
                    self.assertEqual(m.numObj, 2)

    def test_the_window_takes_over_the_wait(self):
        """A live start on a log without options waits; the options end the wait."""
        m = freshMonitor()
        writeBytes(self.log, b"Korvex adjoint solver framework\n")
        m.startUp(["pvGUI.py", self.log, "1"])
        self.assertTrue(m.waitingForRun())
        writeBytes(self.log, (OPTIONS + FLOW_HEAD + report(0.9, 0.03)).encode(), mode="ab")
        m.getLog()
        m.settleObjectiveCount()
        self.assertFalse(m.waitingForRun())
        self.assertEqual((m.numObj, m.printInterval), (2, 5))
        self.assertEqual(m.tempFlowVectors[0][0], 1)


class SecondRun(Fixture):
    """"Run Case" appends every run to the same log; a live monitor follows the last."""

    def setUp(self):
        super().setUp()
        self.first = logwriter.text("optimization")
        second = logwriter.text("optimization", end=False).replace("printInterval 10;",
                                                                   "printInterval 20;")
        starts = [i for i in range(len(second)) if second.startswith("Evaluating Objective Functions", i)]
        # The second run is in its CL search: two solutions done, a third begun.
        self.second = second[:starts[2] + 400]

    def live(self):
        m = freshMonitor()
        m.startUp(["pvGUI.py", self.log, "1", "a", "b"])
        return m

    def test_a_fresh_log_shows_the_last_run(self):
        writeBytes(self.log, (self.first + self.second).encode())
        m = self.live()
        self.assertEqual(m.optimizationRunning, 1)
        self.assertEqual((len(m.flowVectors), m.flowIt, m.alpha), (2, 2, 1))
        self.assertEqual(m.printInterval, 20)
        self.assertEqual([row[0] for row in m.flowVectors[0]][:3], [1, 20, 40])
        # The flag 0 follows a last run that has not ended just the same.
        m = loadLog(freshMonitor(), self.log)
        self.assertEqual((m.optimizationRunning, len(m.flowVectors), m.flowIt), (1, 2, 2))
        # Browsing the log once its last run has ended shows it whole, as before.
        writeBytes(self.log, b"Solution: opt\n", mode="ab")
        whole = loadLog(freshMonitor(), self.log)
        self.assertEqual((len(whole.aFlowVectors), whole.optimizationRunning), (4, 0))

    def test_a_finished_run_is_shown_until_the_next_starts(self):
        writeBytes(self.log, self.first.encode())
        age(self.log)
        m = self.live()
        self.assertEqual((m.optimizationRunning, m.earlierRunEnded, m.runFailed), (1, True, False))
        self.assertTrue(m.waitingForRun())
        self.assertEqual(len(m.flowVectors), 5)
        writeBytes(self.log, self.second.encode(), mode="ab")
        m.getLog()
        m.settleObjectiveCount()
        self.assertFalse(m.waitingForRun())
        self.assertEqual((len(m.flowVectors), m.printInterval, m.optimizationRunning), (2, 20, 1))
        writeBytes(self.log, b"Solution: opt\n", mode="ab")
        m.getLog()
        self.assertEqual((m.optimizationRunning, m.runFailed), (0, False))
        self.assertEqual(len(m.flowVectors), 2)
        m.findLogInfo()
        self.assertEqual(m.printInterval, 20)

    def test_a_second_run_that_dies_before_its_options(self):
        writeBytes(self.log, self.first.encode())
        age(self.log)
        m = self.live()
        writeBytes(self.log, TRACEBACK.encode(), mode="ab")
        m.getLog()
        self.assertEqual((m.optimizationRunning, m.runFailed), (0, True))
        self.assertEqual(m.logEnd(), TRACEBACK.rstrip("\n"))
        self.assertEqual((m.flowVectors, m.aFlowVectors), ([], []))

    def test_a_killed_run_and_a_relaunch(self):
        """A run that stopped without a word: the next run's banner starts the next run."""
        killed = self.second
        writeBytes(self.log, (self.first + killed + self.second).encode())
        m = self.live()
        self.assertEqual((len(m.flowVectors), m.optimizationRunning), (2, 1))
        text = self.first + killed + self.second
        banner = text.rindex("| Korvex adjoint solver framework")
        self.assertEqual(m.runStartOffset(), len(text[:banner].encode()))


class FailureReports(Fixture):
    """A failure ends its run; no line of its report begins another run."""

    NAMING = TRACEBACK.replace("pellunor_standin.StandinError: not valid Korvex options: bogus",
                               "KeyError: 'solverName'")
    CHAINED = NAMING + ("\nDuring handling of the above exception, another exception occurred:\n\n"
                        + TRACEBACK + "MPI_ABORT was invoked on rank 0 in communicator"
                        " MPI_COMM_WORLD\nsolverName KVSimpleFoam;\n")

    def test_a_traceback_naming_an_option_stays_the_failure_shown(self):
        run = OPTIONS + FLOW_HEAD + report(0.5, 0.02) + "Flow Runtime: 1\n" + FLOW_HEAD \
            + report(0.4, 0.02)
        for name, failure in [("naming solverName", self.NAMING), ("chained", self.CHAINED)]:
            for when in ("before the start", "after the start"):
                with self.subTest(failure=name, when=when):
                    writeBytes(self.log, (run + (failure if when == "before the start" else ""))
                               .encode())
                    m = freshMonitor()
                    m.startUp(["pvGUI.py", self.log, "1", "a", "b"])
                    if when == "after the start":
                        writeBytes(self.log, failure.encode(), mode="ab")
                        m.getLog()
                        m.settleObjectiveCount()
                    self.assertEqual((m.optimizationRunning, m.runFailed), (0, True))
                    self.assertFalse(m.waitingForRun())
                    self.assertEqual(m.runStartOffset(), 0)
                    self.assertEqual((len(m.flowVectors), m.flowIt), (1, 0))
                    self.assertEqual(m.logEnd().split("\n")[-1],
                                     failure.rstrip("\n").split("\n")[-1])
                    m.findLogInfo()
                    self.assertIn("Solver: KVSimpleFoam,", m.searchOptTitle)

    def test_the_next_run_begins_with_its_banner(self):
        second = "Korvex adjoint solver framework\n" + OPTIONS.replace("printInterval 5;",
                                                                        "printInterval 20;") \
            + FLOW_HEAD + report(0.5, 0.02)
        text = OPTIONS + FLOW_HEAD + self.CHAINED + second
        writeBytes(self.log, text.encode())
        m = freshMonitor()
        m.startUp(["pvGUI.py", self.log, "1", "a", "b"])
        self.assertEqual(m.runStartOffset(), text.index("Korvex adjoint"))
        self.assertEqual((m.optimizationRunning, m.runFailed, m.printInterval), (1, False, 20))
        # Browsed whole, the options of both runs are read, the report's lines not.
        whole = loadLog(freshMonitor(), self.log)
        whole.findLogInfo()
        self.assertIn("Solver: KVSimpleFoam,", whole.searchOptTitle)


class HalfWrittenIteration(Fixture):
    def test_main_iteration_0_without_its_residual_shows_the_new_solution_empty(self):
        first = ("Optimization Problem -- opt\n" + FLOW_HEAD + report(0.5, 0.02)
                 + "Flow Runtime: 1\nEvaluating Objective Function Sensitivities 0\n"
                 "Main iteration 0 KSP Residual norm 4.0\nMain iteration 1 KSP Residual norm 2.0\n"
                 "Main iteration 0 KSP Residual norm 8.0\nAdjoint Runtime: 1\n"
                 + FLOW_HEAD.replace("000", "001") + report(0.5, 0.02) + "Flow Runtime: 1\n"
                 "Evaluating Objective Function Sensitivities 1\n")
        m = self.monitorOn(OPTIONS + first, flag="1")
        for part, rows in [("Main iteration 0", [[0.0] * 4]), (" KSP Residual norm", [[0.0] * 4]),
                           (" 6.5\n", [[0.0, 6.5, 0.0, 0.0]])]:
            with self.subTest(written=part):
                writeBytes(self.log, part.encode(), mode="ab")
                m.getLog()
                self.assertEqual((m.adjIt, m.tempAdjointVectors), (1, rows))
                self.assertEqual(m.adjointVectors, [[[0.0, 4.0, 0.0, 8.0], [1.0, 2.0, 0.0, 0.0]]])


class OneLineBoundaryConditions(Fixture):
    """The value of an option may stand on the line that selects it."""

    def test_values_on_the_selecting_line(self):
        multi = "    U0\n    {\n        value 3 ( 64 0 0 );\n    }\n"
        cases = [
            ("multi-line", multi, "0.19", "5120000"),
            ("value and list", "    U0 { variable U; patches 1 ( inout ); value 3 ( 64 0 0 ); }\n",
             "0.19", "5120000"),
            ("list only", "    U0 { variable U; value (64 0 0); }\n", "0.19", "5120000"),
            ("plain number", "    U0 { value 64; }\n", "0.19", "5120000"),
            # A later line holds the value: its second number, as before.
            ("value on a later line", "    U0 { variable U;\n        value (64 0 0); }\n",
             "0.0", "0"),
            ("no value at all", "    U0 { variable U; }\n", "0.0", "0"),
        ]
        for name, u0, mach, reynolds in cases:
            with self.subTest(name):
                text = OPTIONS.replace(OPTIONS[OPTIONS.index("    U0"):OPTIONS.index("    T0")], u0)
                text = text.replace(
                    "    T0\n    {\n        variable T;\n        patches 1 ( inout );\n"
                    "        value 1 ( 288 );\n    }\n", "    T0 { variable T; value (288); }\n")
                m = self.monitorOn(text)
                m.findLogInfo()
                self.assertIn("Mach Number: %s, Reynolds Number: %s," % (mach, reynolds),
                              m.searchOptTitle)


class TitlesOfAFlowOnlyLog(Fixture):
    def test_browsed_with_two_titles(self):
        m = loadLog(freshMonitor(), sample("flow"), titles=("CL Solution\nx", "Optimization\ny"))
        self.assertTrue(m.solvingFlow)
        self.assertTrue(m.searchSimTitle.startswith("Solving Flow\nAlpha: 2.5, Mach Number: 0.3"))


class FittedTitles(unittest.TestCase):
    """Titles fit the canvas: a monospace measure of 10 pixels a point-size unit."""

    @staticmethod
    def measure(text, size):
        return len(text) * size * 0.6

    def test_titles_fit_at_any_size(self):
        m = freshMonitor()
        given = ("Optimization\nMach Number: 0.1, Reynolds Number: 2286666, Target CL: 0.4\n"
                 "Mesh Cells: 12288, Solver: KVSimpleFoam, Turbulence Model: SpalartAllmaras")
        cases = [given, "x" * 10000, " ".join(["word"] * 3000), "", "a\rb\tc\n\n\n\n\n\nd"]
        for text in cases:
            for width, height in [(200, 150), (720, 600), (1500, 1000), (4000, 3000)]:
                with self.subTest(text=text[:20], size=(width, height)):
                    fitted, size = m.fitTitle(text, width, height, self.measure)
                    self.assertTrue(m.TITLE_SIZES[0] <= size <= m.TITLE_SIZES[1])
                    lines = fitted.split("\n")
                    self.assertLessEqual(len(lines), m.TITLE_LINES)
                    for line in lines:
                        self.assertLessEqual(self.measure(line, size), width)
        fitted, size = m.fitTitle(given, 720, 600, self.measure)
        self.assertEqual((fitted, size), (given, 11))
        # Small windows get smaller titles, large ones larger, within bounds.
        for width, height, size in [(200, 150, 8), (720, 600, 11), (1500, 1000, 16)]:
            self.assertEqual(m.fitTitle("t", width, height, self.measure)[1], size)


class ExtremeLogs(Fixture):
    """A log is outside input: no log ends the program with a traceback."""

    def test_named_extremes(self):
        cases = [
            OPTIONS.replace("printInterval 5;", "printInterval 1e308;") + FLOW_HEAD
            + report(0.5, 0.02) * 3 + "Flow Runtime: 1\n",
            OPTIONS.replace("value 1 ( 288 );", "value 1 ( 1e-320 );"),
            OPTIONS.replace("value 3 ( 64 0 0 );", "value 3 ( 1e308 0 0 );")
            .replace("p_rgh 2;", "p_rgh 1e308;").replace("value 1 ( 0.00025 );", "value 1 ( 1e-308 );"),
            FLOW_HEAD + report("1e-300", "-1e308") + report("1e140", "1e308") + "Flow Runtime: 1\n",
            "Evaluating Objective Functions 1e400\nGlobal Cells: 1e400\n",
        ]
        for text in cases:
            with self.subTest(text=text[-80:]):
                m = self.monitorOn(text)
                m.findLogInfo()
                self.assertNotIn("inf", m.searchOptTitle.split("\n")[1])

    def test_fuzzed_logs_in_text_mode(self):
        rng = random.Random(11)
        pieces = logwriter.text("optimization").splitlines(True)[:2500]
        extremes = ["1e308", "-1e308", "1e-320", "1e400", "nan", "0", "-0", "99999999999999999999",
                    "1e", ".", "+", "1e-300", "1e140"]
        for count in range(300):
            lines = []
            for line in pieces:
                if rng.random() < 0.05:
                    words = line.split(" ")
                    words[rng.randrange(len(words))] = rng.choice(extremes)
                    line = " ".join(words)
                if rng.random() < 0.01:
                    line = line[:rng.randrange(len(line) + 1)]
                lines.append(line)
            writeBytes(self.log, "".join(lines).encode())
            m = freshMonitor()
            m.startUp(["pvGUI.py", self.log, rng.choice(["t", "0", "1"])])
            m.findLogInfo()


class ReaderWithoutTk(Fixture):
    def test_text_mode_without_tkinter_numpy_or_matplotlib(self):
        script = ("import sys\nfor name in ('tkinter', 'numpy', 'matplotlib'):\n"
                  "    sys.modules[name] = None\n"
                  "sys.argv = ['pvGUI.py', %r, 't']\n"
                  "exec(compile(open(%r).read(), 'pvGUI.py', 'exec'), {'__name__': '__main__'})\n"
                  % (sample("optimization"), MONITOR))
        run = subprocess.run([PYTHON, "-c", script], capture_output=True, text=True, timeout=60)
        self.assertEqual((run.stdout, run.returncode), ("5 flow iterations\n", 0), run.stderr)


class MarkerSearch(unittest.TestCase):
    """The search for the next marker line finds what a plain search finds,
    however the bytes of the markers are spread over the block."""

    def test_against_plain_search(self):
        m = freshMonitor()
        rng = random.Random(3)
        markers = (b"zzq", b"Flow Runtime:", b"FOAM FATAL", b"Solution:", b"MPI_ABORT", b"xAA")
        # Lines now and then, some holding a marker after a byte like its first.
        rare = markers + (b"zzzq", b"xxAA")
        filler = [b"U Initial residual: (0.5 0.25 0)\n", b"Time = 10\n", b"wA_ORT\n",
                  b"FOAM FATA\n", b"Solution\n", b"xA" * 20 + b"\n", b"x" * 40 + b"\n",
                  b"zz\n"]
        fellBack = anchored = 0
        for trial in range(30):
            with self.subTest(trial=trial):
                # Stretches where some marker bytes are rare and others where
                # they are common, so that the sample misleads now and then.
                pieces = []
                for _ in range(rng.randrange(1, 6)):
                    common = rng.sample(filler, rng.randrange(1, 4))
                    for _ in range(rng.randrange(0, 1500)):
                        pieces.append(rng.choice(common) if rng.random() < 0.995
                                      else rng.choice(rare) + b"\n")
                block = b"".join(pieces)
                search = m._NextMarker(block, {} if trial % 2 else None)
                wanted = markers[:rng.randrange(1, len(markers) + 1)]
                position = 0
                while True:
                    places = [p for p in (block.find(w, position) for w in wanted) if p >= 0]
                    expected = min(places) if places else None
                    self.assertEqual(search.find(wanted, position), expected, position)
                    if expected is None:
                        break
                    position = expected + rng.randrange(1, 3)
                fellBack += len(search.common)
                anchored += sum(1 for anchor in search.anchors.values() if anchor)
        # The trials took both ways of searching, and gave up an anchor.
        self.assertTrue(fellBack and anchored, (fellBack, anchored))

    def test_markers_searched_all_at_once(self):
        """A long block is searched for the markers few lines hold all at
        once: every place of each is found, at any offset from a multiple of
        4, next to words that share all but a byte with it, overlapping,
        at the block's ends; and as before where numpy is missing."""
        m = freshMonitor()
        rng = random.Random(11)
        markers = sorted(m._PREFILTERED)
        filler = [b"smoothSolver:  Solving for Ux, Initial residual = 0.3, No Iterations 2\n",
                  b"ExecutionTime = 0.03 s  ClockTime = 0 s\n", b"Time = 10\n",
                  b"GAMG:  p Initial residual: 0.6\n", b"Objective Functions: {'CD': 0.02}\n"]
        lost = [marker[:-1] + b"#" + b"\n" for marker in markers] \
            + [marker[1:] + b"\n" for marker in markers]
        dense = 0
        for trial in range(12):
            with self.subTest(trial=trial):
                pieces = [rng.choice(markers)] if trial % 3 == 0 else []
                for _ in range(rng.randrange(200, 3000)):
                    draw = rng.random()
                    if draw < 0.01:
                        # A marker inside a line, at any byte offset.
                        pieces.append(b"x" * rng.randrange(0, 9) + rng.choice(markers) + b"\n")
                    elif draw < 0.012:
                        twice = rng.choice(markers)
                        pieces.append(twice + twice + twice[:-1] + b"\n")
                    elif draw < 0.03:
                        pieces.append(rng.choice(lost))
                    elif trial % 2 and draw < 0.2:
                        # Many short solutions: their headers and runtime
                        # lines are searched on their own.
                        pieces.append(rng.choice((b"Flow Runtime: 0.3 s\n",
                                                  b"|  Evaluating Objective Functions 004  |\n")))
                    else:
                        pieces.append(rng.choice(filler))
                if trial % 4 == 1:
                    pieces.append(rng.choice(markers))
                block = b"".join(pieces)
                expected = plainPlaces(block, markers)
                self.assertTrue(any(expected.values()))
                # With words chosen on this block's sample, and on another's.
                if trial % 3 != 2:
                    del m._prefilterWords[:]
                found = m._prefilterPlaces(block, lambda: block[:512])
                self.assertEqual({marker: list(places) for marker, places in found.items()},
                                 {marker: expected[marker] for marker in found})
                self.assertTrue(set(markers) - set(m._SOLUTION_MARKERS) <= set(found))
                dense += m._RUNTIME_MARKER not in found
                m.PREFILTER_BLOCK = 0
                try:
                    search = m._NextMarker(block)
                    wanted = tuple(rng.sample(markers, 4))
                    position = 0
                    while True:
                        places = [p for w in wanted for p in expected[w] if p >= position]
                        self.assertEqual(search.find(wanted, position),
                                         min(places) if places else None)
                        if not places:
                            break
                        position = min(places) + rng.randrange(1, 3)
                    self.assertTrue(search.prefiltered)
                    # A block longer than the arrays may take, one by one too.
                    m.PREFILTER_LARGEST = len(block) - 1
                    search = m._NextMarker(block)
                    self.assertEqual({marker: list(search.all(marker)) for marker in markers},
                                     expected)
                    self.assertFalse(search.prefiltered)
                    m.PREFILTER_LARGEST = 1 << 26
                    # Without numpy the markers are searched one by one.
                    saved = sys.modules.get("numpy")
                    sys.modules["numpy"] = None
                    try:
                        search = m._NextMarker(block)
                        self.assertEqual({marker: search.all(marker) for marker in markers},
                                         expected)
                        self.assertFalse(search.prefiltered)
                    finally:
                        if saved is None:
                            del sys.modules["numpy"]
                        else:
                            sys.modules["numpy"] = saved
                finally:
                    m.PREFILTER_BLOCK, m.PREFILTER_LARGEST = PREFILTER_BLOCK, 1 << 26
        # Some blocks were searched for their solutions' lines on their own.
        self.assertTrue(0 < dense < 12, dense)

    def test_lone_carriage_returns(self):
        """A block is read in bulk as lines ended by line feeds only when no
        carriage return stands without one after it, however it is looked for."""
        m = freshMonitor()
        line = b"U Initial residual: (1 2 3)"
        cases = [(line + b"\n", False), (line + b"\r\n", False), (line + b"\r", True),
                 (b"\r" + line + b"\r\n", True), (line + b"\r\r\n", True),
                 (line + b"\r\n" + line + b"\rx\r\n", True)]
        # Blocks of every length in turn, searched in the arrays kept from
        # block to block and, when longer than those (after a read of 1 kB),
        # in arrays of their own.
        for text, lone in cases:
            for repeat in (1, 1000):
                block = text * repeat if repeat == 1 or not lone else \
                    (line + b"\r\n") * repeat + text
                for prefilter, chunk in ((PREFILTER_BLOCK, READ_CHUNK), (0, READ_CHUNK),
                                         (0, 1024)):
                    m.PREFILTER_BLOCK, m.READ_CHUNK = prefilter, chunk
                    try:
                        self.assertEqual(m._loneReturn(block), lone,
                                         (text, repeat, prefilter, chunk))
                    finally:
                        m.PREFILTER_BLOCK, m.READ_CHUNK = PREFILTER_BLOCK, READ_CHUNK

    def test_markers_in_long_lines_of_numbers(self):
        """In a block of long lines of numbers the words of the markers are
        looked for only in the stretches that hold a letter they could be:
        every place is still found, inside a long line, across the edge of
        two stretches, in the bytes after the last whole stretch, in numbers
        written with "E"; and as before where most stretches hold letters."""
        m = freshMonitor()
        rng = random.Random(17)
        markers = sorted(m._PREFILTERED)
        stretch = m._STRETCH

        def numbers(count, form):
            return b", ".join(form % rng.uniform(-0.01, 0.01) for _ in range(count))

        taken = []
        marked = m._markedWords
        m._markedWords = lambda *args: taken.append(marked(*args) is not None) or marked(*args)
        try:
            for trial in range(16):
                with self.subTest(trial=trial):
                    form = b"%.6E" if trial % 4 == 3 else b"%.6e"
                    pieces = []
                    for _ in range(rng.randrange(10, 30)):
                        pieces.append(b"Design Variables: {'shapey': array([" + numbers(
                            rng.randrange(500, 3000), form) + b"])}\r\n")
                        pieces += [b"U Initial residual: (0.5 0.25 0)\r\n",
                                   b"Flow Runtime: 0.3 s\r\n"] * rng.randrange(0, 3)
                    if trial % 4 == 1:
                        # Mostly short lines, after words chosen on long
                        # lines: every word is hashed.
                        pieces += [b"smoothSolver:  Solving for Ux, Initial residual = 0.3\n",
                                   b"Time = 10\n"] * 20000
                    block = bytearray(b"".join(pieces))
                    for _ in range(rng.randrange(1, 12)):
                        marker = rng.choice(markers)
                        draw = rng.random()
                        if draw < 0.4:
                            # Across the edge of two stretches.
                            at = rng.randrange(1, len(block) // stretch) * stretch \
                                - rng.randrange(1, len(marker))
                        elif draw < 0.5:
                            at = len(block) - len(marker) - rng.randrange(0, 3)
                        else:
                            at = rng.randrange(0, len(block) - len(marker))
                        block[at:at + len(marker)] = marker
                    block = bytes(block)
                    expected = plainPlaces(block, markers)
                    # Words chosen on this block's sample, or on the block before.
                    if trial % 2 == 0:
                        del m._prefilterWords[:]
                    # As the first block after a pause in the looks.
                    m._markedTries[0] = 0
                    sample = m._NextMarker(block)._sampleBytes
                    found = m._prefilterPlaces(block, sample)
                    self.assertEqual({marker: list(places) for marker, places in found.items()},
                                     {marker: expected[marker] for marker in found})
                    self.assertTrue(set(m._SOLUTION_MARKERS) <= set(found))
        finally:
            m._markedWords = marked
        # Most blocks skipped their stretches without letters; some could not.
        self.assertTrue(taken.count(True) >= 8 and False in taken, taken)

    def test_a_marker_right_after_a_miss(self):
        m = freshMonitor()
        many = m._NextMarker.MISSES
        cases = [
            # The anchor's place before the marker's holds no marker.
            (b"abzzzq\n", 3),
            # The miss that gives up the anchor is one byte before the marker.
            (b"z\n" * many + b"zzzq\n", 2 * many + 1),
            (b"z\n" * (many - 1) + b"zzzq\n", 2 * many - 1),
            (b"z\n" * many, None),
        ]
        for block, expected in cases:
            with self.subTest(block=block[-12:], length=len(block)):
                search = m._NextMarker(block, {b"zzq": (0, b"z")})
                self.assertEqual(search.find((b"zzq",), 0), expected)


class BlockReading(Fixture):
    """The log is read in blocks of whole lines, each as long as a chunk
    allows: a block ends at the last line break of its chunk, however the
    breaks fall (at the chunk's last bytes, just before them, a return and
    its line feed split, a line longer than a chunk), and whatever the
    look at the chunk's last bytes says (a file changed after it)."""

    def blocks(self, m, data, chunk, budget=None):
        writeBytes(self.log, data)
        m.READ_CHUNK = chunk
        with open(self.log, "rb") as stream:
            return list(m._readLines(stream, budget))

    def assertWhole(self, blocks, data, chunk, what, longest=True):
        self.assertEqual(b"".join(blocks), data, what)
        *whole, last = blocks
        self.assertNotRegex(last, b"[\r\n]", what)
        start = 0
        for block in whole:
            self.assertIn(block[-1:], (b"\r", b"\n"), what)
            # No later break in the chunk it was read from (its last chunk,
            # for a line longer than one).
            end = start + len(block)
            chunkEnd = start + -(-len(block) // chunk) * chunk
            if longest:
                self.assertNotRegex(data[end:chunkEnd], b"[\r\n]", (what, start))
            start = end

    def test_blocks_end_at_their_chunks_last_line_break(self):
        m = freshMonitor()
        rng = random.Random(23)
        for trial in range(60):
            chunk = rng.choice((64, 100, 129, 640, 5000))
            pieces = []
            for _ in range(rng.randrange(1, 300)):
                length = rng.choice((0, 1, 2, 5, 30, chunk // 64, chunk // 64 + 1, chunk - 1,
                                     chunk, chunk + 1, 3 * chunk))
                pieces.append(b"x" * length + rng.choice((b"\n", b"\r\n", b"\r")))
            data = b"".join(pieces) + b"y" * rng.randrange(0, 2 * chunk)
            with self.subTest(trial=trial, chunk=chunk):
                self.assertWhole(self.blocks(m, data, chunk), data, chunk, trial)
                # A file that changed since its chunk's last bytes were looked
                # at: the shorter chunk read is cut at its own last line break.
                looked = m._chunkEnd
                m._chunkEnd = lambda stream, position, size: max(1, size - 3)
                try:
                    self.assertWhole(self.blocks(m, data, chunk), data, chunk,
                                     (trial, "changed"), longest=False)
                finally:
                    m._chunkEnd = looked
                # With a budget: whole lines up to about that many bytes.
                budget = rng.randrange(1, len(data) + 2)
                blocks = self.blocks(m, data, chunk, budget)
                got = b"".join(blocks)
                self.assertTrue(data.startswith(got), trial)
                if got != data:
                    # Out of budget: what follows the last whole line is
                    # read next time.
                    self.assertEqual(blocks[-1], b"", trial)
                    self.assertTrue(got == b"" or got[-1:] in (b"\r", b"\n"), trial)


class QuickPathEqualsRules(Fixture):
    """The bulk reading of residual reports and adjoint iterations gives what
    the rules give line by line, also for lines out of their usual form."""

    def test_mutated_logs(self):
        m = freshMonitor()
        rng = random.Random(5)
        lines = logwriter.text("optimization").splitlines(True)[:3000]
        mutations = [lambda l: "x" + l, lambda l: "7 " + l, lambda l: l.rstrip("\n") + " p Initial residual: 3\n",
                     lambda l: l.replace(" ", "  ", 1), lambda l: l.replace("\n", "\r\n"),
                     lambda l: l.replace("\n", "\r"), lambda l: l.replace("(", "( "),
                     lambda l: l.rstrip("\n") + " Main iteration 0 1 2\n", lambda l: l[:len(l) // 2],
                     # A line missing from a report, or numbers that are not
                     # numbers though made of digits, dots, signs and exponents.
                     lambda l: "", lambda l: l.replace("e-0", "e-0.", 1),
                     lambda l: l.replace("e-0", "e", 1), lambda l: l.replace(".", ".5.", 1),
                     lambda l: l.replace(" 0", " -+0", 1), lambda l: l.replace("0 ", "0e ", 1)]
        for trial in range(40):
            text = "".join(rng.choice(mutations)(l) if rng.random() < 0.03 else l for l in lines)
            data = text.encode()
            bulk = m.LogPass()
            bulk.readBlock(data, 10, 2, False)
            single = m.LogPass()
            single.readLines(data.splitlines(), 10, 2)
            for name in ("flowVectors", "aFlowVectors", "adjointVectors", "tempFlowVectors",
                         "tempAdjointVectors", "relation", "flowResShown", "flowIt", "adjIt"):
                self.assertEqual(getattr(bulk, name), getattr(single, name), (trial, name))


if __name__ == "__main__":
    unittest.main()
