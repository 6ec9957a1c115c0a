#!/usr/bin/env python3
"""Writes run logs in the shape the Korvex framework prints them (see README.md).

    logwriter.py KIND PATH [--lines N] [--delay SECONDS] [--no-end]

KIND       optimization (CL search, then design cycles of flow and adjoint
           solutions), flow (one flow solution), nooptions (flow solutions
           without the options print-out), truncated (an optimization log
           that stops in the middle of a line)
--lines N  an optimization log of exactly N lines (as many design cycles as fit)
--delay S  write line by line, flushed, S seconds apart, as a running job does
--no-end   leave out the end marker ("Solution:")
--append   append to the log, as a second "Run Case" does

The numbers follow smooth curves, so every log of the same arguments is the same.
"""

import argparse
import math
import os
import sys
import time

PRINT_INTERVAL = 10
RESIDUAL_SCALE = {"p": 0.6, "he": 0.45, "nuTilda": 0.35, "k": 0.25, "omega": 0.15}
BOX = "+" + "-" * 74 + "+"


def boxed(text):
    return [BOX, "|" + text.center(74) + "|", BOX]


def banner(solver):
    return [
        "/*---------------------------------------------------------------------------*\\",
        "| Korvex adjoint solver framework                                             |",
        "| Solver application: %-56s|" % solver,
        "\\*---------------------------------------------------------------------------*/",
        "Build  : v2.2.7",
        "Exec   : %s -python" % solver,
        "Case   : /home/korvex/case",
        "nProcs : 1",
        "",
    ]


def options(solver, compressible):
    """The framework's print-out of its options, as an OpenFOAM dictionary."""
    speed = 102.9 if compressible else 34.3
    lines = boxed("Korvex options") + [
        "designSurfaces 1 ( wing );",
        "solverName %s;" % solver,
        "primalMinResTol 1e-08;",
        "printInterval %d;" % PRINT_INTERVAL,
        "adjJacobianOption JacobianFree;",
        "primalBC",
        "{",
    ]
    entries = [("U0", "U", "3 ( %g 0 0 )" % speed), ("p0", "p", "1 ( 101325 )"),
               ("T0", "T", "1 ( 300 )"), ("nuTilda0", "nuTilda", "1 ( 0.00015 )"),
               ("k0", "k", "1 ( 0.0397 )"), ("omega0", "omega", "1 ( 2648.7 )"),
               ("epsilon0", "epsilon", "1 ( 9.46 )")]
    for key, variable, value in entries:
        lines += ["    " + key, "    {", "        variable %s;" % variable,
                  "        patches 1 ( inout );", "        value %s;" % value, "    }"]
    lines += ["    useWallFunction true;", "}"]
    if compressible:
        lines += ["primalVarBounds", "{", "    UMax 1000;", "    UMin -1000;", "    pMax 500000;",
                  "    pMin 20000;", "}"]
    lines += ["normalizeStates", "{", "    U %g;" % speed,
              "    p %s;" % ("101325" if compressible else "588.245"),
              "    p_rgh 1;", "    nuTilda 0.0015;", "    k 0.397;", "    epsilon 9.46;",
              "    omega 2648.7;", "    phi 1;", "}",
              "objFunc", "{"]
    for name, mode in (("CD", "parallelToFlow"), ("CL", "normalToFlow")):
        lines += ["    " + name, "    {", "        part1", "        {",
                  "            type force;", "            source patchToFace;",
                  "            patches 1 ( wing );", "            directionMode %s;" % mode,
                  "            alphaName alpha;", "            scale 0.0169979;",
                  "            addToAdjoint true;", "        }", "    }"]
    lines += ["}", "adjEqnOption", "{", "    gmresRelTol 1e-06;", "    pcFillLevel 1;",
              "    jacMatReOrdering rcm;", "}",
              "adjPartDerivFDStep", "{", "    State 1e-07;", "    FFD 0.001;", "}",
              "adjPCLag 20;", "designVar", "{", "    shapey", "    {",
              "        designVarType FFD;", "    }", "    alpha", "    {",
              "        designVarType AOA;", "        patches 1 ( inout );",
              "        flowAxis x;", "        normalAxis y;", "    }", "}", ""]
    return lines


def meshAndModel(turbulence):
    return ["Create time", "", "Create mesh for time = 0", "",
            "Global Cells: 12288", "",
            "Selecting RAS turbulence model " + turbulence,
            turbulence + "RASCoeffs", "{", "}", ""]


