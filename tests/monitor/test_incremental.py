#!/usr/bin/env python3
"""A log pass that goes on from where the last one stopped equals a full pass."""

import os
import tempfile
import unittest

from monitorsupport import freshMonitor, sample, writeBytes
import logwriter


def cutPoints(data):
    """Every line end, the middle of every line, and the byte after every \\r."""
    points = set()
    start = 0
    for index, byte in enumerate(data):
        if byte in b"\n\r":
            points.update((index + 1, (start + index) // 2))
            start = index + 1
    points.add(len(data))
    return sorted(points)


class IncrementalPass(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.growing = os.path.join(self.dir.name, "growing.txt")
        self.copy = os.path.join(self.dir.name, "copy.txt")
        self.m = freshMonitor()

    def tearDown(self):
        self.dir.cleanup()

    def fullPass(self, data, interval=10, objectives=2):
        writeBytes(self.copy, data)
        return vars(self.m.LogReader().read(self.copy, interval, objectives))

    def assertGrowsLikeFullPasses(self, data):
        reader = self.m.LogReader()
        writeBytes(self.growing, b"")
        written = 0
        for point in cutPoints(data):
            writeBytes(self.growing, data[written:point], mode="ab")
            written = point
            got = vars(reader.read(self.growing, 10, 2))
            self.assertEqual(got, self.fullPass(data[:point]), "after %d bytes" % point)

    def test_every_prefix_of_the_sample_logs(self):
        for name in ["optimization", "flow", "truncated"]:
            with self.subTest(log=name):
                with open(sample(name), "rb") as stream:
                    self.assertGrowsLikeFullPasses(stream.read())

    def test_carriage_returns_split_between_two_passes(self):
        data = logwriter.text("optimization").replace("\n", "\r\n").encode()
        self.assertGrowsLikeFullPasses(data[:40000])

    def test_log_that_shrank_or_was_replaced(self):
        first = logwriter.text("optimization").encode()
        second = logwriter.text("flow").encode()
        same = first[:len(first) // 2]
        # In place: shorter, then the same size with other content, then longer.
        rewritten = same.replace(b"Evaluating Objective Functions 001",
                                 b"Evaluating Objective Functions 011")
        reader = self.m.LogReader()
        for content in [first, second, first, same, rewritten, rewritten + second]:
            with self.subTest(size=len(content)):
                writeBytes(self.growing, content)
                if content is rewritten:
                    # Written anew at the same size, a while after the last pass.
                    later = os.stat(self.growing).st_mtime_ns + 2_000_000_000
                    os.utime(self.growing, ns=(later, later))
                self.assertEqual(vars(reader.read(self.growing, 10, 2)), self.fullPass(content))
        # A new file under the same name.
        replacement = os.path.join(self.dir.name, "new.txt")
        writeBytes(replacement, rewritten + second)
        os.replace(replacement, self.growing)
        self.assertEqual(vars(reader.read(self.growing, 10, 2)), self.fullPass(rewritten + second))
        os.remove(self.growing)
        self.assertEqual(vars(reader.read(self.growing, 10, 2)), vars(self.m.LogPass()))

    def test_new_print_interval_or_objective_count_reads_again(self):
        data = logwriter.text("optimization").encode()
        writeBytes(self.growing, data)
        reader = self.m.LogReader()
        reader.read(self.growing, 10, 2)
        self.assertEqual(vars(reader.read(self.growing, 5, 2)), self.fullPass(data, 5, 2))
        self.assertEqual(vars(reader.read(self.growing, 5, 3)), self.fullPass(data, 5, 3))

    def test_program_state_of_a_growing_log(self):
        """getLog on a growing log, and on another log chosen later, equals a fresh start."""
        data = logwriter.text("optimization").encode()
        log = self.growing
        self.m.readArguments(["pvGUI.py", log, "1"])
        self.m.numObj = 2
        names = ["flowVectors", "aFlowVectors", "adjointVectors", "tempFlowVectors",
                 "tempAdjointVectors", "iterationRelation", "flowResShown", "flowIt", "adjIt",
                 "alpha", "alphaFound", "optimizationFound", "solveAlphaFound", "solvingFlow",
                 "optimizationRunning"]
        for point in [0, 5000, 20000, 20001, 33333, len(data)]:
            writeBytes(log, data[:point])
            self.m.getLog()
            fresh = freshMonitor()
            fresh.readArguments(["pvGUI.py", log, "1"])
            fresh.numObj = 2
            fresh.getLog()
            for name in names:
                self.assertEqual(getattr(self.m, name), getattr(fresh, name), name)
        self.assertEqual(self.m.optimizationRunning, 0)


if __name__ == "__main__":
    unittest.main()
