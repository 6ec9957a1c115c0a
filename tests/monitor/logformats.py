#!/usr/bin/env python3
"""Run logs in the formats engineers meet, for the tests and the benchmarks.

Unlike logwriter.py, which prints one tidy form, each format here varies what
a solver framework, its solvers and the shell may vary: where a marker stands
in its line (at the start, after a solver's words, indented), the order of a
report's lines, the spacing and the form of the numbers, the line ends, long
lines, the residual set of the solver and turbulence model, the objectives, a
CL search, several runs in one log. The variations are drawn from a seeded
random source, so a format and a size always give the same log.

    logformats.py FORMAT PATH --lines N [--seed S]
    logformats.py --list
"""

import argparse
import math
import random
import sys

# name: (what it shows, settings)
FORMATS = {
    "linestart": ("markers at the line start in the usual order", {}),
    "solverwords": ("markers after a solver's words, indented forces",
                    {"prefix": True}),
    "hebeforep": ("compressible, he printed before p",
                  {"solver": "KVRhoSimpleFoam", "residuals": ("U", "he", "p", "nuTilda")}),
    "crlf": ("CRLF line ends", {"end": "\r\n"}),
    "longlines": ("a 64 kB line in every design cycle and now and then in a report",
                  {"longLines": 64 * 1024}),
    "shortsolutions": ("many short flow and adjoint solutions",
                       {"reports": (1, 3), "adjoint": (1, 4)}),
    "komega": ("compressible k-omega SST residual set",
               {"solver": "KVRhoSimpleFoam", "model": "kOmegaSST",
                "residuals": ("U", "p", "he", "k", "omega")}),
    "kepsilon": ("k-epsilon residual set, forces before the residuals",
                 {"model": "kEpsilon", "residuals": ("U", "p", "k", "epsilon"),
                  "forcesFirst": True}),
    "cm": ("three objectives: CD, CL and CM", {"objectives": ("CD", "CL", "CM")}),
    "clsearch": ("a long CL search, then the optimization", {"search": 12}),
    "tworuns": ("two runs in one log, the first ended by a failure", {"runs": 2}),
    # The variations combined.
    "prefix-crlf-komega": ("solver words, CRLF, compressible k-omega SST",
                           {"prefix": True, "end": "\r\n", "solver": "KVRhoSimpleFoam",
                            "model": "kOmegaSST", "residuals": ("U", "p", "he", "k", "omega")}),
    "prefix-forcesfirst-short": ("solver words, forces before the residuals, short solutions",
                                 {"prefix": True, "forcesFirst": True, "reports": (1, 4),
                                  "adjoint": (1, 3)}),
    "cm-prefix-search": ("three objectives, solver words, a long CL search",
                         {"prefix": True, "objectives": ("CD", "CL", "CM"), "search": 30}),
    "crlf-long-short": ("CRLF, 20 kB lines, short solutions",
                        {"end": "\r\n", "longLines": 20000, "reports": (2, 5),
                         "adjoint": (2, 5)}),
    "interval1-hebeforep-prefix": ("a report every iteration, he before p, solver words",
                                   {"interval": 1, "prefix": True, "solver": "KVRhoSimpleFoam",
                                    "residuals": ("U", "he", "p", "nuTilda")}),
}

RESIDUAL_SCALE = {"U": 1.0, "p": 0.6, "he": 0.4, "nuTilda": 0.3, "k": 0.2, "omega": 0.1,
                  "epsilon": 0.15}
SOLVER_WORDS = {"U": "smoothSolver:", "p": "GAMG:", "he": "DILUPBiCGStab:",
                "nuTilda": "smoothSolver:", "k": "PBiCGStab:", "omega": "PBiCGStab:",
                "epsilon": "smoothSolver:"}
TRACEBACK = ["Traceback (most recent call last):",
             '  File "/home/korvexuser/mount/runScript.py", line 212, in <module>',
             "    optFuncs.runOptimization()",
             "KeyError: 'solverName'",
             "MPI_ABORT was invoked on rank 0 in communicator MPI_COMM_WORLD"]


