#!/usr/bin/env python3
"""pvPellunor monitor: follows and browses the log of an airfoil optimization run.

Usage: python pvGUI.py LOG FLAG [TITLE [TITLE]]

LOG   the run log (logOpt.txt of the case folder)
FLAG  1 follows a running job live, 0 browses the log as it is,
      t prints the number of completed flow solutions and ends
TITLE with a single title: the title of a flow-only run; with two: the titles
      of the CL search and of the optimization

The log is read in two passes: getLog collects the flow and adjoint solutions,
findLogInfo collects what the solver framework printed about the case (its
options, the mesh, the turbulence model) and rebuilds the titles from it.
"""

import math
import os
import re
import sys
import time
import tkinter as tk
from tkinter import filedialog
from tkinter import font as tkfont
from tkinter import ttk

import numpy as np
import matplotlib

matplotlib.use("TkAgg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib import animation  # noqa: E402
from matplotlib.backends.backend_tkagg import (  # noqa: E402
    FigureCanvasTkAgg, NavigationToolbar2Tk)
from matplotlib.figure import Figure  # noqa: E402

# ---------------------------------------------------------------------------
# Program state, shared by the log passes and the window
# ---------------------------------------------------------------------------

optLog = ""
optimizationRunning = 0
alphaTitle = ""
optTitle = ""
simTitle = ""
searchAlphaTitle = ""
searchOptTitle = ""
searchSimTitle = ""

printInterval = 10
alpha = 0
numFlow = -1
numAdj = -1
numObj = 0

solveAlphaFound = False
alphaFound = False
optimizationFound = False
solvingFlow = False

flowResLabels = ['Ux', 'Uy', 'Uz', 'p', 'he', 'NuTilda', 'k', 'Omega', 'Epsilon']
objFuncLabels = ['CD', 'CL', 'CM']
colors = ['b', 'r', 'g', 'c', 'gold', 'purple', 'm', 'y', 'k', 'navy', 'maroon']

flowVectors = []
aFlowVectors = []
adjointVectors = []
tempFlowVectors = []
tempAdjointVectors = []
currentFlowVec = flowVectors
iterationRelation = []
flowResShown = [0] * len(flowResLabels)
flowIt = -1
adjIt = None

# Pause between two looks at a log that does not show the solver options yet.
STARTUP_PAUSE = 0.25

# The marker that ends a run: the optimizer's print-out of its solution.
END_MARKER = b"Solution:"

# Columns of a flow solution row: iteration, nine residuals, three objectives.
FLOW_COLUMNS = 1 + len(flowResLabels) + len(objFuncLabels)
FIRST_OBJ_COLUMN = 1 + len(flowResLabels)

NUMBER = re.compile(rb"""[-+]? (?: (?: \d* \. \d+ ) | (?: \d+ \.? ) )(?: [Ee] [+-]? \d+ ) ?""",
                    re.VERBOSE)
# Where a number can start: the search for numbers begins at the first of these.
_NUMBER_START = re.compile(rb"[-+.\d]")
_SHORT_LINE = 512


def lineNumbers(line, count):
    """The first `count` numbers of a line (fewer when the line holds fewer)."""
    if len(line) <= _SHORT_LINE:
        start = _NUMBER_START.search(line)
        if start is None:
            return []
        return [float(text) for text in NUMBER.findall(line, start.start())[:count]]
    numbers = []
    for match in NUMBER.finditer(line):
        numbers.append(float(match.group()))
        if len(numbers) == count:
            break
    return numbers


def wholeNumber(value):
    """The integer part of a number, None when it has none (inf)."""
    if not math.isfinite(value):
        return None
    return int(value)


def lineWord(line, index):
    """The blank-separated word at `index` as text, None when the line is shorter."""
    words = line.split()
    if len(words) <= index:
        return None
    return words[index].decode("utf-8", "replace")


# ---------------------------------------------------------------------------
# Reading the log
# ---------------------------------------------------------------------------

READ_CHUNK = 1 << 22


def _lineEnd(data):
    """Index just past the last line break (\\n or \\r) in data, 0 when none."""
    return max(data.rfind(b"\n"), data.rfind(b"\r")) + 1


def _readLines(stream):
    """Yields blocks of complete lines, then the unfinished last line (bytes).

    Lines end at \\n, \\r or \\r\\n, as python's text files split them; the
    bytes are not decoded, so any content reads without an error."""
    pieces = []
    while True:
        chunk = stream.read(READ_CHUNK)
        if not chunk:
            break
        end = _lineEnd(chunk)
        if end == 0:
            pieces.append(chunk)
            continue
        pieces.append(chunk[:end])
        complete = b"".join(pieces)
        pieces = [chunk[end:]] if end < len(chunk) else []
        yield complete
    yield b"".join(pieces)


class LogPass:
    """What one log pass has collected, and where it stands in the log.

    A pass can stop after any complete line and go on later from a copy of this
    state: that is how a growing log is read without starting over."""

    NONE, FLOW, ADJOINT = 0, 1, 2

    def __init__(self):
        self.flowVectors = []
        self.aFlowVectors = []
        self.adjointVectors = []
        self.tempFlowVectors = []
        self.tempAdjointVectors = []
        self.relation = [[""]]
        self.flowResShown = [0] * len(flowResLabels)
        self.flowIt = -1
        self.adjIt = None
        self.inside = LogPass.NONE
        self.row = -1
        self.series = -1
        self.searchOffset = 0
        self.byteOffset = 0
        # Values that outlive a pass in the program state: what the log set.
        self.alpha = None
        self.alphaFound = False
        self.optimizationFound = False
        self.solveAlphaFound = False
        self.endSeen = False

    def copy(self):
        other = LogPass.__new__(LogPass)
        other.__dict__.update(self.__dict__)
        # Completed solutions are never changed again; the lists holding them are.
        other.flowVectors = self.flowVectors[:]
        other.aFlowVectors = self.aFlowVectors[:]
        other.adjointVectors = self.adjointVectors[:]
        other.tempFlowVectors = [row[:] for row in self.tempFlowVectors]
        other.tempAdjointVectors = [row[:] for row in self.tempAdjointVectors]
        other.relation = [entry[:] for entry in self.relation]
        other.flowResShown = self.flowResShown[:]
        return other

    def readLines(self, lines, interval, objectives):
        """Treats each line by the first marker rule that matches it."""
        flowVectors = self.flowVectors
        adjointVectors = self.adjointVectors
        temp = self.tempFlowVectors
        tempAdj = self.tempAdjointVectors
        relation = self.relation
        shown = self.flowResShown
        inside = self.inside
        row = self.row
        series = self.series
        FLOW, ADJOINT = LogPass.FLOW, LogPass.ADJOINT
        adjWidth = 2 * objectives

        for line in lines:
            if END_MARKER in line:
                self.endSeen = True

            if b"Running SolveCL to find alpha that matches target CL" in line:
                self.alphaFound = True
                self.alpha = 1
            elif b"Completed! alpha" in line:
                self.alpha = 0
                self.aFlowVectors = flowVectors
                self.searchOffset = len(flowVectors)
                flowVectors = self.flowVectors = []
                self.solveAlphaFound = True
            elif b"Optimization Problem -- opt" in line:
                self.optimizationFound = True
                relation.append([])
            elif b"Evaluating Objective Functions" in line:
                numbers = lineNumbers(line, 1)
                number = wholeNumber(numbers[0]) if numbers else None
                if number is None:
                    continue
                self.flowIt = number - self.searchOffset
                temp = [[0.0] * FLOW_COLUMNS]
                row = -1
                if not relation[-1]:
                    relation[-1].append("")
                relation[-1].append(self.flowIt)
                inside = FLOW
            elif b"Evaluating Objective Function Sensitivities" in line:
                numbers = lineNumbers(line, 1)
                number = wholeNumber(numbers[0]) if numbers else None
                if number is None:
                    continue
                self.adjIt = number
                series = -1
                relation.append([number])
                inside = ADJOINT
            elif inside == FLOW:
                if b"U Initial residual:" in line:
                    # A residual report starts a row; the next row waits as zeros.
                    numbers = lineNumbers(line, 3)
                    if len(numbers) == 3:
                        row += 1
                        current = temp[row]
                        current[0] = 1.0 if row == 0 else float(row * interval)
                        current[1:4] = numbers
                        temp.append([0.0] * FLOW_COLUMNS)
                        shown[0] = shown[1] = shown[2] = 1
                    continue
                column, needed = flowColumn(line)
                if column is not None:
                    numbers = lineNumbers(line, needed)
                    if len(numbers) == needed and row >= 0:
                        temp[row][column] = numbers[-1]
                        if column < FIRST_OBJ_COLUMN:
                            shown[column - 1] = 1
                elif b"Flow Runtime:" in line:
                    flowVectors.append([r[:] for r in temp])
            elif inside == ADJOINT:
                if b"Main iteration" in line:
                    numbers = lineNumbers(line, 2)
                    if len(numbers) < 2:
                        continue
                    if b"Main iteration 0" in line:
                        series += 1
                        row = 0
                        if series == 0:
                            tempAdj = [[0.0] * adjWidth]
                    if series < 0 or series >= objectives:
                        continue
                    while row >= len(tempAdj):
                        tempAdj.append([0.0] * adjWidth)
                    tempAdj[row][2 * series] = numbers[0]
                    tempAdj[row][2 * series + 1] = numbers[1]
                    row += 1
                elif b"Adjoint Runtime:" in line:
                    adjointVectors.append([r[:] for r in tempAdj])

        self.flowVectors = flowVectors
        self.tempFlowVectors = temp
        self.tempAdjointVectors = tempAdj
        self.inside = inside
        self.row = row
        self.series = series


def flowColumn(line):
    """Column and number count of the flow rule after "U" that matches a line."""
    if b"Initial residual:" in line:
        for marker, column in RESIDUAL_MARKERS:
            if marker in line:
                return column, 1
    if b"-part1-force:" in line:
        for marker, column in OBJECTIVE_MARKERS:
            if marker in line:
                return column, 2
    return None, 0


RESIDUAL_MARKERS = [
    (b"p Initial residual:", 4),
    (b"he Initial residual:", 5),
    (b"nuTilda Initial residual:", 6),
    (b"k Initial residual:", 7),
    (b"omega Initial residual:", 8),
    (b"epsilon Initial residual:", 9),
]
OBJECTIVE_MARKERS = [
    (b"CD-part1-force:", FIRST_OBJ_COLUMN),
    (b"CL-part1-force:", FIRST_OBJ_COLUMN + 1),
    (b"CM-part1-force:", FIRST_OBJ_COLUMN + 2),
]


class LogReader:
    """Reads a log as a full pass would, without re-reading what it has read.

    The state after the last complete line is kept with its byte offset. When
    the file has only grown, the next pass goes on from there; the unfinished
    last line is read on a copy, so it is read again in full next time. A file
    that shrank, was replaced, was written anew at the same size, changed its
    first or last read bytes, or a new print interval or objective count make
    the next pass start from the top."""

    KEEP = 1024

    def __init__(self):
        self.reset()

    def reset(self):
        self.state = LogPass()
        self.identity = None
        self.settings = None
        self.stamp = (None, None)
        self.head = b""
        self.tail = b""

    def read(self, path, interval, objectives):
        """Returns the LogPass that a full pass over the file gives now."""
        try:
            stream = open(path, "rb")
        except (OSError, ValueError):
            self.reset()
            return self.state.copy()
        with stream:
            try:
                info = os.fstat(stream.fileno())
                identity = (path, info.st_dev, info.st_ino)
                settings = (interval, objectives)
                stamp = (info.st_size, info.st_mtime_ns)
                rewritten = stamp[0] == self.stamp[0] and stamp != self.stamp
                if (identity != self.identity or settings != self.settings or rewritten
                        or info.st_size < self.state.byteOffset or not self._unchanged(stream)):
                    self.reset()
                    self.identity = identity
                    self.settings = settings
                self.stamp = stamp
                return self._continue(stream, interval, objectives)
            except OSError:
                self.reset()
                return self.state.copy()

    def _unchanged(self, stream):
        offset = self.state.byteOffset
        stream.seek(0)
        if stream.read(len(self.head)) != self.head:
            return False
        stream.seek(offset - len(self.tail))
        return stream.read(len(self.tail)) == self.tail

    def _continue(self, stream, interval, objectives):
        state = self.state
        stream.seek(state.byteOffset)
        partial = b""
        for block in _readLines(stream):
            if block and _lineEnd(block) == len(block):
                state.readLines(block.splitlines(), interval, objectives)
                state.byteOffset += len(block)
                if len(self.head) < self.KEEP:
                    self.head = (self.head + block)[:self.KEEP]
                self.tail = (self.tail + block)[-self.KEEP:]
            else:
                partial = block
        result = state.copy()
        if partial:
            result.readLines([partial], interval, objectives)
        return result


_logReader = LogReader()


def resetLogReader():
    """Makes the next log pass read the log from its start."""
    _logReader.reset()


def getLog():
    """The log pass: the flow and adjoint solutions of the log."""
    global flowVectors, aFlowVectors, adjointVectors, tempFlowVectors, tempAdjointVectors
    global iterationRelation, flowResShown, flowIt, adjIt, currentFlowVec, alpha
    global alphaFound, optimizationFound, solveAlphaFound, solvingFlow, optimizationRunning

    result = _logReader.read(optLog, printInterval, numObj)
    flowVectors = result.flowVectors
    aFlowVectors = result.aFlowVectors
    adjointVectors = result.adjointVectors
    tempFlowVectors = result.tempFlowVectors
    tempAdjointVectors = result.tempAdjointVectors
    flowResShown = result.flowResShown
    flowIt = result.flowIt
    if result.adjIt is not None:
        adjIt = result.adjIt
    if result.alpha is not None:
        alpha = result.alpha
    alphaFound = alphaFound or result.alphaFound
    optimizationFound = optimizationFound or result.optimizationFound
    solveAlphaFound = solveAlphaFound or result.solveAlphaFound
    if result.endSeen and optimizationRunning != "t":
        optimizationRunning = 0

    currentFlowVec = aFlowVectors if alpha == 1 else flowVectors
    iterationRelation = result.relation[:-1]
    solvingFlow = not alphaFound and not optimizationFound


class LogInfo:
    """What the solver framework printed about the case."""

    def __init__(self):
        self.mach = 0
        self.reynolds = 0
        self.targetCL = 0.5
        self.cells = 0
        self.solver = ""
        self.turbulence = ""
        self.angle = 0
        self.numObj = None
        self.printInterval = None
        self.endSeen = False


def readLogInfo(path):
    """The information pass over a log; None when there is no log."""
    try:
        stream = open(path, "rb")
    except (OSError, ValueError):
        return None
    info = LogInfo()
    with stream:
        try:
            _readInfo(stream, info)
        except OSError:
            pass
    return info


def _readInfo(stream, info):
    """Treats each line of the log by the first information rule that matches."""
    NONE, BC, NORM, OBJ = 0, 1, 2, 3
    block = NONE
    speed = temperature = viscosity = pressureScale = 0.0
    entry = None
    parts = 0
    turbulenceFound = evaluationFound = intervalFound = False
    seekAngle = seekTarget = False

    for data in _readLines(stream):
        for line in data.splitlines():
            if END_MARKER in line:
                info.endSeen = True

            if not turbulenceFound and b"Selecting RAS turbulence model" in line:
                word = lineWord(line, 4)
                if word is not None:
                    info.turbulence = word
                    turbulenceFound = True
            elif b"Global Cells:" in line:
                numbers = lineNumbers(line, 1)
                if numbers and wholeNumber(numbers[0]) is not None:
                    info.cells = wholeNumber(numbers[0])
            elif b"solverName" in line:
                word = lineWord(line, 1)
                if word is not None:
                    info.solver = word[:-1] if word.endswith(";") else word
            elif b"primalBC" in line:
                block = BC
                speed = temperature = viscosity = pressureScale = 0.0
                entry = None
            elif b"normalizeStates" in line:
                block = NORM
            elif parts == 0 and b"objFunc" in line:
                block = OBJ
                info.mach = machNumber(speed, temperature)
                info.reynolds = reynoldsNumber(speed, pressureScale, viscosity)
            elif not evaluationFound and b"Evaluating Objective Functions" in line:
                evaluationFound = True
                block = NONE
                seekAngle = True
            elif not intervalFound and b"printInterval" in line:
                numbers = lineNumbers(line, 1)
                if numbers and wholeNumber(numbers[0]) is not None:
                    info.printInterval = wholeNumber(numbers[0])
                    intervalFound = True
            elif b"Objective Function: calcObjFuncValues" in line:
                seekTarget = True
            elif block == BC and (b"U0" in line or b"T0" in line or b"nuTilda0" in line
                                  or (entry is not None and b"value" in line)):
                if b"U0" in line:
                    entry = "U0"
                elif b"T0" in line:
                    entry = "T0"
                elif b"nuTilda0" in line:
                    entry = "nuTilda0"
                else:
                    numbers = lineNumbers(line, 2)
                    if len(numbers) == 2:
                        if entry == "U0":
                            speed = numbers[1]
                        elif entry == "T0":
                            temperature = numbers[1]
                        else:
                            viscosity = numbers[1] / 10
                        entry = None
            elif block == NORM and b"p_rgh" in line:
                numbers = lineNumbers(line, 1)
                if numbers:
                    pressureScale = numbers[0]
            elif block == OBJ and (b"part1" in line or b"designVar" in line):
                if b"part1" in line:
                    parts += 1
                else:
                    info.numObj = min(parts, len(objFuncLabels))
            elif seekAngle and b"alpha" in line:
                numbers = lineNumbers(line, 1)
                if numbers:
                    info.angle = numbers[0]
                    seekAngle = False
            elif seekTarget and b"CL" in line:
                numbers = lineNumbers(line, 2)
                if len(numbers) == 2:
                    info.targetCL = numbers[1]
                    seekTarget = False


def machNumber(speed, temperature):
    """Mach number of the free stream; None without a positive temperature."""
    soundSquared = temperature * 1.4 * 287.0
    if not soundSquared > 0:
        return None
    return speed / math.sqrt(soundSquared)


def reynoldsNumber(speed, pressureScale, viscosity):
    """Integer part of speed x scale / viscosity; None without a viscosity."""
    if viscosity == 0:
        return None
    return wholeNumber(speed * pressureScale / viscosity)


def shownNumber(value, digits=None):
    """A number as the titles show it; "n/a" when the log did not supply it."""
    if value is None:
        return "n/a"
    return str(round(value, digits) if digits is not None else value)


def findLogInfo():
    """The information pass: objective count, print interval and titles.

    Returns whether the log shows the end of the run."""
    global numObj, printInterval, searchAlphaTitle, searchOptTitle, searchSimTitle

    info = readLogInfo(optLog)
    if info is None:
        return False
    if info.numObj is not None:
        numObj = info.numObj
    if info.printInterval is not None:
        printInterval = info.printInterval

    mach = shownNumber(info.mach, 2)
    reynolds = shownNumber(info.reynolds)
    if not solvingFlow:
        searchOptTitle = ("Optimization\nMach Number: " + mach
                          + ", Reynolds Number: " + reynolds
                          + ", Target CL: " + str(info.targetCL)
                          + "\nMesh Cells: " + str(info.cells)
                          + ", Solver: " + info.solver
                          + ", Turbulence Model: " + info.turbulence)
        searchAlphaTitle = ("CL Solution\nAlpha0: " + str(info.angle)
                            + ", Target CL: " + str(info.targetCL))
    else:
        searchSimTitle = ("Solving Flow\nAlpha: " + str(info.angle)
                          + ", Mach Number: " + mach
                          + ", Reynolds Number: " + reynolds
                          + "\nMesh Cells: " + str(info.cells)
                          + ", Solver: " + info.solver
                          + ", Turbulence Model: " + info.turbulence)
    return info.endSeen


# ---------------------------------------------------------------------------
# Start-up
# ---------------------------------------------------------------------------

def readArguments(argv):
    """Takes the log path, the launch flag and the titles from the command line."""
    global optLog, optimizationRunning, alphaTitle, optTitle, simTitle
    global searchAlphaTitle, searchOptTitle, searchSimTitle

    args = argv[1:]
    optLog = args[0] if len(args) > 0 else ""
    optimizationRunning = 0
    if len(args) > 1:
        if args[1] == "t":
            optimizationRunning = "t"
        else:
            try:
                optimizationRunning = int(args[1])
            except ValueError:
                optimizationRunning = 0
    if len(args) == 3:
        simTitle = args[2]
    else:
        alphaTitle = args[2] if len(args) > 2 else ""
        optTitle = args[3] if len(args) > 3 else ""
    searchAlphaTitle = alphaTitle
    searchOptTitle = optTitle
    searchSimTitle = simTitle


def waitForObjectiveCount(pause=STARTUP_PAUSE):
    """Reads the log until it shows the solver options (the objective count).

    A log that is only browsed, or a run that ended before printing its
    options, counts as two objectives (CD and CL)."""
    global numObj
    while True:
        ended = findLogInfo()
        if numObj != 0:
            return
        if optimizationRunning != 1 or ended:
            numObj = 2
            return
        time.sleep(pause)


def startUp(argv):
    readArguments(argv)
    waitForObjectiveCount()
    getLog()


# ---------------------------------------------------------------------------
# The window
# ---------------------------------------------------------------------------

root = None
fig = None
canvas = None
toolbar = None
anim = None
screenWidth = 0
screenHeight = 0
panelFont = None
flowAxes = None
adjointAxes = None
objFig = None
histFig = None
objAxes = []
histAxes = []
historyCombo = None
flowCombo = None
adjCombo = None
valueLabels = []
flowLines = []
adjointLines = []
objLines = []
histLines = []

VIEW_CL = "CL Solution"
VIEW_OPT = "Optimization"
VIEW_FLOW = "Flow Solution"


def viewEntries():
    entries = []
    if alphaFound:
        entries.append(VIEW_CL)
    if optimizationFound:
        entries.append(VIEW_OPT)
    if not alphaFound and not optimizationFound:
        entries.append(VIEW_FLOW)
    return entries


def viewTitle():
    if alpha == 1:
        return alphaTitle
    if solvingFlow:
        return simTitle
    return optTitle


def shownObjectives():
    """Objectives that have an axes in both stacks."""
    return min(numObj, len(objAxes), len(objFuncLabels))


def stackAxes(axesList, objective):
    """Objective i sits on the axes numbered len - 1 - i from the top."""
    return axesList[len(axesList) - 1 - objective]


def objectiveValue(solution, objective):
    """Value of an objective in a flow solution: its last filled row."""
    if len(solution) < 2:
        return float("nan")
    return solution[-2][FIRST_OBJ_COLUMN + objective]


def firstZero(column, start=0):
    """Index of the first zero of a column from `start` on, None when none."""
    zeros = np.flatnonzero(column[start:] == 0)
    return int(zeros[0]) + start if zeros.size else None


def finiteValues(arrays, positive=False):
    values = [a[np.isfinite(a)] for a in arrays if len(a)]
    values = np.concatenate(values) if values else np.array([])
    if positive:
        values = values[values > 0]
    return values


def setRange(setter, low, high):
    """Sets axis limits when they make a range (matplotlib refuses inf and nan)."""
    if math.isfinite(low) and math.isfinite(high) and low < high:
        setter(low, high)


def objectiveRange(values, margin):
    """Limits around objective values: the margin widens in both signs."""
    low, high = float(values.min()), float(values.max())
    low = low * (1 - margin) if low > 0 else low * (1 + margin)
    high = high * (1 + margin) if high > 0 else high * (1 - margin)
    return low, high


def showLegend(ax, lines, reverse=False, loc="upper right"):
    lines = [line for line in lines if len(line.get_xdata())]
    if reverse:
        lines = lines[::-1]
    if lines:
        ax.legend(handles=lines, loc=loc)
    elif ax.get_legend() is not None:
        ax.get_legend().remove()


def allAxes():
    return [flowAxes, adjointAxes] + list(objAxes) + list(histAxes)


def setupAxes(flowNumber, adjointNumber):
    """Titles, labels, scales and grids of the four plot areas."""
    flowAxes.set_title("Flow Solution # " + flowNumber, fontsize="large")
    flowAxes.set_xlabel("Flow Iterations")
    flowAxes.set_ylabel("Flow Residuals")
    flowAxes.set_yscale("log")
    adjointAxes.set_title("Adjoint Solution # " + adjointNumber, fontsize="large")
    adjointAxes.set_xlabel("Adjoint Iterations")
    adjointAxes.set_ylabel("Adjoint Residuals")
    adjointAxes.set_yscale("log")
    objFig.suptitle("Flow Solution # " + flowNumber)
    histFig.suptitle("Optimization History")
    for i in range(len(objAxes)):
        name = objFuncLabels[len(objAxes) - 1 - i] if len(objAxes) - 1 - i < len(objFuncLabels) else ""
        objAxes[i].set_ylabel(name)
        histAxes[i].set_ylabel(name)
    objAxes[-1].set_xlabel("Flow Iterations")
    histAxes[-1].set_xlabel("Flow Solution #")
    for ax in allAxes():
        ax.grid(True)


def initAnimation():
    """Empty lines for every residual and objective; labels and grids."""
    global flowLines, adjointLines, objLines, histLines
    for ax in allAxes():
        for line in list(ax.lines):
            line.remove()
    flowLines = [flowAxes.plot([], [], color=colors[i], label=flowResLabels[i])[0]
                 for i in range(len(flowResLabels))]
    adjointLines = [adjointAxes.plot([], [], color=colors[i], label=objFuncLabels[i])[0]
                    for i in range(len(objFuncLabels))]
    # Objectives beyond the count get lines on the lowest axes that stay empty.
    objLines = [stackAxes(objAxes, i if i < len(objAxes) else 0).plot(
        [], [], color=colors[i], label=objFuncLabels[i])[0] for i in range(len(objFuncLabels))]
    histLines = [stackAxes(histAxes, i if i < len(histAxes) else 0).plot(
        [], [], color=colors[i], label=objFuncLabels[i])[0] for i in range(len(objFuncLabels))]
    setupAxes("", "")
    return flowLines + adjointLines + objLines + histLines


def cutColumn(data, iterationColumn, valueColumn, stop):
    """(iterations, values) of one column of a table, cut where `stop` says."""
    values = data[:, valueColumn]
    end = stop(values)
    return data[:end, iterationColumn], values[:end]


def untilZero(values):
    zero = firstZero(values)
    return len(values) if zero is None else zero


def untilZeroOrLast(values):
    zero = firstZero(values)
    return len(values) - 1 if zero is None else zero


def untilLaterZeroOrLast(values):
    zero = firstZero(values, 1)
    return len(values) - 1 if zero is None else zero


def drawFlowResiduals(solution, columns, lines):
    """Live flow residuals of the solution being read."""
    for line in lines:
        line.set_data([], [])
    if len(solution) <= 1:
        showLegend(flowAxes, [])
        return
    data = np.asarray(solution, dtype=float)
    drawn = []
    for i in columns:
        iterations, values = cutColumn(data, 0, i + 1, untilZero)
        lines[i].set_data(iterations, values)
        drawn.append(values)
    showLegend(flowAxes, lines)
    longest = float(data[:, 0].max())
    setRange(flowAxes.set_xlim, -0.05 * longest, 1.05 * longest)
    values = finiteValues(drawn, positive=True)
    if values.size:
        setRange(flowAxes.set_ylim, 0.8 * values.min(), 1.2 * values.max())


def drawAdjointResiduals(solution, lines, fresh):
    """Adjoint residuals of one adjoint solution, one line per objective."""
    data = np.asarray(solution, dtype=float)
    count = min(numObj, data.shape[1] // 2, len(objFuncLabels))
    drawn, used = [], []
    for k in range(count):
        iterations, values = cutColumn(data, 2 * k, 2 * k + 1, untilLaterZeroOrLast)
        if fresh:
            line = adjointAxes.plot(iterations, values, color=colors[k], label=objFuncLabels[k])[0]
        else:
            line = lines[k]
            line.set_data(iterations, values)
        used.append(line)
        drawn.append(values)
    showLegend(adjointAxes, used, reverse=True)
    longest = float(data[:, 0].max()) if data.size else 0.0
    setRange(adjointAxes.set_xlim, -0.05 * longest, 1.05 * longest)
    values = finiteValues(drawn, positive=True)
    if values.size:
        setRange(adjointAxes.set_ylim, 0.8 * values.min(), 1.2 * values.max())


def showValues(solution):
    for i, label in enumerate(valueLabels):
        if i < numObj:
            label.config(text="%.8f" % objectiveValue(solution, i))


def animatePlot(frame):
    """One live frame: read the log again and redraw what it holds."""
    if not flowLines or flowLines[0] not in flowAxes.lines:
        initAnimation()
    getLog()
    fig.suptitle(viewTitle(), fontsize=int(root.winfo_height() / 96 + 1))
    shown = shownObjectives()

    flowAxes.set_title("Flow Solution # " + str(flowIt), fontsize="large")
    drawFlowResiduals(tempFlowVectors,
                      [i for i in range(len(flowResLabels)) if flowResShown[i]], flowLines)

    adjointNumber = "" if alpha == 1 or adjIt is None else str(adjIt)
    adjointAxes.set_title("Adjoint Solution # " + adjointNumber, fontsize="large")
    for line in adjointLines:
        line.set_data([], [])
    if len(tempAdjointVectors) > 1 and optimizationFound:
        drawAdjointResiduals(tempAdjointVectors, adjointLines, fresh=False)
    else:
        showLegend(adjointAxes, [])

    objFig.suptitle("Flow Solution # " + str(flowIt))
    for line in objLines:
        line.set_data([], [])
    if len(tempFlowVectors) > 1:
        data = np.asarray(tempFlowVectors, dtype=float)
        longest = float(data[:, 0].max())
        for i in range(shown):
            iterations, values = cutColumn(data, 0, FIRST_OBJ_COLUMN + i, untilZeroOrLast)
            objLines[i].set_data(iterations, values)
            ax = stackAxes(objAxes, i)
            setRange(ax.set_xlim, -0.05 * longest, 1.05 * longest)
            finite = finiteValues([values])
            if finite.size:
                setRange(ax.set_ylim, *objectiveRange(finite, 0.03))
    showLegend(objAxes[0], objLines[:shown], reverse=True)

    for line in histLines:
        line.set_data([], [])
    if flowVectors:
        count = len(flowVectors)
        positions = np.arange(count)
        for i in range(shown):
            values = np.array([objectiveValue(s, i) for s in flowVectors], dtype=float)
            histLines[i].set_data(positions, values)
            histLines[i].set_marker("." if count == 1 else "None")
            ax = stackAxes(histAxes, i)
            setRange(ax.set_xlim, -0.05 * count, 1.05 * count)
            finite = finiteValues([values])
            if finite.size:
                setRange(ax.set_ylim, *objectiveRange(finite, 0.02))
        showValues(flowVectors[-1])
    showLegend(histAxes[0], histLines[:shown], reverse=True)

    if optimizationRunning == 0:
        stopAnimation()
        findLogInfo()
        redrawPlot([-1, -1])
    return flowLines + adjointLines + objLines + histLines


def stopAnimation():
    if anim is not None and anim.event_source is not None:
        anim.event_source.stop()


def resolveIndex(index, count):
    """A list index as a position (-1 = the latest); None when there is none."""
    if index is None or count == 0:
        return None
    if index < 0:
        index += count
    return index if 0 <= index < count else None


def redrawPlot(n):
    """Full redraw of the chosen flow solution n[0] and adjoint solution n[1]."""
    global currentFlowVec
    currentFlowVec = aFlowVectors if alpha == 1 else flowVectors
    fig.suptitle(viewTitle(), fontsize=int(screenHeight / 96 + 1))

    flowIndex = resolveIndex(n[0], len(currentFlowVec))
    adjointIndex = None if alpha == 1 else resolveIndex(n[1], len(adjointVectors))
    for ax in allAxes():
        ax.cla()
    setupAxes("" if flowIndex is None else str(flowIndex),
              "" if adjointIndex is None else str(adjointIndex))
    shown = shownObjectives()

    if flowIndex is not None:
        solution = currentFlowVec[flowIndex]
        data = np.asarray(solution, dtype=float)
        lines = []
        for i in range(len(flowResLabels)):
            values = data[:, i + 1]
            if not np.any(values[1:-1] == 0):
                end = untilZero(values)
                lines.append(flowAxes.plot(data[:end, 0], values[:end], color=colors[i],
                                           label=flowResLabels[i])[0])
        showLegend(flowAxes, lines)

    if adjointIndex is not None and len(adjointVectors[adjointIndex]) > 1 and optimizationFound:
        drawAdjointResiduals(adjointVectors[adjointIndex], [], fresh=True)

    if flowIndex is not None:
        solution = currentFlowVec[flowIndex]
        data = np.asarray(solution, dtype=float)
        lines = []
        for i in range(shown):
            values = data[:, FIRST_OBJ_COLUMN + i]
            if not np.any(values[1:-1] == 0):
                end = untilZero(values)
                lines.append(stackAxes(objAxes, i).plot(
                    data[:end, 0], values[:end], color=colors[i], label=objFuncLabels[i])[0])
        showLegend(objAxes[-1], lines, reverse=True)

        history = currentFlowVec[:flowIndex + 1]
        positions = np.arange(len(history))
        lines = []
        for i in range(shown):
            values = np.array([objectiveValue(s, i) for s in history], dtype=float)
            lines.append(stackAxes(histAxes, i).plot(
                positions, values, color=colors[i], label=objFuncLabels[i],
                marker="." if len(history) == 1 else None)[0])
        showLegend(histAxes[-1], lines, reverse=True)

    update_labels()
    if currentFlowVec:
        flowCombo["values"] = list(range(len(currentFlowVec)))
    if adjointVectors and alpha != 1:
        adjCombo["values"] = list(range(len(adjointVectors)))
    canvas.draw()
    canvas.flush_events()


def selectEntry(combo, index, count):
    position = resolveIndex(index, count)
    if position is None:
        combo.set("")
    else:
        combo.current(position)


def update_labels():
    """Refreshes the three combo boxes and the objective value labels."""
    global currentFlowVec
    adjointCount = len(adjointVectors)
    if alpha == 1 or not adjCombo["values"] or (optimizationFound and adjointCount == 0):
        adjCombo["values"] = [""]
        adjCombo.current(0)
    elif optimizationFound:
        adjCombo["values"] = list(range(adjointCount))
        selectEntry(adjCombo, numAdj, adjointCount)

    currentFlowVec = aFlowVectors if alpha == 1 else flowVectors
    flowCount = len(currentFlowVec)
    if not flowCombo["values"] or flowCount == 0:
        flowCombo["values"] = [""]
        flowCombo.current(0)
    else:
        flowCombo["values"] = list(range(flowCount))
        selectEntry(flowCombo, numFlow, flowCount)

    entries = viewEntries()
    historyCombo["values"] = entries
    if historyCombo.get() not in entries:
        historyCombo.set(VIEW_CL if alpha == 1 and VIEW_CL in entries else entries[-1])

    position = resolveIndex(numFlow, flowCount)
    if position is not None:
        showValues(currentFlowVec[position])


def comboNumber(combo):
    text = combo.get()
    try:
        return int(text)
    except ValueError:
        return -1


def change_historyType(event=None):
    """View change: the CL search or the optimization (flow-only) history."""
    global numFlow, numAdj, alpha
    numFlow = -1
    numAdj = -1
    alpha = 1 if historyCombo.get() == VIEW_CL else 0
    redrawPlot([-1, -1])


def change_flowIteration(event=None):
    """Flow selection; in the optimization view the adjoint solution before it follows."""
    global numFlow, numAdj
    numFlow = comboNumber(flowCombo)
    if alpha == 0:
        # The latest entry wins: the CL search's entry lists the same numbers.
        for entry in reversed(iterationRelation):
            if numFlow in entry[1:]:
                numAdj = None if entry[0] == "" else entry[0]
                break
    update_labels()
    redrawPlot([numFlow, numAdj])


def change_adjIteration(event=None):
    """Adjoint selection; the flow solution that followed it comes along."""
    global numFlow, numAdj
    numAdj = comboNumber(adjCombo)
    for entry in iterationRelation:
        if entry and entry[0] != "" and entry[0] == numAdj:
            if len(entry) > 1:
                numFlow = entry[1]
            break
    update_labels()
    redrawPlot([numFlow, numAdj])


def askLogPath():
    return filedialog.askopenfilename(parent=root)


def open_log(path=None):
    """"Open File": browse another log (ends a live run's refresh)."""
    global optimizationRunning, alphaFound, optimizationFound, solvingFlow, optLog
    global alphaTitle, optTitle, simTitle, alpha, numFlow, numAdj
    if path is None:
        path = askLogPath()
    if not path:
        return
    stopAnimation()
    optimizationRunning = 0
    alphaFound = optimizationFound = solvingFlow = False
    optLog = path
    resetLogReader()
    getLog()
    settings = (printInterval, numObj)
    findLogInfo()
    if settings != (printInterval, numObj):
        getLog()
    alphaTitle, optTitle, simTitle = searchAlphaTitle, searchOptTitle, searchSimTitle
    alpha = 1 if alphaFound and not optimizationFound else 0
    numFlow = -1
    numAdj = -1
    update_labels()
    historyCombo.current(len(historyCombo["values"]) - 1)
    redrawPlot([-1, -1])


def quit():
    """Closes the window and ends the program."""
    plt.close("all")
    if root is not None:
        root.quit()
        root.destroy()
    sys.exit(0)


def buildWindow():
    """The Tk root with the figure and the side panel; starts live or browsing mode."""
    global root, fig, canvas, toolbar, anim, screenWidth, screenHeight, panelFont
    global flowAxes, adjointAxes, objFig, histFig, objAxes, histAxes
    global historyCombo, flowCombo, adjCombo, valueLabels
    global alphaTitle, optTitle, simTitle

    root = tk.Tk()
    root.title("pvPellunor")
    root.geometry("960x640")
    root.protocol("WM_DELETE_WINDOW", quit)
    screenWidth = root.winfo_screenwidth()
    screenHeight = root.winfo_screenheight()
    panelFont = tkfont.Font(family="Helvetica Heavy", size=int(screenHeight / 96))

    fig = Figure(dpi=96, facecolor="white", layout="constrained")
    upper, lower = fig.subfigures(2, 1, wspace=2.0)
    flowAxes, adjointAxes = upper.subplots(1, 2)
    objFig, histFig = lower.subfigures(1, 2)
    stack = max(numObj, 1)
    objAxes = list(objFig.subplots(stack, 1, sharex=True, squeeze=False)[:, 0])
    histAxes = list(histFig.subplots(stack, 1, sharex=True, squeeze=False)[:, 0])

    for column in range(4):
        root.columnconfigure(column, weight=1)
    for row in range(20):
        root.rowconfigure(row, weight=1)
    canvas = FigureCanvasTkAgg(fig, master=root)
    canvas.get_tk_widget().grid(column=0, row=0, columnspan=3, rowspan=19, sticky="nsew")
    toolbar = NavigationToolbar2Tk(canvas, root, pack_toolbar=False)
    toolbar.grid(column=0, row=19)

    panel = tk.Frame(root)
    panel.grid(column=3, row=0, rowspan=18, sticky="nsew")
    for row in range(12):
        panel.rowconfigure(row, weight=1)
    for column in range(2):
        panel.columnconfigure(column, weight=1)

    def label(parent, text, row, column, **options):
        widget = tk.Label(parent, text=text, font=panelFont, **options)
        widget.grid(row=row, column=column, sticky="nsew")
        return widget

    label(panel, "Case History", 1, 0)
    entries = viewEntries()
    historyCombo = ttk.Combobox(panel, values=entries, font=panelFont, state="readonly")
    historyCombo.current(len(entries) - 1)
    historyCombo.grid(row=1, column=1, sticky="nsew")
    historyCombo.bind("<<ComboboxSelected>>", change_historyType)

    label(panel, "Flow Solution #", 2, 0)
    flowCombo = ttk.Combobox(panel, font=panelFont, state="readonly")
    if currentFlowVec:
        flowCombo["values"] = list(range(len(currentFlowVec)))
    flowCombo.grid(row=2, column=1, sticky="nsew")
    flowCombo.bind("<<ComboboxSelected>>", change_flowIteration)

    label(panel, "Adjoint Solution #", 3, 0)
    adjCombo = ttk.Combobox(panel, font=panelFont, state="readonly")
    if adjointVectors:
        adjCombo["values"] = list(range(len(adjointVectors)))
    adjCombo.grid(row=3, column=1, sticky="nsew")
    adjCombo.bind("<<ComboboxSelected>>", change_adjIteration)

    label(panel, "Select Different Log", 4, 0)
    button = tk.Button(panel, text="Open File", font=panelFont, command=open_log)
    button.grid(row=4, column=1, sticky="nsew")

    values = tk.Frame(panel, borderwidth=3, relief="ridge")
    values.grid(row=6, column=0, columnspan=2, rowspan=numObj + 3, sticky="nsew")
    for row in range(numObj + 3):
        values.rowconfigure(row, weight=1)
    for column in range(2):
        values.columnconfigure(column, weight=1)
    tk.Label(values, text="Current Obj Func Values", font=panelFont).grid(
        row=0, column=0, columnspan=2, sticky="nsew")
    valueLabels = []
    for i in range(min(numObj, len(objFuncLabels))):
        label(values, objFuncLabels[i] + ":", i + 1, 0)
        valueLabels.append(label(values, "", i + 1, 1, borderwidth=1, relief="sunken"))

    if optimizationRunning == 1:
        anim = animation.FuncAnimation(fig, animatePlot, frames=1, init_func=initAnimation,
                                       blit=False, repeat=True, repeat_delay=25)
    else:
        alphaTitle, optTitle, simTitle = searchAlphaTitle, searchOptTitle, searchSimTitle
        redrawPlot([-1, -1])
    return root


def main(argv):
    startUp(argv)
    if optimizationRunning == "t":
        print(str(len(flowVectors)) + " flow iterations")
        return 0
    buildWindow()
    root.mainloop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
