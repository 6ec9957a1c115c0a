"""A plain reading of the log pass's rule tables, line by line, for the tests.

It takes every line of the log in turn and applies the first rule whose
marker the line contains, with the numbers of the line as the number pattern
finds them; nothing is searched ahead or read in bulk. The monitor must give
exactly what this gives, however it reads the log. Where the tables leave a
case open, this reads it as the monitor is meant to: a marker line short of
the numbers its rule takes changes nothing, values before a solution's first
report have no row to go to, and "Main iteration 0" begins its series even
before its numbers are written.
"""

import math
import re

NUMBER = re.compile(rb"""[-+]? (?: (?: \d* \. \d+ ) | (?: \d+ \.? ) )(?: [Ee] [+-]? \d+ ) ?""",
                    re.VERBOSE)
RESIDUALS = [(b"p Initial residual:", 4), (b"he Initial residual:", 5),
             (b"nuTilda Initial residual:", 6), (b"k Initial residual:", 7),
             (b"omega Initial residual:", 8), (b"epsilon Initial residual:", 9)]
FORCES = [(b"CD-part1-force:", 10), (b"CL-part1-force:", 11), (b"CM-part1-force:", 12)]
WIDTH = 13


def numbers(line):
    return [float(text) for text in NUMBER.findall(line)]


def whole(value):
    return int(value) if math.isfinite(value) else None


def logPass(data, interval=10, objectives=2):
    """The state a log pass leaves after reading `data` (bytes) whole."""
    s = dict(flowVectors=[], aFlowVectors=[], adjointVectors=[], tempFlowVectors=[],
             tempAdjointVectors=[], flowResShown=[0] * 9, flowIt=-1, adjIt=None, alpha=None,
             alphaFound=False, optimizationFound=False, solveAlphaFound=False)
    relation = [[""]]
    inside = None
    row = series = -1
    offset = 0
    for line in data.splitlines():
        if b"Running SolveCL to find alpha that matches target CL" in line:
            s["alphaFound"] = True
            s["alpha"] = 1
        elif b"Completed! alpha" in line:
            s["alpha"] = 0
            s["aFlowVectors"] = s["flowVectors"]
            offset = len(s["flowVectors"])
            s["flowVectors"] = []
            s["solveAlphaFound"] = True
        elif b"Optimization Problem -- opt" in line:
            s["optimizationFound"] = True
            relation.append([])
        elif b"Evaluating Objective Functions" in line:
            found = numbers(line)
            if found and whole(found[0]) is not None:
                s["flowIt"] = whole(found[0]) - offset
                s["tempFlowVectors"] = [[0.0] * WIDTH]
                row = -1
                if not relation[-1]:
                    relation[-1].append("")
                relation[-1].append(s["flowIt"])
                inside = "flow"
        elif b"Evaluating Objective Function Sensitivities" in line:
            found = numbers(line)
            if found and whole(found[0]) is not None:
                s["adjIt"] = whole(found[0])
                series = -1
                relation.append([s["adjIt"]])
                inside = "adjoint"
        elif inside == "flow":
            temp = s["tempFlowVectors"]
            if b"U Initial residual:" in line:
                found = numbers(line)
                if len(found) >= 3:
                    row += 1
                    temp[row][0] = 1.0 if row == 0 else float(row * interval)
                    temp[row][1:4] = found[:3]
                    temp.append([0.0] * WIDTH)
                    s["flowResShown"][0:3] = [1, 1, 1]
                continue
            for marker, column in RESIDUALS + FORCES:
                if marker in line:
                    needed = 2 if column >= 10 else 1
                    found = numbers(line)
                    if row >= 0 and len(found) >= needed:
                        temp[row][column] = found[needed - 1]
                        if column < 10:
                            s["flowResShown"][column - 1] = 1
                    break
            else:
                if b"Flow Runtime:" in line:
                    s["flowVectors"].append([r[:] for r in temp])
        elif inside == "adjoint":
            if b"Main iteration" in line:
                if b"Main iteration 0" in line:
                    series += 1
                    row = 0
                    if series == 0:
                        s["tempAdjointVectors"] = [[0.0] * (2 * objectives)]
                found = numbers(line)
                if len(found) >= 2 and 0 <= series < objectives:
                    table = s["tempAdjointVectors"]
                    while len(table) <= row:
                        table.append([0.0] * (2 * objectives))
                    table[row][2 * series] = found[0]
                    table[row][2 * series + 1] = found[1]
                    row += 1
            elif b"Adjoint Runtime:" in line:
                s["adjointVectors"].append([r[:] for r in s["tempAdjointVectors"]])
    s["relation"] = relation
    return s