def flowSolution(number, reports, alpha, cd, cl, residuals, runtime):
    """One flow solution: its header, `reports` residual reports, its runtime."""
    lines = boxed("Evaluating Objective Functions %03d" % number)
    lines += ["Design Variables: {'alpha': array([%g]), 'shapey': array([0., 0., 0.])}" % alpha,
              "Solving primal..."]
    for row in range(reports):
        iteration = 1 if row == 0 else row * PRINT_INTERVAL
        decay = math.exp(-iteration / 40.0) * (1.0 + 0.15 * math.sin(row + number))
        lines.append("Time = %d" % iteration)
        lines.append("smoothSolver:  Solving for Ux, Initial residual = %.6g, "
                     "Final residual = %.6g, No Iterations 2" % (decay, decay * 0.05))
        for name in residuals:
            if name == "U":
                lines.append("U Initial residual: (%.6g %.6g 0)" % (decay, 0.8 * decay))
            else:
                lines.append("%s Initial residual: %.6g" % (name, decay * RESIDUAL_SCALE[name]))
        settle = math.exp(-iteration / 30.0)
        lines.append("CD-part1-force: %.8g" % (cd * (1.0 + 0.5 * settle)))
        lines.append("CL-part1-force: %.8g" % (cl * (1.0 - 0.3 * settle)))
        lines.append("ExecutionTime = %.2f s  ClockTime = %d s" % (0.02 * iteration, iteration // 40))
    lines.append("Flow Runtime: %.2f s" % runtime)
    return lines


def adjointSolution(number, iterations):
    """One adjoint solution: one linear solve per objective (CD, then CL)."""
    lines = boxed("Evaluating Objective Function Sensitivities %03d" % number)
    lines.append("Computing partials dRdWT...")
    for name, count in zip(("CD", "CL"), iterations):
        lines.append("Solving adjoint linear equation for " + name)
        start, rate = (20.0, 4.0) if name == "CD" else (8.0, 5.5)
        for it in range(count + 1):
            norm = start * math.exp(-it / rate) * (1.0 + 0.1 * math.cos(it))
            lines.append("Main iteration %d KSP Residual norm %.12e %d s" % (it, norm, it // 5))
        lines.append("Total iterations %d" % count)
    lines.append("Adjoint Runtime: %.2f s" % (3.0 + number))
    return lines


def problemPrint(heading, alpha, target):
    """pyOptSparse's print-out of the problem (heading 'Optimization Problem -- opt')
    or of the solution (heading 'Solution: opt')."""
    return ["", heading, "=" * 80, "    Objective Function: calcObjFuncValues", "", "",
            "   Objectives",
            "      Index  Name            Value",
            "          0  CD     0.000000E+00", "",
            "   Variables (c - continuous, i - integer, d - discrete)",
            "      Index  Name       Type      Lower Bound            Value      Upper Bound     Scale",
            "          0  alpha_0       c     0.000000E+00     %.6E     1.000000E+01  1.00e+00" % alpha,
            "          1  shapey_0      c    -1.000000E+00     0.000000E+00     1.000000E+00  1.00e+00",
            "",
            "   Constraints (i - inequality, e - equality)",
            "      Index  Name                       Type          Lower           Value           Upper",
            "          0  CL                            e   %.6E    0.000000E+00    %.6E" % (target, target),
            "          1  DVCon1_volume_constraint_0    i   1.000000E+00    0.000000E+00    3.000000E+00",
            ""]


TARGET_CL = 0.4
ALPHA0 = 3.0


def clSearch(solutions):
    lines = boxed("Running SolveCL to find alpha that matches target CL")
    lines += ["tol: 1e-05", "eps: 0.01", "maxit: 10"]
    alpha = ALPHA0
    for number in range(solutions):
        cl = 0.1 * alpha
        lines += flowSolution(number, 8 - min(number, 3), alpha, 0.0210 + 0.001 * alpha, cl,
                              ("U", "p", "nuTilda"), 4.0 + number)
        lines.append("CL-search iteration %d: alpha %g, CL %.6f" % (number, alpha, cl))
        alpha = alpha + (TARGET_CL - cl) / 0.1 * (0.7 if number < solutions - 2 else 1.0)
    lines.append("Completed! alpha = %.6f, CL = %.6f" % (alpha, TARGET_CL))
    return lines, alpha


def designCycle(design, firstNumber, alpha, reports=None, adjointIterations=(25, 30)):
    """One design cycle of the optimizer: a flow solution and the adjoint after it."""
    count = reports if reports is not None else max(7, 12 - design)
    lines = flowSolution(firstNumber + design, count, alpha, 0.0230 - 0.0004 * design,
                         TARGET_CL, ("U", "p", "nuTilda"), 5.0 + design)
    lines.append("Objective Functions: {'CD': %.8f, 'CL': %.8f, 'fail': False}"
                 % (0.0230 - 0.0004 * design, TARGET_CL))
    return lines, adjointSolution(design, adjointIterations)


def optimizationLog(clSolutions=4, designs=5, lines=None, end=True, reports=None):
    """A CL search, then `designs` flow solutions with an adjoint solution between
    each two; with `lines`, exactly that many lines (as many cycles as fit)."""
    out = banner("KVSimpleFoam") + options("KVSimpleFoam", False) + meshAndModel("SpalartAllmaras")
    search, alpha = clSearch(clSolutions)
    out += search
    out += problemPrint("Optimization Problem -- opt", alpha, TARGET_CL)
    out += ["Running coloring...", "Coloring done: 12 colors", "",
            "This is Ipopt version 3.14.4, running with linear solver MUMPS 5.5.1.", ""]
    tail = problemPrint("Solution: opt", alpha, TARGET_CL) if end else []
    design = 0
    while True:
        flow, adjoint = designCycle(design, clSolutions, alpha, reports)
        out += flow
        design += 1
        if (lines is None and design == designs) or (lines is not None and len(out) >= lines):
            break
        out += adjoint
    out += ["", "EXIT: Optimal Solution Found."]
    if lines is not None:
        out = out[:max(lines - len(tail), 0)] + tail
        return out[:lines]
    return out + tail


def flowOnlyLog(reports=15, end=True):
    """A single flow solution ("Solve Flow") with the compressible solver."""
    out = banner("KVRhoSimpleFoam") + options("KVRhoSimpleFoam", True) + meshAndModel("kOmegaSST")
    out += flowSolution(0, reports, 2.5, 0.0187, 0.3121, ("U", "p", "he", "k", "omega"), 9.5)
    if end:
        out.append("Primal Solution: {'CD': 0.01870000, 'CL': 0.31210000, 'fail': False}")
    return out


def noOptionsLog(solutions=3, end=True):
    """Flow solutions from a framework build that prints no options."""
    out = banner("KVSimpleFoam") + meshAndModel("SpalartAllmaras")
    for number in range(solutions):
        out += flowSolution(number, 6, 2.0, 0.02, 0.35, ("U", "p", "nuTilda"), 3.0)
    if end:
        out.append("Primal Solution: {'CD': 0.02000000, 'CL': 0.35000000, 'fail': False}")
    return out


def truncatedText():
    """An optimization log whose job stopped while writing a residual report."""
    lines = optimizationLog(end=False)
    starts = [i for i, line in enumerate(lines) if "Evaluating Objective Functions" in line]
    cut = starts[6] + 20          # inside the third flow solution of the optimization
    while not lines[cut].startswith("U Initial residual:"):
        cut += 1
    return "\n".join(lines[:cut]) + "\n" + lines[cut][:27]


KINDS = {
    "optimization": lambda a: optimizationLog(lines=a.lines, end=not a.no_end),
    "flow": lambda a: flowOnlyLog(end=not a.no_end),
    "nooptions": lambda a: noOptionsLog(end=not a.no_end),
}


def text(kind, lines=None, end=True):
    """The log of a kind as one text."""
    if kind == "truncated":
        return truncatedText()
    args = argparse.Namespace(lines=lines, no_end=not end)
    return "\n".join(KINDS[kind](args)) + "\n"


def write(path, content, delay=0.0, mode="w", pause_before=None, resume_file=None):
    """Writes a log; with a delay line by line, as a job appends its output.
    With `pause_before`, the writer waits before the first line holding that
    text until `resume_file` exists (at most a minute), so that a test can
    look at the log's state at that point however busy the machine is."""
    with open(path, mode) as stream:
        if delay <= 0:
            stream.write(content)
            return
        for line in content.splitlines(True):
            if pause_before and pause_before in line:
                pause_before = None
                deadline = time.monotonic() + 60
                while not os.path.exists(resume_file) and time.monotonic() < deadline:
                    time.sleep(0.02)
            stream.write(line)
            stream.flush()
            time.sleep(delay)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=sorted(list(KINDS) + ["truncated"]))
    parser.add_argument("path")
    parser.add_argument("--lines", type=int)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--no-end", action="store_true")
    parser.add_argument("--pause-before", help="wait before the first line holding this text")
    parser.add_argument("--resume-file", help="... until this file exists")
    parser.add_argument("--append", action="store_true")
    args = parser.parse_args(argv[1:])
    write(args.path, text(args.kind, args.lines, not args.no_end), args.delay,
          mode="a" if args.append else "w",
          pause_before=args.pause_before, resume_file=args.resume_file)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