class Writer:
    def __init__(self, settings, rng):
        self.s = settings
        self.rng = rng
        self.residuals = settings.get("residuals", ("U", "p", "nuTilda"))
        self.objectives = settings.get("objectives", ("CD", "CL"))

    def number(self, value):
        """A number in one of the forms solvers print."""
        form = self.rng.random()
        if form < 0.55:
            return "%g" % value
        if form < 0.75:
            return "%.6e" % value
        if form < 0.85:
            return "%.5E" % value
        if form < 0.95:
            return "%.8f" % value
        return "%+.4e" % value

    def gap(self):
        return " " if self.rng.random() < 0.85 else self.rng.choice(("  ", "\t", "   "))

    def banner(self):
        solver = self.s.get("solver", "KVSimpleFoam")
        return ["/*" + "-" * 75 + "*\\",
                "| Korvex adjoint solver framework" + " " * 45 + "|",
                "| Solver application: %-56s|" % solver,
                "\\*" + "-" * 75 + "*/", "Build  : v2.2.7", "Exec   : %s -python" % solver, ""]

    def options(self):
        solver = self.s.get("solver", "KVSimpleFoam")
        compressible = "Rho" in solver
        speed = 171.5 if compressible else 51.45
        lines = ["+" + "-" * 20 + " options " + "-" * 20 + "+",
                 "solverName%s%s;" % (self.gap(), solver),
                 "printInterval %d;" % self.s.get("interval", 10), "primalBC", "{"]
        for key, value in (("U0", "(%g 0 0)" % speed), ("p0", "(101325)"), ("T0", "(300)"),
                           ("nuTilda0", "(0.00018)")):
            lines += ["    " + key, "    {", "        patches (inout);",
                      "        value%s%s;" % (self.gap(), value), "    }"]
        lines += ["}", "normalizeStates", "{", "    U %g;" % speed, "    p_rgh 1;", "}",
                  "objFunc", "{"]
        for name in self.objectives:
            lines += ["    " + name, "    {", "        part1", "        {",
                      "            type force;", "        }", "    }"]
        lines += ["}", "designVar", "{", "    alpha", "    {", "        designVarType AOA;",
                  "    }", "}", "", "Global Cells: 24576", "",
                  "Selecting RAS turbulence model " + self.s.get("model", "SpalartAllmaras"), ""]
        return lines

    def longLine(self):
        size = self.s.get("longLines")
        values = []
        length = 0
        while length < size:
            values.append("%.6e" % self.rng.uniform(-0.01, 0.01))
            length += len(values[-1]) + 2
        return "Design Variables: {'alpha': array([2.5]), 'shapey': array([" \
            + ", ".join(values) + "])}"

    def residualLine(self, name, value):
        if self.s.get("prefix"):
            head = SOLVER_WORDS[name] + self.rng.choice(("  ", " ", "\t"))
        else:
            head = ""
        if name == "U":
            numbers = (self.number(value), self.number(0.7 * value), "0")
            return head + "U Initial residual:%s(%s)" % (self.gap(), " ".join(numbers))
        return head + "%s Initial residual:%s%s" % (name, self.gap(), self.number(value))

    def forceLines(self, values):
        lines = []
        indent = "    " if self.s.get("prefix") else ""
        for name in self.objectives:
            lines.append(indent + "%s-part1-force:%s%s" % (name, self.gap(),
                                                           self.number(values[name])))
        return lines

    def flowSolution(self, number, alpha):
        low, high = self.s.get("reports", (30, 90))
        reports = self.rng.randint(low, high)
        lines = ["+" + "-" * 20 + "+", "|  Evaluating Objective Functions %03d  |" % number,
                 "+" + "-" * 20 + "+"]
        lines.append(self.longLine() if self.s.get("longLines")
                     else "Design Variables: {'alpha': array([%g])}" % alpha)
        lines.append("Solving primal...")
        interval = self.s.get("interval", 10)
        for row in range(reports):
            iteration = 1 if row == 0 else row * interval
            decay = math.exp(-iteration / 200.0) * (1 + 0.2 * self.rng.random())
            forces = {"CD": 0.02 * (1 + decay), "CL": 0.1 * alpha * (1 - decay),
                      "CM": -0.05 * (1 + 0.5 * decay)}
            lines.append("Time = %d" % iteration)
            report = []
            if self.s.get("forcesFirst"):
                report += self.forceLines(forces)
            for name in self.residuals:
                if self.s.get("prefix") and name != "U":
                    report.append("%s:  Solving for %s, Initial residual = %g, Final residual = %g,"
                                  " No Iterations %d" % (SOLVER_WORDS[name][:-1], name, decay,
                                                          decay / 50, self.rng.randint(1, 9)))
                report.append(self.residualLine(name, decay * RESIDUAL_SCALE[name]))
            if not self.s.get("forcesFirst"):
                report += self.forceLines(forces)
            lines += report
            if self.s.get("longLines") and self.rng.random() < 0.01:
                lines.append("warning: " + "x" * self.s["longLines"])
            lines.append("ExecutionTime = %.2f s  ClockTime = %d s" % (iteration * 0.03,
                                                                      iteration // 30))
        lines.append("Flow Runtime: %.3f s" % (reports * 0.3))
        return lines

    def adjointSolution(self, number):
        low, high = self.s.get("adjoint", (20, 40))
        lines = ["|  Evaluating Objective Function Sensitivities %03d  |" % number,
                 "Computing partials dRdWT..."]
        for name in self.objectives:
            lines.append("Solving adjoint linear equation for " + name)
            for it in range(self.rng.randint(low, high) + 1):
                norm = 10.0 * math.exp(-it / 6.0) * (1 + 0.1 * self.rng.random())
                lines.append("Main iteration %d KSP Residual norm %.12e %d s" % (it, norm, it // 4))
            lines.append("Total iterations %d" % it)
        lines.append("Adjoint Runtime: %.2f s" % (2.0 + number))
        return lines

    def problem(self, heading, alpha):
        return ["", heading, "=" * 60, "    Objective Function: calcObjFuncValues", "",
                "   Variables (c - continuous, i - integer, d - discrete)",
                "          0  alpha_0       c     0.000000E+00     %.6E     1.000000E+01" % alpha,
                "   Constraints (i - inequality, e - equality)",
                "          0  CL                            e   4.500000E-01    0.000000E+00"
                "    4.500000E-01", ""]

    def run(self, budget, last):
        """The pieces of one run of about `budget` lines; a run that is not the
        last fails."""
        out = self.banner() + self.options()
        number = 0
        alpha = 2.5
        out.append("Running SolveCL to find alpha that matches target CL")
        for _ in range(self.s.get("search", 4)):
            out += self.flowSolution(number, alpha)
            number += 1
            alpha += 0.3
        out.append("Completed! alpha = %.6f, CL = 0.450000" % alpha)
        out += self.problem("Optimization Problem -- opt", alpha)
        tail = self.problem("Solution: opt", alpha) if last else TRACEBACK
        written = len(out)
        yield out
        design = 0
        while written + len(tail) < budget:
            out = self.flowSolution(number, alpha)
            out.append("Objective Functions: {'CD': 0.0201, 'CL': 0.45, 'fail': False}")
            out += self.adjointSolution(design)
            number += 1
            design += 1
            written += len(out)
            yield out
        yield tail


def pieces(name, count, seed=1):
    """The lines of a log of about `count` lines in a format, a piece at a time."""
    settings = FORMATS[name][1]
    writer = Writer(settings, random.Random(seed))
    runs = settings.get("runs", 1)
    for run in range(runs):
        for piece in writer.run(count // runs, run == runs - 1):
            yield piece


def lines(name, count, seed=1):
    return [line for piece in pieces(name, count, seed) for line in piece]


def lineEnd(name):
    return FORMATS[name][1].get("end", "\n")


def text(name, count, seed=1):
    end = lineEnd(name)
    return end.join(lines(name, count, seed)) + end


def write(path, name, count, seed=1):
    """Writes a log of about `count` lines."""
    end = lineEnd(name)
    with open(path, "w", newline="") as stream:
        for piece in pieces(name, count, seed):
            stream.write(end.join(piece) + end)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("format", nargs="?", choices=sorted(FORMATS))
    parser.add_argument("path", nargs="?")
    parser.add_argument("--lines", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args(argv[1:])
    if args.list or not args.format:
        for name, (what, _) in FORMATS.items():
            print("%-15s %s" % (name, what))
        return 0
    write(args.path, args.format, args.lines, args.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
