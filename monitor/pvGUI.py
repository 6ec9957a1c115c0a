#!/usr/bin/env python3
"""pvPellunor monitor: follows and browses the log of an airfoil optimization run.

Usage: python pvGUI.py LOG FLAG [TITLE [TITLE]] [--from=BYTES] [--job=PID]
                        [--beside=X,Y,W,H]

LOG   the run log (logOpt.txt of the case folder)
FLAG  1: a run job of the panel's own is running, followed live; 0: no job of
      its own, the log's last run is browsed when it has ended and followed
      live when it has not; t prints the number of completed flow solutions
      and ends
TITLE with a single title: the title of a flow-only run; with two: the titles
      of the CL search and of the optimization
--from=BYTES     the log's size before "Run Case" started the run: only a run
                 from there on is followed
--job=PID        the run job's process (group) id: a job that has ended, with
                 a log quiet for 3 s and no end line, is shown as stopped
--beside=X,Y,W,H the client window's frame: the window opens beside it
SIGUSR1 raises the window.

The log is read in two passes: getLog collects the flow and adjoint solutions,
findLogInfo collects what the solver framework printed about the case (its
options, the mesh, the turbulence model) and rebuilds the titles from it.
Both read bytes and never fail on what a log holds: a log is outside input.

"Run Case" appends every run to the same log. A live monitor follows the last
run in it; a run ends with the optimizer's solution print ("Solution:") or,
without a solution, with a failure line (a python traceback, an OpenFOAM fatal
error, an MPI abort).
"""

import array
import bisect
import collections
import contextlib
import gc
import itertools
import math
import operator
import os
import re
import signal
import sys
import time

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

# Whether the log passes follow a run (a live start); the log's size at the
# start and whether no run had written it for STALE_SECONDS then (a run that
# ended before the start of a stale log is an earlier one: the monitor waits
# for the run just launched); whether the followed run ended without a
# solution or is such an earlier run; where the information pass last read from.
following = False
startSize = 0
startStale = False
runFailed = False
earlierRunEnded = False
infoStart = None
# The view (the CL search, 1, or the rest of the run, 0) that the last flow
# solution of the log belongs to.
logAlpha = 0
# From the command line: the log's size before "Run Case" started the run to
# follow, the run job's process id, the client window's frame on the screen.
fromOffset = None
jobPid = None
besideFrame = None

# The marker that ends a run: the optimizer's print-out of its solution.
END_MARKER = b"Solution:"
# Lines after which a run goes on no more, without a solution.
FAILURE_MARKERS = (b"Traceback (most recent call last):", b"FOAM FATAL", b"MPI_ABORT",
                   b"can't open file")
# Lines that a run prints once at its start: the framework's banner and options.
BANNER = b"Korvex adjoint solver framework"
RUN_START_MARKERS = (BANNER, b"solverName")

# A log unwritten this long when a live monitor starts holds no word of the
# run just launched yet (the panel starts the monitor half a second after it).
STALE_SECONDS = 3.0

# Columns of a flow solution row: iteration, nine residuals, three objectives.
FLOW_COLUMNS = 1 + len(flowResLabels) + len(objFuncLabels)
FIRST_OBJ_COLUMN = 1 + len(flowResLabels)
# A print interval beyond this is not one: iterations would not fit a float.
LARGEST_INTERVAL = 10 ** 12

NUMBER = re.compile(rb"""[-+]? (?: (?: \d* \. \d+ ) | (?: \d+ \.? ) )(?: [Ee] [+-]? \d+ ) ?""",
                    re.VERBOSE)
_SHORT_LINE = 512
# Lines that need more than the rules of flow and adjoint solutions; a block
# of lines without any of them takes the quick path.
_RARE = re.compile(b"|".join(re.escape(m) for m in (
    (b"Running SolveCL to find alpha that matches target CL", b"Completed! alpha",
     b"Optimization Problem -- opt", END_MARKER) + FAILURE_MARKERS + RUN_START_MARKERS)))


def lineNumbers(line, count):
    """The first `count` numbers of a line (fewer when the line holds fewer)."""
    if count == 1:
        found = NUMBER.search(line)
        return [] if found is None else [float(found.group())]
    if len(line) <= _SHORT_LINE:
        return [float(text) for text in NUMBER.findall(line)[:count]]
    numbers = []
    for match in NUMBER.finditer(line):
        numbers.append(float(match.group()))
        if len(numbers) == count:
            break
    return numbers


def wholeNumber(value, largest=None):
    """The integer part of a number, None when it has none (inf) or is too large."""
    if not math.isfinite(value):
        return None
    if largest is not None and abs(value) > largest:
        return None
    return int(value)


def lineWord(line, index):
    """The blank-separated word at `index` as text, None when the line is shorter."""
    words = line.split()
    if len(words) <= index:
        return None
    return words[index].decode("utf-8", "replace")


def isFailure(line):
    return any(marker in line for marker in FAILURE_MARKERS)


def isRunStart(line):
    return any(marker in line for marker in RUN_START_MARKERS)


# ---------------------------------------------------------------------------
# Reading the log
# ---------------------------------------------------------------------------

# A log is read in blocks of about READ_CHUNK bytes: a block's searches then
# run over bytes the processor keeps at hand, which a larger block of short
# lines (many solutions) would have to fetch from memory again for each. A
# block of long lines holds few of them and few solutions: there the cost of
# each block weighs, and the blocks are read LONG_CHUNK_FACTOR times as large.
READ_CHUNK = 1 << 20
LONG_CHUNK_FACTOR = 4
# Lines are long when the first LONG_LINES_SAMPLE bytes of a block hold fewer
# than one line feed in LONG_LINES.
LONG_LINES = 128
LONG_LINES_SAMPLE = 1 << 13


def _lineEnd(data):
    """Index just past the last line break (\\n or \\r) in data, 0 when none."""
    feed = data.rfind(b"\n")
    return max(feed, data.rfind(b"\r", feed + 1)) + 1


def _readLines(stream, budget=None):
    """Yields blocks of complete lines, then the unfinished last line (bytes).

    Lines end at \\n, \\r or \\r\\n, as python's text files split them; the
    bytes are not decoded, so any content reads without an error. With a
    budget, about that many bytes are read and the rest is left for later
    (the last block yielded then ends at a line break, or is empty).

    A block is the chunk read up to its last line break: what follows it is
    read again with the next chunk, rather than joined to it. The last bytes
    of a chunk are looked at first (see _chunkEnd), so that most blocks are
    read as they are, rather than read whole and copied up to their end."""
    pieces = []
    read = 0
    position = stream.tell()
    size = READ_CHUNK
    while budget is None or read < budget:
        if budget is not None:
            size = min(size, budget - read)
        wanted = _chunkEnd(stream, position, size)
        chunk = stream.read(wanted or size)
        if not chunk:
            break
        if wanted and len(chunk) == wanted and chunk[-1] in b"\r\n":
            end = wanted
        else:
            # The chunk's last line break is further back (or the file
            # changed since it was looked at).
            end = _lineEnd(chunk)
        # The next chunk's size, judged by a piece of this one: a count of
        # all its line feeds would cost about as much as a search of it.
        sample = min(end, LONG_LINES_SAMPLE)
        longLines = not end or chunk.count(b"\n", 0, sample) * LONG_LINES < sample
        size = READ_CHUNK * LONG_CHUNK_FACTOR if longLines else READ_CHUNK
        if end == 0:
            # A line longer than a chunk.
            read += len(chunk)
            position += len(chunk)
            pieces.append(chunk)
            continue
        if end < len(chunk):
            stream.seek(end - len(chunk), os.SEEK_CUR)
            chunk = chunk[:end]
        read += end
        position += end
        if pieces:
            pieces.append(chunk)
            chunk = b"".join(pieces)
            pieces = []
        yield chunk
        chunk = None
    if budget is not None and read >= budget:
        # Out of budget: what follows the last line break is read next time.
        yield b""
        return
    yield b"".join(pieces)


def _chunkEnd(stream, position, size):
    """The length up to the last line break of the `size` bytes at `position`
    when the last 64th of them holds one; 0 when it does not, or when the
    file ends before (the chunk is then read whole and cut)."""
    probe = size >> 6
    if not probe:
        return 0
    try:
        tail = os.pread(stream.fileno(), probe, position + size - probe)
    except OSError:
        return 0
    if len(tail) < probe:
        return 0
    end = _lineEnd(tail)
    return end and size - probe + end


class Table:
    """A solution: rows of `width` numbers, kept as one array of doubles.

    A long log holds millions of rows; as lists of python floats they would
    take three times the memory. A table reads as the list of its rows: len,
    indexes and slices (rows as lists), iteration, comparison with lists of
    rows, and numpy's arrays (numpy.asarray gives the rows x width array).

    A completed flow solution is packed: its columns that hold only zeros
    (residuals the solver does not report, objectives not asked for) are left
    out of the array and read as zeros."""

    __slots__ = ("width", "data", "count", "columns")

    def __init__(self, width, rows=0, data=None, columns=None):
        self.width = width
        self.data = array.array("d", bytes(8 * width * rows)) if data is None else data
        # The rows of a table without columns in its array (nothing else tells them).
        self.count = rows
        # The columns kept in the array; None: all.
        self.columns = columns

    def _stride(self):
        return self.width if self.columns is None else len(self.columns)

    def __len__(self):
        stride = self._stride()
        return len(self.data) // stride if stride else self.count

    def full(self):
        """The rows as one array of doubles, every column in it."""
        if self.columns is None:
            return self.data
        width, stride, data = self.width, len(self.columns), self.data
        full = array.array("d", bytes(8 * width * len(self)))
        for place, column in enumerate(self.columns):
            full[column::width] = data[place::stride]
        return full

    def packed(self, mask=None):
        """A copy without the columns that hold only zeros: those whose bit
        the mask does not set, or (without a mask) those found so."""
        width, data = self.width, self.data
        rows = len(data) // width if width else self.count
        if mask is None:
            zeros = bytes(8 * rows)
            columns = tuple(column for column in range(width)
                            if data[column::width].tobytes() != zeros)
        else:
            columns = _MASK_COLUMNS.get((mask, width))
            if columns is None:
                columns = _MASK_COLUMNS[mask, width] = tuple(
                    column for column in range(width) if mask >> column & 1)
        if len(columns) == width:
            return Table(width, rows, array.array("d", data))
        packed = array.array("d", bytes(8 * len(columns) * rows))
        for place, column in enumerate(columns):
            packed[place::len(columns)] = data[column::width]
        return Table(width, rows, packed, columns)

    def __getitem__(self, index):
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(len(self)))]
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError("row index out of range")
        width = self.width
        if self.columns is None:
            return self.data[index * width:(index + 1) * width].tolist()
        row = [0.0] * width
        stride = len(self.columns)
        for place, column in enumerate(self.columns):
            row[column] = self.data[index * stride + place]
        return row

    def __iter__(self):
        data, width = self.full(), self.width
        if not width:
            return iter([[] for _ in range(self.count)])
        return (data[i:i + width].tolist() for i in range(0, len(data), width))

    def __eq__(self, other):
        if isinstance(other, list):
            return list(self) == other
        # Tables of another load of this program compare alike.
        if isinstance(getattr(other, "data", None), array.array) and hasattr(other, "full"):
            return self.width == other.width and len(self) == len(other) \
                and self.full() == other.full()
        return NotImplemented

    __hash__ = None

    def __repr__(self):
        return "Table(%r)" % list(self)

    def __array__(self, dtype=None, copy=None):
        import numpy
        values = numpy.array(self.full(), dtype=float).reshape(len(self), self.width)
        return values if dtype is None else values.astype(dtype, copy=False)

    def copy(self):
        return Table(self.width, self.count, array.array("d", self.data), self.columns)


_MASK_COLUMNS = {}
_ZERO_ROW = array.array("d", bytes(8 * FLOW_COLUMNS))


class Solutions:
    """The completed solutions of a pass, in one array of doubles with an index.

    A long log of short solutions completes hundreds of thousands of them; as
    a table each (an object and an array apiece) they would take more memory
    than their numbers. Here each solution's numbers lie in the one array and
    the index tells where each ends, its rows and how its numbers lie (its
    layout): as a table packs them; as the reports of a flow solution read in
    bulk (the values of their columns, the iteration and the zero row that
    waits for the next report left out); as the series of an adjoint solution
    read in bulk (pairs of iteration and residual, a series after the other).
    It reads as the list of its tables: len, indexes and slices (tables made
    on demand), iteration and comparison with lists of tables or rows.

    Copies share the arrays: solutions are only ever added at the end, and a
    copy that adds to arrays another one has added to first takes its own."""

    __slots__ = ("data", "ends", "rows", "layouts", "size")

    PACKED, REPORTS, SERIES = range(3)

    def __init__(self):
        self.data = array.array("d")
        self.ends = array.array("q")
        self.rows = array.array("q")
        self.layouts = array.array("q")
        self.size = 0

    def copy(self):
        other = Solutions.__new__(Solutions)
        other.data, other.ends, other.rows = self.data, self.ends, self.rows
        other.layouts, other.size = self.layouts, self.size
        return other

    def _own(self):
        """Before adding: arrays that only this list has added to."""
        size = self.size
        if len(self.ends) != size:
            end = self.ends[size - 1] if size else 0
            self.data = self.data[:end]
            self.ends = self.ends[:size]
            self.rows = self.rows[:size]
            self.layouts = self.layouts[:size]

    def add(self, table, mask=-1):
        """Adds a copy of a table (a flow solution's packed by its mask of set
        columns, as Table.packed does)."""
        self._own()
        width = table.width
        rows = len(table)
        data = self.data
        columns = table.columns
        if columns is not None:
            data.extend(table.data)
        else:
            columns = None if mask == -1 else _maskColumns(mask, width)
            if columns is None or len(columns) == width:
                data.extend(table.data)
                columns = None
            else:
                start = len(data)
                stride = len(columns)
                data.frombytes(bytes(8 * stride * rows))
                source = table.data
                for place, column in enumerate(columns):
                    data[start + place:start + stride * rows:stride] = source[column::width]
        self.ends.append(len(data))
        self.rows.append(rows)
        self.layouts.append(_layout((Solutions.PACKED, width, columns)))
        self.size += 1

    def addReports(self, values, counts, interval, columns, tail=None):
        """Adds flow solutions of counts[i] reports each; `values` holds the
        numbers of `columns` of every report, one report after the other
        (of the last report of each solution those of `tail` where given)."""
        self._own()
        repeat = itertools.repeat
        base = len(self.data)
        self.data.extend(values)
        sizes = map(operator.mul, counts, repeat(len(columns)))
        if tail is not None:
            sizes = map(operator.sub, sizes, repeat(len(columns) - len(tail)))
        self.ends.extend(map(operator.add, itertools.accumulate(sizes), repeat(base)))
        # A table's rows: the reports and the zero row after them.
        self.rows.extend(map(operator.add, counts, repeat(1)))
        self.layouts.extend(repeat(_layout((Solutions.REPORTS, interval, (columns, tail))),
                                   len(counts)))
        self.size += len(counts)

    def addSeries(self, pairs, counts, lengths, width):
        """Adds adjoint solutions of counts[i] iterations each, in series of
        lengths[i]; `pairs` holds every iteration and its residual in turn."""
        self._own()
        repeat = itertools.repeat
        base = len(self.data)
        self.data.extend(pairs)
        self.ends.extend(map(operator.add, itertools.accumulate(
            map(operator.mul, counts, repeat(2))), repeat(base)))
        self.rows.extend(map(max, lengths))
        keys = list(zip(repeat(Solutions.SERIES), repeat(width), lengths))
        numbers = list(map(_LAYOUT_NUMBERS.get, keys))
        if None in numbers:
            numbers = list(map(_layout, keys))
        self.layouts.extend(numbers)
        self.size += len(counts)

    def __len__(self):
        return self.size

    def __getitem__(self, index):
        if isinstance(index, slice):
            start, stop, step = index.indices(self.size)
            if start == 0 and step == 1:
                # The first solutions: a view of the same arrays.
                view = self.copy()
                view.size = max(stop, 0)
                return view
            return [self[i] for i in range(start, stop, step)]
        if index < 0:
            index += self.size
        if not 0 <= index < self.size:
            raise IndexError("solution index out of range")
        start = self.ends[index - 1] if index else 0
        data = self.data[start:self.ends[index]]
        rows = self.rows[index]
        kind, width, columns = _LAYOUTS[self.layouts[index]]
        if kind == Solutions.PACKED:
            return Table(width, rows, data, columns)
        if kind == Solutions.REPORTS:
            return _reportsTable(data, rows, width, columns)
        return _seriesTable(data, rows, width, columns)

    def __iter__(self):
        return (self[i] for i in range(self.size))

    def lastValues(self, column):
        """The value in `column` (not the first) of each solution's row
        before its last, as its table holds it; nan for a table of fewer
        rows. A history plot takes these of every solution: here without a
        table made for each."""
        values = []
        append = values.append
        data = self.data
        nan = float("nan")
        places = {}
        for end, rows, layout in zip(self.ends[:self.size], self.rows, self.layouts):
            place = places.get(layout, False)
            if place is False:
                place = places[layout] = _lastValuePlace(_LAYOUTS[layout], column)
            if rows < 2:
                append(nan)
            elif place is None:
                append(0.0)
            elif place[0] is None:
                append(data[end + place[1]])
            else:
                # A packed table: its row before the last.
                append(data[end - 2 * place[0] + place[1]])
        return values

    def __eq__(self, other):
        # Solutions of another load of this program compare alike.
        if isinstance(other, list) or hasattr(other, "ends"):
            return len(self) == len(other) and all(a == b for a, b in zip(self, other))
        return NotImplemented

    __hash__ = None

    def __repr__(self):
        return "Solutions(%r)" % list(self)


# How the numbers of a solution lie in the array of a Solutions: (kind,
# width or print interval, columns or series lengths), numbered once each.
_LAYOUTS = []
_LAYOUT_NUMBERS = {}


def _layout(key):
    number = _LAYOUT_NUMBERS.get(key)
    if number is None:
        number = _LAYOUT_NUMBERS[key] = len(_LAYOUTS)
        _LAYOUTS.append(key)
    return number


def _lastValuePlace(layout, column):
    """Where a solution of a layout keeps `column` of its row before the
    last: (None, offset from the solution's end) or (stride, place in a
    row) for a packed table; None when the column is not kept (zero)."""
    kind, width, columns = layout
    if kind == Solutions.REPORTS:
        columns, tail = columns
        # The last report's values end the solution's; of a column printed
        # twice the last holds.
        last = columns if tail is None else tail
        if column not in last:
            return None
        return None, -1 - last[::-1].index(column)
    if kind == Solutions.PACKED:
        if columns is None:
            return (width, column) if column < width else None
        return (len(columns), columns.index(column)) if column in columns else None
    return None


def _maskColumns(mask, width):
    columns = _MASK_COLUMNS.get((mask, width))
    if columns is None:
        columns = _MASK_COLUMNS[mask, width] = tuple(
            column for column in range(width) if mask >> column & 1)
    return columns


def _reportsTable(values, rows, interval, layout):
    """A flow solution's table from the values of its reports' columns."""
    columns, tail = layout
    width = FLOW_COLUMNS
    table = array.array("d", bytes(8 * width * rows))
    reports = rows - 1
    if reports:
        stop = reports * width
        if interval:
            table[0:stop:width] = array.array("d", range(0, reports * interval, interval))
        table[0] = 1.0
        stride = len(columns)
        if tail is not None:
            # The last report's values follow the others'.
            stop -= width
            last = stride * (reports - 1)
            for place, column in enumerate(tail):
                table[stop + column] = values[last + place]
            values = values[:last]
        for place, column in enumerate(columns):
            table[column:stop:width] = values[place::stride]
    return Table(width, rows, table)


def _seriesTable(pairs, rows, width, lengths):
    """An adjoint solution's table from its series of iterations."""
    table = array.array("d", bytes(8 * width * rows))
    offset = 0
    for series, count in enumerate(lengths):
        stop = count * width
        table[2 * series:stop:width] = pairs[offset:offset + 2 * count:2]
        table[2 * series + 1:stop:width] = pairs[offset + 1:offset + 2 * count:2]
        offset += 2 * count
    return Table(width, rows, table)


class LogPass:
    """What one log pass has collected, and where it stands in the log.

    A pass can stop after any complete line and go on later from a copy of this
    state: that is how a growing log is read without starting over. A pass that
    follows a run (the live mode) starts over at the start of every later run."""

    NONE, FLOW, ADJOINT = 0, 1, 2

    def __init__(self, start=0):
        self.byteOffset = start
        self._clear(start)

    def _clear(self, start):
        # Completed solutions are copies: a flow solution packed.
        self.flowVectors = Solutions()
        self.aFlowVectors = Solutions()
        self.adjointVectors = Solutions()
        self.tempFlowVectors = Table(FLOW_COLUMNS)
        self.tempAdjointVectors = Table(0)
        self.relation = [[""]]
        self.flowResShown = [0] * len(flowResLabels)
        self.flowIt = -1
        self.adjIt = None
        self.inside = LogPass.NONE
        # The columns of the flow solution being read that were set, as bits.
        self.flowColumns = 0
        self.row = -1
        self.series = -1
        self.searchOffset = 0
        # Values that outlive a pass in the program state: what the log set.
        self.alpha = None
        self.alphaFound = False
        self.optimizationFound = False
        self.solveAlphaFound = False
        self.endSeen = False
        # The run this pass reads: where it starts, whether it ended without a
        # solution, whether it has begun a solution, where its end is.
        self.runStart = start
        self.failed = False
        self.begun = False
        self.endOffset = None

    def copy(self):
        other = LogPass.__new__(LogPass)
        other.__dict__.update(self.__dict__)
        # Completed solutions are never changed again; the lists holding them are.
        other.flowVectors = self.flowVectors.copy()
        other.aFlowVectors = self.aFlowVectors.copy()
        other.adjointVectors = self.adjointVectors.copy()
        other.tempFlowVectors = self.tempFlowVectors.copy()
        other.tempAdjointVectors = self.tempAdjointVectors.copy()
        # Only the last entry of the relation grows.
        other.relation = self.relation[:-1] + [entry[:] for entry in self.relation[-1:]]
        other.flowResShown = self.flowResShown[:]
        return other

    def readBlock(self, block, interval, objectives, follow, anchors=None, key=None):
        """Treats each line of a block of lines that starts at byteOffset.

        In a long block, runs of whole solutions are read at once (see
        _readWhole); the lines around them, and runs that the bulk reading
        cannot take, as _readPlain reads them."""
        found = _wholeRuns(block, anchors, key) if len(block) >= WHOLE_BLOCK else None
        if not found or not found[4]:
            self._readPlain(block, interval, objectives, follow, anchors)
            return
        lineStarts = found[2]
        position = 0
        for run in found[4]:
            low = lineStarts[run[0]]
            if low > position:
                self._readPlain(block[position:low], interval, objectives, follow, anchors,
                                position)
            try:
                _readWhole(self, block, found, run, interval, objectives)
            except _Fallback:
                self._readPlain(block[low:run[2]], interval, objectives, follow, anchors, low)
            position = run[2]
        if position < len(block):
            self._readPlain(block[position:], interval, objectives, follow, anchors, position)

    def _readPlain(self, block, interval, objectives, follow, anchors=None, base=0):
        """Treats each line of a block of lines that starts at byteOffset + base.

        Lines that no rule can change anything with are skipped: the lines
        that begin or end something (a solution, a search, the run) are found
        first, each marker by a search of its own. Between two of them, the
        residual reports of a flow solution and the iterations of an adjoint
        solution are read in bulk, wherever their markers stand in their lines;
        bodies that a bulk reading cannot take are read line by line.
        `anchors` keeps how the markers are searched from one block to the
        next."""
        position = 0
        size = len(block)
        FLOW, ADJOINT, NONE = LogPass.FLOW, LogPass.ADJOINT, LogPass.NONE
        places = _stopPlaces(block, anchors)
        places.append(size * 4)
        # Most logs end their lines with \n alone (or \r\n, whose \n ends the line).
        lineFeeds = b"\r" not in block
        for place in places:
            stop, kind = place >> 2, place & 3
            if stop < position or (kind == FLOW and self.inside != FLOW) \
                    or (kind == ADJOINT and self.inside != ADJOINT):
                continue
            if stop == size:
                begin = size
            elif lineFeeds:
                begin = block.rfind(b"\n", position, stop) + 1 or position
            else:
                begin = _lineStart(block, position, stop)
            if begin > position and self.inside != NONE:
                # The bulk patterns look for their lines after a line break.
                if position > 0 and block[position - 1] in b"\r\n":
                    text, low = block, position - 1
                else:
                    text, low = b"\n" + block[position:begin], 0
                high = low + 1 + begin - position
                if self.inside == FLOW:
                    done = self._flowBody(text, low, high, interval)
                else:
                    done = self._adjointBody(text, low, high, objectives)
                if not done:
                    self.readLines(text[low + 1:high].splitlines(), interval, objectives)
            if stop == size:
                return
            if lineFeeds:
                end = block.find(b"\n", begin)
                found = end >= 0
                if not found:
                    end = size
            else:
                found = _LINE_BREAK.search(block, begin)
                end = size if found is None else found.start()
                found = found is not None
            line = block[begin:end]
            if follow and self._startsRun(line):
                self._clear(self.byteOffset + base + begin)
            if kind == NONE:
                # A line that begins a solution and holds no marker of the
                # rules before.
                if _RARE.search(line) is not None or not self._beginSolution(line):
                    self.readLines((line,), interval, objectives)
            elif _RARE.search(line) is None and b"Evaluating Objective Function" not in line \
                    and _EARLIER_RULES[kind] not in line and b"-part1-force:" not in line:
                # A runtime line that no earlier rule takes: the solution is complete.
                if kind == FLOW:
                    self.flowVectors.add(self.tempFlowVectors, self.flowColumns)
                else:
                    self.adjointVectors.add(self.tempAdjointVectors)
            else:
                self.readLines((line,), interval, objectives)
            if self.endOffset is None and (self.endSeen or self.failed):
                self.endOffset = self.byteOffset + base + begin
            position = end + 1
            if found and not lineFeeds and block[end:end + 2] == b"\r\n":
                position += 1

    def _startsRun(self, line):
        """Whether a line begins a later run than the one read so far.

        After a failure only the framework's banner begins one: the lines of
        a failure report (a traceback may name an option, a second failure
        may follow the first) belong to the run that failed."""
        if BANNER in line:
            return self.endSeen or self.failed or self.begun
        if self.failed:
            return False
        if isRunStart(line):
            return self.endSeen or self.begun
        # A failure after the end of a run: a run that died before it printed
        # anything of its own.
        return isFailure(line) and self.endSeen

    def _flowBody(self, text, low, high, interval):
        """The residual and force lines of a body of a flow solution, read in
        bulk; False (nothing read) when a line is out of the forms the bulk
        reading takes. The body is text[low + 1:high], after a line break.

        Each marker line is matched with the numbers after its marker, which
        are its first numbers as no digit precedes the marker (for a force the
        second, after the "1" of "part1"). When every marker of the body is in
        a matched line, the matches hold for each line what the rules make of
        it. The reports, from the first U line on, are matched a report at a
        time by a pattern of the sequence of lines the first one prints (in
        whatever order, with whatever lines between), and their numbers
        converted a column at a time; what precedes the first report and a
        last report that differs from the first are read an event at a time."""
        markers = text.count(b"Initial residual:", low, high) \
            + text.count(b"-part1-force:", low, high)
        if not markers:
            return True
        try:
            plan = self._flowPlan(text, low, high, markers)
        except ValueError:
            return False
        if plan is None:
            return False
        for step in plan:
            if step[0] == "ops":
                self._applyOps(step[1], interval)
            else:
                self._appendReports(step[1], step[2], interval)
        return True

    def _flowPlan(self, text, low, high, markers):
        """How to read a flow body: steps ("ops", events) and ("reports",
        count, columns); None when the bulk reading cannot take the body.
        Raises ValueError for numbers that float() refuses."""
        first = text.find(_U_MARKER, low, high)
        if first < 0:
            return _eventPlan(text, low, high, markers)
        start = _lineStart(text, low, first)
        # Reports whose U line follows a line feed are matched from it, the
        # words before U's marker (no digit, no U) with it: all U lines matched
        # so shows that no digit precedes a marker. Others are matched from
        # their marker, once a search showed that.
        if text[start - 1] != 10:
            leading = 0
        else:
            leading = 1 if first == start else 2
        if not leading and not _markersLead(text, low, high, _U_MARKER, _DIGIT_BEFORE_U):
            return _eventPlan(text, low, high, markers)
        head = _eventPlan(text, low, start, None)
        if head is None:
            return None
        headMarkers = sum(len(step[1]) for step in head)
        reports = text.count(_U_MARKER, first, high)
        # The sequence of lines of a report (their kinds and how many other
        # lines stand before each): the last solution's, while it fits.
        shape = _lastShape[0]
        plan = None
        for learn in (False, True):
            if learn or shape is None:
                learnt = _learnShape(text, low, start, first, high)
                if learnt is None:
                    return _eventPlan(text, low, high, markers)
                if learnt == shape:
                    break
                shape = _lastShape[0] = learnt
            kinds, gaps = shape
            # Reports with the first one's spacing, else with a few lines anywhere.
            for spacing in (gaps, None):
                plan = _reportsPlan(text, low, start - 1 if leading else first, high,
                                    _reportPattern(kinds, spacing, leading), reports,
                                    markers - headMarkers, len(kinds))
                if plan is not None:
                    break
            if plan is not None:
                break
        if plan is None:
            return _eventPlan(text, low, high, markers)
        matched, tail = plan
        table = {}
        for column, values in zip((1, 2, 3) + tuple(_EVENT_COLUMNS[kind] for kind in shape[0]),
                                  zip(*matched)):
            # A kind printed twice in a report: its last line holds.
            table[column] = array.array("d", map(float, values))
        return head + [("reports", len(matched), table)] + tail

    def _applyOps(self, ops, interval):
        """Residual and force values, an event at a time (see _eventOps)."""
        if not ops:
            return
        data = self.tempFlowVectors.data
        shown = self.flowResShown
        row = self.row
        width = FLOW_COLUMNS
        for column, first, second, third in ops:
            if column == 1:
                # A residual report starts a row; the next row waits as zeros.
                row += 1
                base = row * width
                data[base] = 1.0 if row == 0 else float(row * interval)
                data[base + 1] = first
                data[base + 2] = second
                data[base + 3] = third
                data.extend(_ZERO_ROW)
                shown[0] = shown[1] = shown[2] = 1
                self.flowColumns |= 15
            elif row >= 0:
                data[row * width + column] = first
                self.flowColumns |= 1 << column
                if column < FIRST_OBJ_COLUMN:
                    shown[column - 1] = 1
        self.row = row

    def _appendReports(self, count, columns, interval):
        """`count` whole reports, given as their columns, from the next row on."""
        data = self.tempFlowVectors.data
        width = FLOW_COLUMNS
        start = self.row + 1
        del data[start * width:]
        rows = array.array("d", bytes(8 * width * count))
        if interval:
            rows[0::width] = array.array("d", range(start * interval, (start + count) * interval,
                                                    interval))
        if start == 0:
            rows[0] = 1.0
        shown = self.flowResShown
        self.flowColumns |= 1
        for column, numbers in columns.items():
            rows[column::width] = numbers
            self.flowColumns |= 1 << column
            if column < FIRST_OBJ_COLUMN:
                shown[column - 1] = 1
        data.extend(rows)
        data.extend(_ZERO_ROW)
        self.row = start + count - 1

    def _adjointBody(self, text, low, high, objectives):
        """Adjoint iterations of a body, read in bulk a series at a time;
        False (nothing read) when a line is out of the forms the bulk reading
        takes. The body is text[low + 1:high]."""
        count = text.count(_ITERATION_MARKER, low, high)
        if not count:
            return True
        # Iterations are matched from the line feed before them, with the words
        # before their marker (no digit, no M): all of them matched so shows
        # that no digit precedes a marker.
        events = _ADJOINT_LINES_LEADING.findall(text, low, high)
        if len(events) != count:
            if not _markersLead(text, low, high, _ITERATION_MARKER, _DIGIT_BEFORE_ITERATION):
                return False
            events = _ADJOINT_LINES.findall(text, low, high)
            if len(events) != count:
                return False
        zeros, iterations, residuals = zip(*events)
        try:
            iterations = array.array("d", map(float, iterations))
            residuals = array.array("d", map(float, residuals))
        except ValueError:
            return False
        # The lines that hold "Main iteration 0" begin the series.
        starts = list(itertools.compress(range(count), zeros))
        self.tempAdjointVectors, self.series, self.row = _adjointSeries(
            self.tempAdjointVectors, self.series, self.row, iterations, residuals, starts,
            objectives)
        return True

    def _beginSolution(self, line):
        """Rules 4 and 5: a line that begins a flow or an adjoint solution.
        Returns whether the line holds one of their markers (a line without
        the number the rule takes is passed over)."""
        if b"Evaluating Objective Functions" in line:
            numbers = lineNumbers(line, 1)
            number = wholeNumber(numbers[0]) if numbers else None
            if number is not None:
                self.flowIt = number - self.searchOffset
                self.begun = True
                self.tempFlowVectors = Table(FLOW_COLUMNS, 1)
                self.flowColumns = 0
                self.row = -1
                relation = self.relation
                if not relation[-1]:
                    relation[-1].append("")
                relation[-1].append(self.flowIt)
                self.inside = LogPass.FLOW
            return True
        if b"Evaluating Objective Function Sensitivities" in line:
            numbers = lineNumbers(line, 1)
            number = wholeNumber(numbers[0]) if numbers else None
            if number is not None:
                self.adjIt = number
                self.begun = True
                self.series = -1
                self.relation.append([number])
                self.inside = LogPass.ADJOINT
            return True
        return False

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
        columns = self.flowColumns
        FLOW, ADJOINT = LogPass.FLOW, LogPass.ADJOINT
        width = FLOW_COLUMNS
        search = _RARE.search

        for line in lines:
            if search(line) is not None:
                if END_MARKER in line:
                    self.endSeen = True
                if isFailure(line):
                    self.failed = True
                if b"Running SolveCL to find alpha that matches target CL" in line:
                    self.alphaFound = True
                    self.alpha = 1
                    continue
                if b"Completed! alpha" in line:
                    self.alpha = 0
                    self.aFlowVectors = flowVectors
                    self.searchOffset = len(flowVectors)
                    flowVectors = self.flowVectors = Solutions()
                    self.solveAlphaFound = True
                    continue
                if b"Optimization Problem -- opt" in line:
                    self.optimizationFound = True
                    relation.append([])
                    continue
            if b"Evaluating Objective Function" in line:
                self.row, self.series, self.inside = row, series, inside
                self.tempFlowVectors, self.flowColumns = temp, columns
                if self._beginSolution(line):
                    row, series, inside = self.row, self.series, self.inside
                    temp, columns = self.tempFlowVectors, self.flowColumns
                    continue
            if inside == FLOW:
                column = None
                if b"U Initial residual:" in line:
                    column, needed = 1, 3
                elif b"Initial residual:" in line:
                    for marker, index in RESIDUAL_MARKERS:
                        if marker in line:
                            column, needed = index, 1
                            break
                if column is None and b"-part1-force:" in line:
                    for marker, index in OBJECTIVE_MARKERS:
                        if marker in line:
                            column, needed = index, 2
                            break
                if column is not None:
                    if column > 1 and row < 0:
                        continue
                    numbers = lineNumbers(line, needed)
                    if len(numbers) < needed:
                        continue
                    data = temp.data
                    if column == 1:
                        # A residual report starts a row; the next row waits as zeros.
                        row += 1
                        base = row * width
                        data[base] = 1.0 if row == 0 else float(row * interval)
                        data[base + 1] = numbers[0]
                        data[base + 2] = numbers[1]
                        data[base + 3] = numbers[2]
                        data.extend(_ZERO_ROW)
                        shown[0] = shown[1] = shown[2] = 1
                        columns |= 15
                    else:
                        data[row * width + column] = numbers[-1]
                        columns |= 1 << column
                        if column < FIRST_OBJ_COLUMN:
                            shown[column - 1] = 1
                elif b"Flow Runtime:" in line:
                    flowVectors.add(temp, columns)
            elif inside == ADJOINT:
                if b"Main iteration" in line:
                    numbers = lineNumbers(line, 2)
                    # "Main iteration 0" begins the next series even before its
                    # numbers are written: the new solution shows, empty.
                    starts = [0] if b"Main iteration 0" in line else []
                    if len(numbers) < 2:
                        if not starts:
                            continue
                        numbers = ()
                    tempAdj, series, row = _adjointSeries(
                        tempAdj, series, row, array.array("d", numbers[:1]),
                        array.array("d", numbers[1:2]), starts, objectives)
                elif b"Adjoint Runtime:" in line:
                    adjointVectors.add(tempAdj)

        self.flowVectors = flowVectors
        self.tempFlowVectors = temp
        self.tempAdjointVectors = tempAdj
        self.inside = inside
        self.row = row
        self.series = series
        self.flowColumns = columns


def _markersLead(text, low, high, marker, digitBefore):
    """Whether no digit precedes a marker in its line (so that the numbers
    after the marker are the line's first numbers)."""
    count = text.count(marker, low, high)
    if text.count(b"\n" + marker, low, high) + text.count(b"\r" + marker, low, high) == count:
        return True
    # Searched backwards: from each marker to the start of its line.
    return digitBefore.search(text[low:high][::-1]) is None


def _learnShape(text, low, start, first, high, feeds=False):
    """The kinds of the lines of the report whose U line starts at text[start]
    (its marker at text[first]), and for each how many line breaks stand
    between it and the line before; None when the U line is out of form.
    With `feeds` (text whose lines all end with a line feed) the gaps count
    the lines between."""
    second = text.find(_U_MARKER, first + 1, high)
    end = high if second < 0 else _lineStart(text, low, second)
    found = list(_FLOW_LINES.finditer(text, start - 1, end))
    if not found or not found[0].group(1):
        return None
    kinds = tuple(match.group(5) or match.group(7) for match in found[1:])
    if feeds:
        # A match starts at the line feed before its line.
        return kinds, tuple(text.count(b"\n", before.end(), after.start() + 1) - 1
                            for before, after in zip(found, found[1:]))
    gaps = tuple(text.count(b"\n", before.end(), after.start())
                 + text.count(b"\r", before.end(), after.start())
                 for before, after in zip(found, found[1:]))
    return kinds, gaps


def _reportsPlan(text, low, first, high, pattern, reports, markers, lines):
    """The reports of a flow body from text[first] (the first U line's marker,
    or the line break before it) to high, matched by `pattern`: (matches,
    steps of the last report) when every report but maybe the last matched and
    the matches hold every marker but the last report's; else None. `reports`
    is the count of U lines, `markers` of markers from the first U line on,
    `lines` of lines of a report after U's.

    The markers of a region are all in matched lines when the matches in it
    hold as many. A body may end inside its last report, or its last report
    be other (when a report's lines begin with the forces of the report
    before): the others are then matched on their own, first when the last
    body was read so."""
    tailFirst = _lastShape[1]
    for tail in ((True, False) if tailFirst else (False, True)):
        if not tail:
            matched = pattern.findall(text, first, high)
            if len(matched) == reports and markers == reports * (1 + lines):
                _lastShape[1] = False
                return matched, []
            continue
        if reports < 2:
            continue
        last = _lineStart(text, low, text.rfind(_U_MARKER, first, high))
        matched = pattern.findall(text, first, last - (text[first] == 10))
        inside = text.count(b"Initial residual:", first, last) \
            + text.count(b"-part1-force:", first, last)
        if len(matched) != reports - 1 or inside != (reports - 1) * (1 + lines):
            continue
        steps = _eventPlan(text, last - 1, high, markers - inside)
        if steps is not None:
            _lastShape[1] = True
            return matched, steps
    return None


def _eventPlan(text, low, high, markers):
    """A flow body (text[low + 1:high]) read an event at a time: [("ops",
    events)], [] without markers, None when a marker line is out of the forms
    the bulk reading takes. `markers` is the count of markers in the body
    (None: counted here)."""
    if markers is None:
        markers = text.count(b"Initial residual:", low, high) \
            + text.count(b"-part1-force:", low, high)
    if not markers:
        return []
    events = _FLOW_LINES.findall(text, low, high)
    if len(events) != markers:
        return None
    return [("ops", _eventOps(events))]


def _eventOps(events):
    """Matched flow lines as (column, values...): column 1 for U's three
    numbers, else the column of the residual or force and its value."""
    ops = []
    for u, ux, uy, uz, name, value, force, forceValue in events:
        if u:
            ops.append((1, float(ux), float(uy), float(uz)))
        elif name:
            ops.append((_EVENT_COLUMNS[name], float(value), 0.0, 0.0))
        else:
            ops.append((_EVENT_COLUMNS[force], float(forceValue), 0.0, 0.0))
    return ops


def _adjointSeries(table, series, row, iterations, residuals, starts, objectives):
    """Adjoint iterations and their residuals (arrays of doubles): the ones at
    the indexes `starts` (first iterations) begin the next series (the first
    series a new table); the iterations and residuals go into the series'
    columns of the rows, from `row` on. Returns the new (table, series, row)."""
    width = 2 * objectives
    bounds = [0] + starts + [len(iterations)]
    for index in range(len(bounds) - 1):
        low, high = bounds[index], bounds[index + 1]
        if index > 0:
            series += 1
            row = 0
            if series == 0:
                table = Table(width, 1)
        if low == high or series < 0 or series >= objectives:
            continue
        count = high - low
        data = table.data
        missing = row + count - (len(data) // width if width else table.count)
        if missing > 0:
            data.frombytes(bytes(8 * width * missing))
        start = row * width + 2 * series
        stop = (row + count) * width
        data[start:stop:width] = iterations[low:high]
        data[start + 1:stop:width] = residuals[low:high]
        row += count
    return table, series, row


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
_EVENT_COLUMNS = dict([(marker.split()[0], column) for marker, column in RESIDUAL_MARKERS]
                      + [(marker[1:2], column) for marker, column in OBJECTIVE_MARKERS])

# The bulk patterns. A line is matched from its start, through a prefix that
# holds no digit (so no number), up to its marker and the numbers the rule
# takes: these are then the line's first numbers (for a force the second, after
# the "1" of "part1"). Between the numbers stand characters that begin no
# number. A number is taken as the characters numbers are made of: text that
# float() refuses makes the reading fall back to the full number pattern, line
# by line, and what float() accepts of them is one number in that pattern's
# sense. The rest of the line is taken too, so that a line is matched once.
_PREFIX = rb"[\r\n][^0-9\r\n]*?"
_BETWEEN = rb"[^-+.0-9\r\n]*+"
_TOKEN = rb"([-+.0-9Ee]++)"
_REST = rb"[^\r\n]*+"
_FLOW_LINES = re.compile(
    _PREFIX + rb"(?:(U) Initial residual:" + (_BETWEEN + _TOKEN) * 3
    + rb"|(p|he|nuTilda|k|omega|epsilon) Initial residual:" + _BETWEEN + _TOKEN
    + rb"|C([DLM])-part1-force:" + _BETWEEN + _TOKEN + rb")" + _REST)
_U_MARKER = b"U Initial residual:"
_ITERATION_MARKER = b"Main iteration"
# Searched in the reversed text: a digit between a marker and its line's start.
_DIGIT_BEFORE_U = re.compile(re.escape(_U_MARKER[::-1]) + rb"[^0-9\r\n]*+[0-9]")
_DIGIT_BEFORE_ITERATION = re.compile(re.escape(_ITERATION_MARKER[::-1]) + rb"[^0-9\r\n]*+[0-9]")
# Searched from the marker on (the lines were checked to hold no digit before
# it). The first group tells whether the line holds "Main iteration 0".
_ADJOINT_LINES = re.compile(
    rb"Main iteration(?=( 0)?)" + (_BETWEEN + _TOKEN) * 2 + _REST)
_ADJOINT_LINES_LEADING = re.compile(rb"\n(?>[^0-9\r\nM]*)" + _ADJOINT_LINES.pattern)
# Up to this many lines may stand between two lines of a report.
_REPORT_GAP = 8
_REPORT_PATTERNS = {}
_U_STARTS = (b"", b"\n", rb"\n(?>[^0-9\r\nU]*)")
# The sequence of lines of the last residual report read in bulk, and
# whether the last body's last report differed: the next solution's reports
# are tried so first.
_lastShape = [None, False]


# The patterns of the bulk reading of whole solutions, for text whose lines
# all end with a line feed (a carriage return before it is the line's last
# character, which no number holds): a search for one byte that ends a line
# is quicker than one for either.
_FEED_BETWEEN = rb"[^-+.0-9\n]*+"
_FEED_REST = rb"[^\n]*+"
_ADJOINT_FEED_LINES = (
    re.compile(rb"\nMain iteration(?=( 0)?)" + (_FEED_BETWEEN + _TOKEN) * 2 + _FEED_REST),
    re.compile(rb"Main iteration(?=( 0)?)" + (_FEED_BETWEEN + _TOKEN) * 2 + _FEED_REST))


def _reportFeedPattern(kinds, gaps, leading):
    """A residual report as _reportPattern matches it, in text whose lines
    all end with a line feed: U's line from its marker (`leading` 0), after
    a line feed (1) or after a line feed and a word (bytes: the word, then
    characters that are neither digits nor U), then a line of each of
    `kinds` after `gaps` lines."""
    key = ("feeds", kinds, gaps, leading)
    pattern = _REPORT_PATTERNS.get(key)
    if pattern is None:
        if leading == 0 or leading == 1:
            start = b"\n" * leading
        else:
            start = b"\n" + re.escape(leading) + rb"(?>[^0-9\nU]*)"
        pattern = re.compile(
            start + re.escape(_U_MARKER) + (_FEED_BETWEEN + _TOKEN) * 3
            + _FEED_REST + b"".join(
                rb"(?:\n[^\n]*+){%d}\n[^0-9\n]*?" % gap + re.escape(_markerOf(kind))
                + _FEED_BETWEEN + _TOKEN + _FEED_REST for kind, gap in zip(kinds, gaps)))
        _REPORT_PATTERNS[key] = pattern
    return pattern


def _markerOf(kind):
    return kind + b" Initial residual:" if len(kind) > 1 or kind in b"pk" \
        else b"C" + kind + b"-part1-force:"


def _reportPattern(kinds, gaps=None, leading=0):
    """A residual report: U's line, then a line of each of `kinds` (a
    residual's name or a force's letter), in that order, each after as many
    line breaks as `gaps` tells (None: at most a few other lines). With
    `leading` 1, U's line starts after a line feed; with 2, after a line feed
    and words without digits or U; with 0 at its marker."""
    key = (kinds, gaps, leading)
    pattern = _REPORT_PATTERNS.get(key)
    if pattern is None:
        if gaps is None:
            gaps = (None,) * len(kinds)
        pattern = re.compile(_U_STARTS[leading] + re.escape(_U_MARKER) + (_BETWEEN + _TOKEN) * 3
                             + _REST + b"".join(
            (rb"(?:[\r\n][^\r\n]*+){0,%d}?" % _REPORT_GAP if gap is None
             else rb"[\r\n][^\r\n]*+" * gap)
            + rb"[\r\n][^0-9\r\n]*?" + re.escape(_markerOf(kind)) + _BETWEEN + _TOKEN + _REST
            for kind, gap in zip(kinds, gaps)))
        _REPORT_PATTERNS[key] = pattern
    return pattern


# Bytes from the most common in a run log on (blanks, digits and the letters
# of numbers, lower-case letters as in English, the punctuation of reports);
# the others are rarer still.
_COMMON_BYTES = (b" 0123456789.e-\n+etaoinsrlhdcu:=(),|mpfgy/TbSwIEvkFRCUDLAPMONGB'H[]{}"
                 b"xWVKjzqJYQXZ_!")
_COMMONNESS = bytes(len(_COMMON_BYTES) - _COMMON_BYTES.index(byte) if byte in _COMMON_BYTES
                    else 0 for byte in range(256))


# The markers that both log passes look for in every line; their places in
# each block of the file read last, by (device, inode, size, modification
# time, offset, length): the log pass, reading the same blocks of the same
# file after the information pass, finds them there.
_SHARED_MARKERS = FAILURE_MARKERS + (BANNER, b"solverName")
_sharedPlaces = {}


def _blockKey(stream, offset, block):
    info = os.fstat(stream.fileno())
    return (info.st_dev, info.st_ino, info.st_size, info.st_mtime_ns, offset, len(block))


def _byteCounts(sample):
    """How often a sample holds each byte (indexed by the byte)."""
    numpy = _numpy()
    if numpy is None:
        return collections.Counter(sample)
    return numpy.bincount(numpy.frombuffer(sample, dtype=numpy.uint8), minlength=256).tolist()


class _NextMarker:
    """Finds the next line of a block that holds one of a set of markers.

    Each marker's next place is kept until the search passes it, so a block
    is scanned about once for each marker, however often it is asked.

    A marker is looked for by the one of its bytes that the block holds
    least often (its anchor): the search for a single byte is several times
    quicker than the search for a string, and each place of the anchor is
    checked for the whole marker. A marker whose bytes are all common, or
    whose anchor turns out to be common further on, is searched as a whole."""

    # The block's bytes are counted in a few slices of this size spread over it.
    SAMPLE = 128
    SLICES = 64
    # A string is searched the quicker the longer it is (about 0.25 GB/s for
    # each of its bytes), a place of the anchor is checked in about 0.3 us:
    # an anchor held more often than this in the sample, divided by the
    # marker's length, is too common.
    RARE = 108
    # Blocks shorter than this (the few lines a growing log gained) keep the
    # anchors chosen on an earlier block.
    FRESH_ANCHORS = 1 << 20
    # A place of the anchor that holds no marker costs about as much as a
    # search for the whole marker over this many bytes for each of its bytes:
    # when they come more often (after a few), the marker is searched as a
    # whole for the rest of the block.
    MISS_BYTES = 80
    MISSES = 64

    def __init__(self, block, anchors=None, key=None):
        self.block = block
        # Where the block lies in which file as it is now (see every).
        self.key = key
        # Every place of some markers, as every() found them.
        self.every = {}
        self.places = {}
        # For each set of markers asked for, those that the block still holds.
        self.held = {}
        # For each marker its anchor (offset, byte), or None to search the
        # whole: chosen on each long block and kept for the short ones after it.
        self.anchors = {} if anchors is None else anchors
        if len(block) >= self.FRESH_ANCHORS:
            self.anchors.clear()
        # Markers whose anchor is common in this block.
        self.common = set()
        self.counts = None
        # Whether the places of the markers of _PREFILTERED are in `every`
        # (None: not tried yet).
        self.prefiltered = None

    def _sample(self):
        """How often the sample of the block holds each byte."""
        if self.counts is None:
            self.counts = _byteCounts(self._sampleBytes())
        return self.counts

    def _sampleBytes(self):
        block = self.block
        step = max(len(block) // self.SLICES, self.SAMPLE)
        return b"\n".join(block[start:start + self.SAMPLE]
                           for start in range(0, len(block), step))

    def _anchor(self, marker):
        counts = self._sample()
        # Bytes the sample holds as rarely are told apart by how common they
        # are in logs: a sample misses most bytes that are merely rare.
        count, _, offset = min((counts[byte], _COMMONNESS[byte], offset)
                               for offset, byte in enumerate(marker))
        anchor = (offset, marker[offset:offset + 1]) \
            if count <= self.RARE // len(marker) else None
        self.anchors[marker] = anchor
        return anchor

    def all(self, marker):
        """Every place of a marker in the block, in order. Those of the
        markers both log passes look for are kept for the other pass over the
        same block of the same unchanged file."""
        places = self.every.get(marker)
        if places is not None:
            return places
        if marker in _PREFILTERED and self.searchAtOnce() and marker in self.every:
            return self.every[marker]
        shared = self.key is not None and marker in _SHARED_MARKERS
        if shared:
            places = _sharedPlaces.get(self.key, {}).get(marker)
        if places is None:
            places = []
            place = self.search(marker, 0)
            while place >= 0:
                places.append(place)
                place = self.search(marker, place + 1)
            if shared:
                self._keep(marker, places)
        self.every[marker] = places
        return places

    def _keep(self, marker, places):
        """Keeps what was found in the block for the other pass (see all)."""
        if _sharedPlaces and next(iter(_sharedPlaces))[:-2] != self.key[:-2]:
            # Another file, or this one changed: what was kept is of no use.
            _sharedPlaces.clear()
        _sharedPlaces.setdefault(self.key, {})[marker] = places

    def searchAtOnce(self):
        """Whether the places of the markers of _PREFILTERED are in `every`
        (those of the headers and runtime lines where they are few): in a
        long block they are found all at once (see _prefilterPlaces), or
        taken from the other pass over the same block."""
        if self.prefiltered is None:
            self.prefiltered = False
            if PREFILTER_BLOCK <= len(self.block) <= PREFILTER_LARGEST:
                places = None
                if self.key is not None:
                    places = _sharedPlaces.get(self.key, {}).get(None)
                if places is None:
                    places = _prefilterPlaces(self.block, self._sampleBytes)
                    if places is not None and self.key is not None:
                        self._keep(None, places)
                if places is not None:
                    self.every.update(places)
                    self.prefiltered = True
        return self.prefiltered

    def search(self, marker, position):
        """Index of the marker at or after position, -1 when none."""
        every = self.every.get(marker)
        if every is None and marker in _PREFILTERED and self.searchAtOnce():
            every = self.every.get(marker)
        if every is not None:
            index = bisect.bisect_left(every, position)
            return every[index] if index < len(every) else -1
        anchor = self.anchors.get(marker, False)
        if anchor is False:
            anchor = self._anchor(marker)
        block = self.block
        if anchor is None or marker in self.common:
            return block.find(marker, position)
        offset, byte = anchor
        find = block.find
        startswith = block.startswith
        misses = 0
        place = find(byte, position + offset)
        while place >= 0:
            start = place - offset
            if startswith(marker, start):
                return start
            misses += 1
            if misses > self.MISSES \
                    and place - position < misses * self.MISS_BYTES * len(marker):
                # Every start before this one was checked.
                self.common.add(marker)
                return find(marker, start + 1)
            place = find(byte, place + 1)
        return -1

    def find(self, markers, position):
        """Index of the earliest of a tuple of markers at or after position;
        None when none."""
        held = self.held.get(markers)
        if held is None:
            held = self.held[markers] = list(markers)
        places = self.places
        best = None
        for marker in tuple(held):
            place = places.get(marker, -2)
            if -1 < place < position or place == -2:
                place = self.search(marker, position)
                places[marker] = place
            if place == -1:
                held.remove(marker)
            elif best is None or place < best:
                best = place
        return best


_TOP_MARKERS = (b"Running SolveCL to find alpha that matches target CL", b"Completed! alpha",
                b"Optimization Problem -- opt", b"Evaluating Objective Function", END_MARKER)
_OUTSIDE_STOPS = _TOP_MARKERS + FAILURE_MARKERS + RUN_START_MARKERS
# The lines that begin or end something, with the state in which they do
# (LogPass.NONE: in every state).
_STOPS = tuple((marker, LogPass.NONE) for marker in _OUTSIDE_STOPS) \
    + ((b"Flow Runtime:", LogPass.FLOW), (b"Adjoint Runtime:", LogPass.ADJOINT))


# The marker of the rules before a runtime line's (with "-part1-force:"):
# every residual's; "Main iteration".
_EARLIER_RULES = {LogPass.FLOW: b"Initial residual:", LogPass.ADJOINT: b"Main iteration"}


def _stopPlaces(block, anchors=None):
    """Where the block holds the markers of _STOPS, in order, as place * 4 +
    the state in which the marker stops. `anchors` keeps how the markers are
    searched from one block to the next."""
    places = []
    append = places.append
    search = _NextMarker(block, anchors).search
    for marker, state in _STOPS:
        place = search(marker, 0)
        while place >= 0:
            append(place * 4 + state)
            place = search(marker, place + 1)
    places.sort()
    return places
_LINE_BREAK = re.compile(rb"[\r\n]")


# A block this long is searched for the markers that lines seldom hold all
# at once (a live frame's few new lines are not), up to a length whose
# arrays of numbers take memory a pass may take (a block holds a line
# longer than a read, whole).
PREFILTER_BLOCK = 1 << 18
PREFILTER_LARGEST = 1 << 26
_HASH_BITS = 16
_HASH_FACTOR = 0x9E3779B1
# Solutions are few when their runtime lines stand this many bytes apart or
# more.
_SPARSE_SOLUTIONS = 4096


def _numpy():
    """numpy where it is installed, else None: some searches of a long block
    are quicker with it, and the log passes (text mode) run without it."""
    try:
        import numpy
    except ImportError:
        return None
    return numpy


def _scratch(numpy, size, which=0):
    """A byte array of `size` for the results of a search of a block (one
    of two), kept from one block to the next up to the longest read: a new
    one for each block would be new memory, its pages mapped anew every
    time."""
    if size > max(READ_CHUNK * LONG_CHUNK_FACTOR, len(_scratchArrays[which])):
        return numpy.empty(size, dtype=numpy.uint8)
    if len(_scratchArrays[which]) < size:
        _scratchArrays[which] = numpy.empty(size, dtype=numpy.uint8)
    return _scratchArrays[which][:size]


_scratchArrays = [b"", b""]


def _prefilterPlaces(block, sample):
    """Every place of each marker of _PREFILTERED that it looks for (see
    _chooseWords) in a block (a dict of arrays), found together; None
    without numpy.

    Where the bytes of a marker are all common in a log (the words of the
    solvers' lines), a search for the marker reads the block at about the
    speed of python's own line loop, and there are a dozen markers. Here the
    block is read once for all of them, as 4-byte words at the multiples of
    4: each marker is looked for by its four words at four offsets in a row,
    one of which every place of the marker holds at a multiple of 4, whatever
    the place. The words of the block are hashed into a table of those
    words; where one of them stands, the marker is compared whole. The words
    are those that the sample of a block (`sample()` gives it) holds least,
    chosen again when the block holds them often. In a block of long lines
    the words are looked for only in the stretches that may hold them (see
    _markedWords)."""
    numpy = _numpy()
    if numpy is None:
        return None
    chosen = not _prefilterWords
    if chosen:
        _prefilterWords[:] = _chooseWords(sample(), numpy) + (None,)
    table, keys, hashed, marked, most = _prefilterWords
    words = numpy.frombuffer(block, dtype=numpy.uint32, count=len(block) // 4)
    candidates = None
    if marked and _markedTries[0] <= 0:
        candidates = _markedWords(block, words, hashed, numpy)
        if candidates is None:
            # Stretches without marked bytes are few in this part of the
            # log: the next few blocks are hashed whole without a look.
            _markedTries[0] = _MARKED_PAUSE
    elif marked:
        _markedTries[0] -= 1
    if candidates is None:
        candidates = numpy.flatnonzero(hashed[_wordHashes(words, numpy)])
    if chosen:
        # The words serve while blocks hold them about as often as this one.
        _prefilterWords[4] = 4 * len(candidates) + (len(block) >> 10)
    elif len(candidates) > most:
        # Words that this part of the log holds often: the next block
        # chooses others.
        del _prefilterWords[:]
    found = words[candidates]
    candidates *= 4
    data = numpy.frombuffer(block, dtype=numpy.uint8)
    parts = {marker: [] for entries in table.values() for marker, _ in entries}
    # Most words are in no block: only those found are picked out.
    present = set(found.tolist())
    for key, word in zip(keys.tolist(), table):
        if key not in present:
            continue
        at = candidates[found == key]
        for marker, offset in table[word]:
            starts = at - offset
            starts = starts[(starts >= 0) & (starts <= len(block) - len(marker))]
            whole = (data[starts[:, None] + numpy.arange(len(marker))]
                     == numpy.frombuffer(marker, dtype=numpy.uint8)).all(axis=1)
            parts[marker].append(starts[whole])
    # As arrays: the places of the headers and runtime lines of every block
    # are kept until the other pass has read the file.
    places = {}
    for marker, found in parts.items():
        kept = places[marker] = array.array("q")
        if found:
            kept.frombytes(numpy.sort(numpy.concatenate(found)).astype(numpy.int64).tobytes())
    return places


def _wordHashes(words, numpy):
    return (words * numpy.uint32(_HASH_FACTOR)) >> (32 - _HASH_BITS)


# A word is marked when one of its bytes, with the 0x20 bit set (upper case
# as lower), comes after "e": the letters but a to e, "_", "|", "~" and
# anything beyond ASCII. Numbers are unmarked, whatever their form ("e" and
# "E" are the only letters they hold): in a block of long lines of numbers
# most stretches hold no marked word. Stretches are this long.
_MARKED_ABOVE = ord("e")
_STRETCH = 1 << 10
# After a block whose stretches mostly hold marked bytes, this many blocks
# are hashed whole before the next look.
_MARKED_PAUSE = 8
_markedTries = [0]


def _isMarked(word):
    return max(byte | 0x20 for byte in word) > _MARKED_ABOVE


def _markedWords(block, words, hashed, numpy):
    """Indexes of the words of a block whose hashes are in `hashed`, when
    every word hashed there is marked: only the stretches of the block that
    hold a marked byte are hashed (a word lies in one stretch, as stretches
    begin at multiples of 4). None when most stretches hold one (all words
    are hashed then)."""
    stretches = len(block) // _STRETCH
    data = numpy.frombuffer(block, dtype=numpy.uint8, count=stretches * _STRETCH)
    data = numpy.bitwise_or(data, 0x20, out=_scratch(numpy, len(data)))
    held = numpy.flatnonzero(data.reshape(stretches, _STRETCH).max(axis=1) > _MARKED_ABOVE)
    if 3 * len(held) > 2 * stretches:
        return None
    width = _STRETCH // 4
    picked = words[:stretches * width].reshape(stretches, width)[held].ravel()
    found = numpy.flatnonzero(hashed[_wordHashes(picked, numpy)])
    found = held[found // width] * width + found % width
    # The words after the last whole stretch.
    rest = numpy.flatnonzero(hashed[_wordHashes(words[stretches * width:], numpy)])
    return numpy.concatenate((found, rest + stretches * width))


# The words that _prefilterPlaces looks for: for each word the markers and
# offsets it stands at, the words as numbers, the table of their hashes,
# whether every word is marked, the most places of them a block may hold
# before others are chosen.
_prefilterWords = []


def _chooseWords(sample, numpy):
    """The words of _prefilterWords that the bytes of `sample` hold least.
    The headers and runtime lines of solutions are looked for with the
    others where the sample shows them few (long lines): where solutions are
    short, comparing each whole would cost more than the search for them.
    For long lines, marked words are chosen where a marker holds four in a
    row (see _markedWords)."""
    table = {}
    counts = {}
    few = sample.count(_RUNTIME_MARKER) * _SPARSE_SOLUTIONS < len(sample)
    marked = few
    for marker in _PREFILTERED:
        if not few and marker in _SOLUTION_MARKERS:
            continue
        for offset in range(len(marker) - 3):
            word = marker[offset:offset + 4]
            if word not in counts:
                counts[word] = sample.count(word)
        runs = range(len(marker) - 6)
        if few:
            markedRuns = [j for j in runs
                          if all(_isMarked(marker[offset:offset + 4])
                                 for offset in range(j, j + 4))]
            if markedRuns:
                runs = markedRuns
            else:
                marked = False
        first = min(runs, key=lambda j: (sum(
            counts[marker[offset:offset + 4]] for offset in range(j, j + 4)), j))
        for offset in range(first, first + 4):
            table.setdefault(marker[offset:offset + 4], []).append((marker, offset))
    keys = numpy.frombuffer(b"".join(table), dtype=numpy.uint32)
    hashed = numpy.zeros(1 << _HASH_BITS, dtype=bool)
    hashed[_wordHashes(keys, numpy)] = True
    return table, keys, hashed, marked


def _lineStart(data, low, index):
    """Start of the line that holds data[index], not before low."""
    return max(data.rfind(b"\n", low, index), data.rfind(b"\r", low, index)) + 1 or low


# The bulk reading of whole solutions. In a long block most lines belong to
# solutions that begin with their header line, end with their runtime line
# and hold nothing but reports or iterations of one form: such solutions are
# read all at once, a few searches and conversions for all of them together
# rather than a few for each (the cost of those would outgrow the reading of
# the lines themselves where solutions are short).
_HEAD_MARKER = b"Evaluating Objective Function"
# Every header marker, with the kind of the header and its number where it
# has them (the words up to the number hold no "E", so that a marker is
# never taken into the words after another).
_HEADS = re.compile(re.escape(_HEAD_MARKER)
                    + rb"(?:(s| Sensitivities)[^-+.0-9\r\nE]*+([-+.0-9Ee]++))?")
_RUNTIME_MARKER = b"Runtime:"
_RUNTIME = re.compile(re.escape(_RUNTIME_MARKER))
_FLOW_END = b"Flow Runtime:"
_ADJOINT_END = b"Adjoint Runtime:"
_OTHER_STOPS = tuple(marker for marker in _OUTSIDE_STOPS if marker != _HEAD_MARKER)
# Places: a flow solution's header and runtime line, an adjoint solution's,
# any other stop. Runs of whole solutions are runs of header-runtime pairs.
_FLOW_HEAD, _FLOW_RUNTIME, _ADJOINT_HEAD, _ADJOINT_RUNTIME, _OTHER = range(5)
_HEAD_KINDS = {b"s": _FLOW_HEAD, b" Sensitivities": _ADJOINT_HEAD}
_WHOLE_RUNS = re.compile(rb"(?:\x00\x01|\x02\x03)+")
_DIGIT = re.compile(rb"[0-9]")
_LONE_RETURN = re.compile(rb"\r(?!\n)")
_FORCE_MARKER = b"-part1-force:"
_RESIDUAL_MARKER = b"Initial residual:"
# Blocks shorter than this (the lines a live frame adds) are read as before.
WHOLE_BLOCK = 1 << 16
# Solutions longer than this on average are checked each on its own.
_LONG_SOLUTION = 1 << 14


# Whether the reports of the last run read at once were matched from the
# line feed before their U line, whether each solution's last report was
# other.
_lastLeading = [1]
_lastTail = [False]


def _pick(values, indexes):
    return list(map(values.__getitem__, indexes))


def _wholeRuns(block, anchors, key=None):
    """The runs of whole solutions of a block: (first, last, high) indexes of
    their places and the end of the run's last line, with the places
    (positions, kinds, line starts) and the header numbers' tokens."""
    if _loneReturn(block):
        return None
    repeat = itertools.repeat
    markers = _NextMarker(block, anchors, key)
    if markers.searchAtOnce() and _RUNTIME_MARKER in markers.every:
        # Few solutions (long lines): found with the markers few lines hold.
        runtimes = list(markers.all(_RUNTIME_MARKER))
        heads = list(map(_HEADS.match, repeat(block), markers.all(_HEAD_MARKER)))
    else:
        heads = list(_HEADS.finditer(block))
        runtimes = None
    if not heads:
        return None
    others = []
    for marker in _OTHER_STOPS:
        others.extend(markers.all(marker))
    group = re.Match.group
    headKinds = list(map(_HEAD_KINDS.get, map(group, heads, repeat(1)), repeat(_OTHER)))
    # The runtime lines, told apart by the words before "Runtime:".
    if runtimes is None:
        runtimes = list(map(re.Match.start, _RUNTIME.finditer(block)))
    flows = list(map(block.startswith, repeat(_FLOW_END), map(
        max, map(operator.sub, runtimes, repeat(5)), repeat(0))))
    adjoints = list(map(block.startswith, repeat(_ADJOINT_END), map(
        max, map(operator.sub, runtimes, repeat(8)), repeat(0))))
    starts = list(map(re.Match.start, heads))
    # Most blocks of a long log hold nothing but solutions, each header
    # followed by its runtime line before the next header (the block may
    # begin with the runtime line of a solution begun before it and end in
    # a solution): their places are the two in turn.
    ends = list(map(operator.add, flows, map(operator.mul, adjoints, repeat(3))))
    lead = 1 if runtimes[:1] and runtimes[0] < starts[0] else 0
    paired = len(runtimes) - lead
    positions = None
    if not others and _OTHER not in headKinds and 0 <= len(starts) - paired <= 1 \
            and ends[lead:] == list(map(operator.add, headKinds[:paired], repeat(1))) \
            and ends[:lead] != [0]:
        stop = lead + 2 * paired
        positions = runtimes[:lead] + [0] * (2 * paired) + starts[paired:]
        positions[lead:stop:2] = starts[:paired]
        positions[lead + 1:stop:2] = runtimes[lead:]
        if all(map(operator.lt, positions, positions[1:])):
            kinds = bytearray(len(positions))
            kinds[:lead] = ends[:lead]
            kinds[lead:stop:2] = headKinds[:paired]
            kinds[lead + 1:stop:2] = ends[lead:]
            kinds[stop:] = headKinds[paired:]
            kinds = bytes(kinds)
            places = positions
        else:
            positions = None
    if positions is None:
        eight = repeat(8)
        places = sorted(itertools.chain(
            map(operator.add, map(operator.mul, starts, eight), headKinds),
            map(operator.add, map(operator.mul, itertools.compress(runtimes, flows), eight),
                repeat(_FLOW_RUNTIME)),
            map(operator.add, map(operator.mul, itertools.compress(runtimes, adjoints), eight),
                repeat(_ADJOINT_RUNTIME)),
            map(operator.add, map(operator.mul, others, eight), repeat(_OTHER))))
        positions = list(map(operator.rshift, places, itertools.repeat(3)))
        kinds = bytes(map(operator.and_, places, itertools.repeat(7)))
    lineStarts = list(map(operator.add, map(block.rfind, itertools.repeat(b"\n"),
                                            itertools.repeat(0), positions),
                          itertools.repeat(1)))
    # The numbers of the flow and adjoint headers, in turn.
    tokens = list(itertools.compress(map(group, heads, repeat(2)),
                                     map(operator.ne, headKinds, repeat(_OTHER))))
    runs = []
    for run in _WHOLE_RUNS.finditer(kinds):
        first, last = run.span()
        # Each place on a line of its own, and none on the line after the run.
        if not all(map(operator.lt, lineStarts[first:last], lineStarts[first + 1:last + 1])):
            continue
        high = lineStarts[last] if last < len(places) else len(block)
        heads = kinds.count(_FLOW_HEAD, 0, first) + kinds.count(_ADJOINT_HEAD, 0, first)
        runs.append((first, last, high, heads))
    return positions, kinds, lineStarts, tokens, runs


def _loneReturn(block):
    """Whether a carriage return in the block ends a line without a line
    feed after it."""
    if b"\r" not in block:
        return False
    numpy = _numpy() if PREFILTER_BLOCK <= len(block) <= PREFILTER_LARGEST else None
    if numpy is not None:
        # Looked for in a log with CRLF line ends at every byte at once (the
        # pattern below tries the returns one by one): a return whose next
        # byte is no line feed.
        data = numpy.frombuffer(block, dtype=numpy.uint8)
        returns = numpy.equal(data[:-1], 13,
                              out=_scratch(numpy, len(block) - 1).view(numpy.bool_))
        feeds = numpy.equal(data[1:], 10,
                            out=_scratch(numpy, len(block) - 1, 1).view(numpy.bool_))
        return block[-1] == 13 or bool(numpy.greater(returns, feeds, out=returns).any())
    return _LONE_RETURN.search(block) is not None


class _Fallback(Exception):
    """A run of solutions that the bulk reading cannot take."""


def _readWhole(state, block, found, run, interval, objectives):
    """Reads a run of whole solutions into a LogPass; raises _Fallback (and
    changes nothing) when a solution is out of the forms read so.

    Each header's number is the first of its line; the reports and the
    iterations are matched, a solution at a time, by the patterns of the line
    by line reading. The markers of the run are all in matched lines (so that
    the matches hold for each line what the rules make of it) when the
    matches hold as many as the run: as the line by line reading, the bulk
    one counts a marker once in each line it matches, and a marker in a
    header or runtime line or in a solution of the other kind makes the run
    fall back."""
    positions, kinds, lineStarts, tokens, _ = found
    first, last, high, headIndex = run
    units = (last - first) // 2
    repeat = itertools.repeat
    heads = positions[first:last:2]
    unitKinds = kinds[first:last:2]
    if _DIGIT.search(b"\n".join(map(block.__getitem__,
                                    map(slice, lineStarts[first:last:2], heads)))):
        raise _Fallback
    try:
        numbers = list(map(int, map(float, tokens[headIndex:headIndex + units])))
    except (ValueError, OverflowError):
        raise _Fallback
    # A solution's lines from the line feed that ends its header line to the
    # line before its runtime line.
    low = list(map(block.find, repeat(b"\n"), heads))
    bodyEnd = lineStarts[first + 1:last:2]
    runLow, runHigh = lineStarts[first], high
    flows = list(itertools.compress(range(units), map(operator.not_, unitKinds)))
    adjoints = list(itertools.compress(range(units), unitKinds))
    # A unit ends where the next one's header line starts.
    high = lineStarts[first + 2:last:2] + [runHigh]
    flow = _wholeFlows(block, _pick(low, flows), _pick(bodyEnd, flows), _pick(high, flows),
                       runLow, runHigh)
    adjoint = _wholeAdjoints(block, _pick(low, adjoints), _pick(bodyEnd, adjoints),
                             _pick(high, adjoints), runLow, runHigh, objectives)

    # Nothing raised: the run is read.
    relation = state.relation
    offset = state.searchOffset
    if offset:
        numbers = [number - offset if kind == _FLOW_HEAD else number
                   for kind, number in zip(unitKinds, numbers)]
    if unitKinds.startswith(b"\x00\x02") and unitKinds.count(b"\x00\x02") * 2 == units:
        # Flow and adjoint solutions in turn: an adjoint solution's entry
        # holds the flow solution after it.
        if not relation[-1]:
            relation[-1].append("")
        relation[-1].append(numbers[0])
        relation.extend(map(list, zip(numbers[1::2], numbers[2::2])))
        relation.append([numbers[-1]])
    else:
        # The flow solutions before the run's first adjoint one go to the
        # entry being read; each adjoint solution begins an entry that holds
        # the flow solutions after it.
        lead = adjoints[0] if adjoints else units
        if lead:
            if not relation[-1]:
                relation[-1].append("")
            relation[-1].extend(numbers[:lead])
        relation.extend(map(numbers.__getitem__, map(slice, adjoints, adjoints[1:] + [units])))
    state.begun = True
    state.inside = LogPass.FLOW if unitKinds[-1] == _FLOW_HEAD else LogPass.ADJOINT
    if flows:
        values, counts, columns, tail = flow
        state.flowVectors.addReports(values, counts, interval, columns, tail)
        if any(counts):
            shown = state.flowResShown
            shown[0] = shown[1] = shown[2] = 1
            for column in columns[3:]:
                if column < FIRST_OBJ_COLUMN:
                    shown[column - 1] = 1
        state.flowIt = numbers[flows[-1]]
        state.tempFlowVectors = state.flowVectors[-1]
        state.row = counts[-1] - 1
        state.flowColumns = 0
        if counts[-1]:
            for column in columns[:3 + len(tail)] if tail and counts[-1] == 1 else columns:
                state.flowColumns |= 1 << column
            state.flowColumns |= 1
    if adjoints:
        pairs, counts, lengths = adjoint
        state.adjointVectors.addSeries(pairs, counts, lengths, 2 * objectives)
        state.adjIt = numbers[adjoints[-1]]
        state.tempAdjointVectors = state.adjointVectors[-1]
        state.series = len(lengths[-1]) - 1
        if unitKinds[-1] != _FLOW_HEAD:
            state.row = lengths[-1][-1]


# How many solutions of a run are looked through for one to learn the
# shape of its reports from.
_SHAPE_SOLUTIONS = 64


def _firstPlaces(block, marker, lows, highs):
    """The first place of a marker in each of the slices lows..highs of the
    block, -1 where a slice holds none (as block.find). Each is looked for
    first by the marker's first byte, a search for a single byte being
    several times quicker than that for a string: where that byte is rare
    (the capital of a residual's name among long lines of numbers) it
    starts the marker itself; elsewhere the marker is searched from it."""
    repeat = itertools.repeat
    places = list(map(block.find, repeat(marker[:1]), lows, highs))
    for index in itertools.compress(range(len(places)), map(
            operator.not_, map(block.startswith, repeat(marker), places, highs))):
        place = places[index]
        if place >= 0:
            places[index] = block.find(marker, place + 1, highs[index])
    return places


def _wholeFlows(block, low, bodyEnd, high, runLow, runHigh):
    """The reports of whole flow solutions: (values, report counts, columns of
    the reports, columns of each solution's last report or None when it has
    the others').

    The markers counted are those of the whole run, or, where solutions are
    long (long lines of design variables), each solution's from its first U
    line on: the lines before take no row and change nothing, and adjoint
    solutions take no residual or force line."""
    repeat = itertools.repeat
    if not low:
        return array.array("d"), [], (1, 2, 3), None
    firsts = _firstPlaces(block, _U_MARKER, low, bodyEnd)
    unitMarkers = None
    if runHigh - runLow > _LONG_SOLUTION * len(low):
        starts = [first if first >= 0 else end for first, end in zip(firsts, bodyEnd)]
        unitMarkers = list(map(operator.add,
                               map(block.count, repeat(_RESIDUAL_MARKER), starts, high),
                               map(block.count, repeat(_FORCE_MARKER), starts, high)))
        markers = sum(unitMarkers)
    else:
        markers = block.count(_RESIDUAL_MARKER, runLow, runHigh) \
            + block.count(_FORCE_MARKER, runLow, runHigh)
    if not markers:
        return array.array("d"), [0] * len(low), (1, 2, 3), None
    index = next((i for i, first in enumerate(firsts) if first >= 0), None)
    if index is None:
        raise _Fallback
    # The shape is learnt from a solution of more than one report where
    # there is one: a lone report may lack the lines (the forces of the
    # report after, in logs that print them first) that the others have.
    for later in range(index, min(len(low), index + _SHAPE_SOLUTIONS)):
        if firsts[later] >= 0 and block.find(_U_MARKER, firsts[later] + 1, bodyEnd[later]) >= 0:
            index = later
            break
    shape = _learnShape(block, low[index], _lineStart(block, low[index], firsts[index]),
                        firsts[index], bodyEnd[index], feeds=True)
    if shape is None:
        raise _Fallback
    kinds, gaps = shape
    lines = 1 + len(kinds)
    # A report's lines may begin with the forces of the report before (which
    # the first report's come before): each solution's last report is then
    # without the forces after its residuals.
    rest = len(kinds)
    while rest and kinds[rest - 1] in b"DLM":
        rest -= 1
    tailable = rest < len(kinds) and not set(kinds[rest:]) & set(kinds[:rest])
    head = None
    columns = (1, 2, 3) + tuple(_EVENT_COLUMNS[kind] for kind in kinds)
    # Reports whose U line starts its line are matched from the line feed,
    # those whose U line starts with the first one's word (a solver's name)
    # from the line feed and the word, others from their marker once a search
    # showed no digit before it; the way that took the last run is tried first.
    start = _lineStart(block, low[index], firsts[index])
    word = block[start:firsts[index]].split(None, 1)[:1]
    word = word[0] if word and block.startswith(word[0], start) else b""
    ways = [1] if start == firsts[index] else []
    if word and not _DIGIT.search(word):
        ways.append(word)
    ways.append(0)
    if _lastLeading[0] in ways:
        ways.remove(_lastLeading[0])
        ways.insert(0, _lastLeading[0])
    tails = ((True, False) if _lastTail[0] else (False, True)) if tailable else (False,)
    # Every report holds U's marker: a solution's are matched from the line
    # feed before its first U line, past the lines before (a long line of
    # design variables) that hold none.
    reportsLow = [block.rfind(b"\n", start, first) if first >= 0 else end
                  for start, first, end in zip(low, firsts, bodyEnd)]
    found = None
    for leading in ways:
        if leading == 0 and _DIGIT_BEFORE_U.search(block[::-1]) is not None:
            continue
        pattern = _reportFeedPattern(kinds, gaps, leading)
        for tail in tails:
            if not tail:
                matched = list(map(pattern.findall, repeat(block), reportsLow, bodyEnd))
                counts = list(map(len, matched))
                if (sum(counts) * lines == markers if unitMarkers is None
                        else list(map(operator.mul, counts, repeat(lines))) == unitMarkers):
                    found = leading, tail
                    break
                continue
            if head is None and unitMarkers is None:
                # Markers before a solution's first report take no row: they
                # change nothing (the first report's forces).
                firsts = list(map(max, firsts, low))
                head = sum(map(block.count, repeat(_RESIDUAL_MARKER), low, firsts)) \
                    + sum(map(block.count, repeat(_FORCE_MARKER), low, firsts))
            lasts = list(map(block.rfind, repeat(_U_MARKER), low, bodyEnd))
            if min(lasts) < 0:
                continue
            if leading != 0:
                lasts = list(map(block.rfind, repeat(b"\n"), low, lasts))
            matched = list(map(pattern.findall, repeat(block), reportsLow, lasts))
            last = list(map(_reportFeedPattern(kinds[:rest], gaps[:rest], leading).findall,
                            repeat(block), lasts, bodyEnd))
            counts = list(map(len, matched))
            if unitMarkers is None:
                whole = sum(counts) * lines + len(low) * (1 + rest) + head == markers
            else:
                whole = list(map(operator.add, map(operator.mul, counts, repeat(lines)),
                                 repeat(1 + rest))) == unitMarkers
            if whole and list(map(len, last)) == [1] * len(low):
                matched = list(map(operator.add, matched, last))
                counts = list(map(operator.add, counts, repeat(1)))
                found = leading, tail
                break
        if found:
            break
    else:
        raise _Fallback
    _lastLeading[0], _lastTail[0] = found
    try:
        values = array.array("d", map(float, itertools.chain.from_iterable(
            itertools.chain.from_iterable(matched))))
    except ValueError:
        raise _Fallback
    return values, counts, columns, columns[:3 + rest] if tail else None


def _wholeAdjoints(block, low, bodyEnd, high, runLow, runHigh, objectives):
    """The iterations of whole adjoint solutions: (iterations and residuals in
    pairs, iteration counts, the lengths of each solution's series). The
    markers counted are those of the run, or where solutions are long each
    adjoint solution's (flow solutions take no iteration line)."""
    repeat = itertools.repeat
    if not low:
        return None
    unitMarkers = None
    if runHigh - runLow > _LONG_SOLUTION * len(low):
        unitMarkers = list(map(block.count, repeat(_ITERATION_MARKER), low, high))
        markers = sum(unitMarkers)
    else:
        markers = block.count(_ITERATION_MARKER, runLow, runHigh)
    for leading, pattern in enumerate(_ADJOINT_FEED_LINES):
        if leading and _DIGIT_BEFORE_ITERATION.search(block[::-1]) is not None:
            raise _Fallback
        matched = list(map(pattern.findall, repeat(block), low, bodyEnd))
        counts = list(map(len, matched))
        if sum(counts) == markers if unitMarkers is None else counts == unitMarkers:
            break
    else:
        raise _Fallback
    if not all(counts):
        raise _Fallback
    flat = list(itertools.chain.from_iterable(itertools.chain.from_iterable(matched)))
    zeros = flat[0::3]
    del flat[0::3]
    try:
        pairs = array.array("d", map(float, flat))
    except ValueError:
        raise _Fallback
    # Each solution begins with "Main iteration 0"; its series are the runs
    # from one to the next, no more than there are objectives.
    starts = list(itertools.compress(range(len(zeros)), zeros))
    places = dict(zip(starts, range(len(starts))))
    begins = list(itertools.accumulate(counts, initial=0))
    try:
        firsts = list(map(places.__getitem__, begins[:-1]))
    except KeyError:
        raise _Fallback
    firsts.append(len(starts))
    starts.append(len(zeros))
    if max(map(operator.sub, firsts[1:], firsts[:-1])) > objectives:
        raise _Fallback
    series = list(map(operator.sub, starts[1:], starts[:-1]))
    lengths = list(map(tuple, map(series.__getitem__, map(slice, firsts[:-1], firsts[1:]))))
    return pairs, counts, lengths


@contextlib.contextmanager
def _withoutCycleCollection():
    """A pass makes a list for every report and iteration, and none of them
    refers back: python's collection of reference cycles, which a pass
    would set off hundreds of times, each time over every list made so far,
    waits until it ends."""
    collecting = gc.isenabled()
    gc.disable()
    try:
        yield
    finally:
        if collecting:
            # The youngest generation now holds every list the pass made:
            # enabled as it is, the collector would walk them all at the next
            # allocation. Moved to the oldest generation, they are looked at
            # with it, as seldom as long-lived objects are.
            gc.freeze()
            gc.unfreeze()
            gc.enable()


class LogReader:
    """Reads a log as a full pass would, without re-reading what it has read.

    The state after the last complete line is kept with its byte offset. When
    the file has only grown, the next pass goes on from there; the unfinished
    last line is read on a copy, so it is read again in full next time. A file
    that shrank, was replaced, was written anew at the same size, changed its
    first or last read bytes, or other settings (print interval, objective
    count, whether to follow runs) make the next pass start
    from the top. With a budget, a pass reads about that many bytes and tells
    in `caughtUp` whether it reached the end of the file."""

    KEEP = 1024

    def __init__(self):
        # Where reading starts: a monitor of the run just launched reads
        # nothing of the runs before it.
        self.origin = 0
        self.reset()

    def reset(self):
        self.state = LogPass(self.origin)
        self.anchors = {}
        self.identity = None
        self.settings = None
        self.stamp = (None, None)
        self.head = b""
        self.tail = b""
        self.caughtUp = True

    def read(self, path, interval, objectives, follow=False, budget=None):
        """Returns the LogPass that a full pass over the file gives now."""
        try:
            stream = open(path, "rb")
        except (OSError, ValueError):
            self.reset()
            return self.state.copy()
        with stream:
            try:
                info = os.fstat(stream.fileno())
                if info.st_size < self.origin:
                    # Shorter than it was before the run: a new log, read whole.
                    self.origin = 0
                    self.reset()
                identity = (path, info.st_dev, info.st_ino)
                settings = (interval, objectives, follow)
                stamp = (info.st_size, info.st_mtime_ns)
                rewritten = stamp[0] == self.stamp[0] and stamp != self.stamp
                if (identity != self.identity or settings != self.settings or rewritten
                        or info.st_size < self.state.byteOffset or not self._unchanged(stream)):
                    self.reset()
                    self.identity = identity
                    self.settings = settings
                self.stamp = stamp
                with _withoutCycleCollection():
                    return self._continue(stream, interval, objectives, follow, budget)
            except OSError:
                self.reset()
                return self.state.copy()

    def _unchanged(self, stream):
        stream.seek(self.origin)
        if stream.read(len(self.head)) != self.head:
            return False
        stream.seek(self.state.byteOffset - len(self.tail))
        return stream.read(len(self.tail)) == self.tail

    def following(self):
        """Whether the last pass followed a run (a live monitor's pass)."""
        return bool(self.settings and self.settings[2])

    def _continue(self, stream, interval, objectives, follow, budget):
        state = self.state
        stream.seek(state.byteOffset)
        partial = b""
        self.caughtUp = True
        for block in _readLines(stream, budget):
            if block and _lineEnd(block) == len(block):
                state.readBlock(block, interval, objectives, follow, self.anchors,
                                _blockKey(stream, state.byteOffset, block))
                state.byteOffset += len(block)
                # Only the bytes kept are copied, not the whole block.
                if len(self.head) < self.KEEP:
                    self.head += block[:self.KEEP - len(self.head)]
                self.tail = (self.tail + block[-self.KEEP:])[-self.KEEP:]
            elif block:
                partial = block
            elif budget is not None:
                self.caughtUp = state.byteOffset >= os.fstat(stream.fileno()).st_size
            block = None
        result = state.copy()
        if partial:
            result.readBlock(partial, interval, objectives, follow, self.anchors)
        return result


_logReader = LogReader()


def resetLogReader():
    """Makes the next log pass read the log from its start."""
    _logReader.reset()


def startLogAt(offset):
    """Makes the log passes read the log from byte `offset` on (0: whole)."""
    _logReader.origin = max(0, offset)
    _logReader.reset()


def lastRunEnd():
    """How the last run read so far ended: "solution", "failure" or None
    (not ended). Of the whole log when the pass does not follow runs."""
    state = _logReader.state
    if state.endSeen:
        return "solution"
    if state.failed:
        return "failure"
    return None


def getLog(budget=None):
    """The log pass: the flow and adjoint solutions of the log.

    A live monitor reads the last run of the log. With a budget the pass
    reads about that many new bytes and returns whether it has reached the
    end of the log; the program state then shows the log up to where it got."""
    global flowVectors, aFlowVectors, adjointVectors, tempFlowVectors, tempAdjointVectors
    global iterationRelation, flowResShown, flowIt, adjIt, currentFlowVec, alpha
    global alphaFound, optimizationFound, solveAlphaFound, solvingFlow, optimizationRunning
    global runFailed, earlierRunEnded, numObj, printInterval, logAlpha

    live = optimizationRunning == 1
    result = _logReader.read(optLog, printInterval, numObj, following, budget)
    caughtUp = _logReader.caughtUp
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
    logAlpha = 1 if result.alpha == 1 else 0
    alphaFound = alphaFound or result.alphaFound
    optimizationFound = optimizationFound or result.optimizationFound
    solveAlphaFound = solveAlphaFound or result.solveAlphaFound
    if live:
        runFailed = result.failed and not result.endSeen
        earlierRunEnded = (startStale and result.endOffset is not None
                           and result.endOffset < startSize)
    if following and infoStart is not None and result.runStart != infoStart:
        # A later run: its own options give the objective count and interval.
        numObj = 0
        printInterval = 10
    if caughtUp and optimizationRunning != "t" and (result.endSeen or result.failed):
        if not (live and earlierRunEnded):
            optimizationRunning = 0

    currentFlowVec = aFlowVectors if alpha == 1 else flowVectors
    iterationRelation = result.relation[:-1]
    solvingFlow = not alphaFound and not optimizationFound
    return caughtUp


def runStartOffset():
    """Start of the run that a live monitor follows; 0 for a whole log."""
    return _logReader.state.runStart if following else 0


def logEnd(lines=30, start=None):
    """The last lines of the log (of the followed run) as text."""
    if start is None:
        start = runStartOffset()
    try:
        with open(optLog, "rb") as stream:
            size = os.fstat(stream.fileno()).st_size
            begin = max(start, size - 64 * 1024)
            stream.seek(begin)
            data = stream.read(size - begin)
    except (OSError, ValueError):
        return ""
    text = data.decode("utf-8", "replace").replace("\r", "\n").replace("\x00", "")
    return "\n".join(text.rstrip("\n").split("\n")[-lines:])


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


def readLogInfo(path, start=0):
    """The information pass over a log (from byte `start`); None without a log."""
    try:
        stream = open(path, "rb")
    except (OSError, ValueError):
        return None
    info = LogInfo()
    with stream:
        try:
            stream.seek(start)
            _readInfo(_readLines(stream), info, stream, start)
        except (OSError, ValueError, MemoryError):
            pass
    return info


_INFO_MARKERS = (b"Selecting RAS turbulence model", b"Global Cells:", b"solverName", b"primalBC",
                 b"normalizeStates", b"objFunc", b"Evaluating Objective Functions",
                 b"printInterval", b"Objective Function: calcObjFuncValues") \
    + FAILURE_MARKERS + (BANNER,)
# The markers that a long block is searched for all at once: those of both
# passes that few lines hold, and the headers and runtime lines of solutions
# (a report or an iteration is looked for as before), each of 7 bytes at least.
_PREFILTERED = dict.fromkeys(
    [marker for marker in _OTHER_STOPS + _INFO_MARKERS
     if marker not in (b"Evaluating Objective Functions", b"objFunc")]
    + [_HEAD_MARKER, _RUNTIME_MARKER])
_SOLUTION_MARKERS = (_HEAD_MARKER, _RUNTIME_MARKER)
assert min(map(len, _PREFILTERED)) >= 7
# Inside a block of the options print-out, lines with these markers count too.
_BLOCK_MARKERS = ((), (b"U0", b"T0", b"nuTilda0", b"value"), (b"p_rgh",), (b"part1", b"designVar"))
_BC_KEYS = re.compile(rb"U0|T0|nuTilda0")
_FIRST_IN_PARENTHESES = re.compile(rb"\(\s*(" + NUMBER.pattern.replace(b" ", b"") + rb")")


def _sameLineValue(rest):
    """The value in `value (100 0 0);` or `value 3 ( 100 0 0 );` or `value 300;`."""
    found = rest.find(b"value")
    if found < 0:
        return None
    rest = rest[found + 5:]
    inside = _FIRST_IN_PARENTHESES.search(rest)
    if inside is not None:
        return float(inside.group(1))
    numbers = lineNumbers(rest, 1)
    return numbers[0] if numbers else None


def _readInfo(blocks, info, stream=None, start=0):
    """Treats each line of the log, given as blocks of whole lines, by the
    first information rule that matches.

    Most lines of a long log match no rule: between the blocks and searches
    that need every line, the pass jumps from one marker line to the next."""
    NONE, BC, NORM, OBJ = 0, 1, 2, 3
    block = NONE
    speed = temperature = viscosity = pressureScale = 0.0
    entry = None
    parts = 0
    turbulenceFound = evaluationFound = intervalFound = False
    seekAngle = seekTarget = False
    failed = False
    done = set()
    anchors = {}

    offset = start
    for data in blocks:
        position = 0
        size = len(data)
        markers = _NextMarker(data, anchors, None if stream is None or size < WHOLE_BLOCK
                              else _blockKey(stream, offset, data))
        offset += size
        for marker in _SHARED_MARKERS if markers.key else ():
            markers.all(marker)
        while position < size:
            # Markers of rules that hold for their first occurrence only are
            # looked for no more once found. The markers of a block or a search
            # are looked for only up to the next line that may end it.
            marker = markers.find(tuple(m for m in _INFO_MARKERS if m not in done), position)
            limit = size if marker is None else marker
            for extra in _BLOCK_MARKERS[block] + (b"alpha",) * seekAngle + (b"CL",) * seekTarget:
                found = data.find(extra, position, limit)
                if found >= 0:
                    limit = found
            if limit < size:
                marker = limit
            if marker is None:
                break
            begin = _lineStart(data, position, marker)
            found = _LINE_BREAK.search(data, begin)
            end = found.start() if found else size
            line = data[begin:end]
            position = end + 1

            # A failure report is no print-out of the options, though a
            # traceback may name one ("KeyError: 'solverName'"): its lines
            # count for nothing until the next run's banner.
            if BANNER in line:
                failed = False
            elif failed or isFailure(line):
                failed = True
                continue
            if not turbulenceFound and b"Selecting RAS turbulence model" in line:
                word = lineWord(line, 4)
                if word is not None:
                    info.turbulence = word
                    turbulenceFound = True
                    done.add(b"Selecting RAS turbulence model")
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
                done.add(b"Evaluating Objective Functions")
            elif not intervalFound and b"printInterval" in line:
                numbers = lineNumbers(line, 1)
                if numbers and wholeNumber(numbers[0], LARGEST_INTERVAL) is not None:
                    info.printInterval = wholeNumber(numbers[0])
                    intervalFound = True
                    done.add(b"printInterval")
            elif b"Objective Function: calcObjFuncValues" in line:
                seekTarget = True
            elif block == BC and (_BC_KEYS.search(line)
                                  or (entry is not None and b"value" in line)):
                key = _BC_KEYS.search(line)
                if key is not None:
                    # The key as the rule tests them: U0, then T0, then nuTilda0.
                    name = next(k for k in ("U0", "T0", "nuTilda0") if k.encode() in line)
                    value = _sameLineValue(line[line.find(name.encode()) + len(name):])
                    entry = name
                else:
                    numbers = lineNumbers(line, 2)
                    value = numbers[1] if len(numbers) == 2 else None
                if value is not None and entry is not None:
                    if entry == "U0":
                        speed = value
                    elif entry == "T0":
                        temperature = value
                    else:
                        viscosity = value / 10
                    entry = None
            elif block == NORM and b"p_rgh" in line:
                numbers = lineNumbers(line, 1)
                if numbers:
                    pressureScale = numbers[0]
            elif block == OBJ and (b"part1" in line or b"designVar" in line):
                if b"part1" in line:
                    parts += 1
                    done.add(b"objFunc")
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
        # The block goes before the next is read, so that its memory serves again.
        data = markers = None


def machNumber(speed, temperature):
    """Mach number of the free stream; None without a positive temperature."""
    soundSquared = temperature * 1.4 * 287.0
    if not (soundSquared > 0 and math.isfinite(soundSquared)):
        return None
    mach = speed / math.sqrt(soundSquared)
    return mach if math.isfinite(mach) else None


def reynoldsNumber(speed, pressureScale, viscosity):
    """Integer part of speed x scale / viscosity; None without a viscosity."""
    if viscosity == 0:
        return None
    try:
        return wholeNumber(speed * pressureScale / viscosity)
    except (OverflowError, ZeroDivisionError):
        return None


def shownNumber(value, digits=None):
    """A number as the titles show it; "n/a" when the log did not supply it."""
    if value is None or (isinstance(value, float) and not math.isfinite(value)):
        return "n/a"
    return str(round(value, digits) if digits is not None else value)


def findLogInfo():
    """The information pass: objective count, print interval and titles.

    A live monitor reads the run it follows. Returns whether there is a log."""
    global numObj, printInterval, searchAlphaTitle, searchOptTitle, searchSimTitle, infoStart

    infoStart = runStartOffset()
    info = readLogInfo(optLog, infoStart)
    if info is None:
        return False
    if info.numObj is not None:
        numObj = info.numObj
    if info.printInterval is not None:
        printInterval = info.printInterval

    mach = shownNumber(info.mach, 2)
    reynolds = shownNumber(info.reynolds)
    # All three are rebuilt: which one is shown depends on what the log pass finds.
    searchOptTitle = ("Optimization\nMach Number: " + mach
                      + ", Reynolds Number: " + reynolds
                      + ", Target CL: " + shownNumber(info.targetCL)
                      + "\nMesh Cells: " + str(info.cells)
                      + ", Solver: " + info.solver
                      + ", Turbulence Model: " + info.turbulence)
    searchAlphaTitle = ("CL Solution\nAlpha0: " + shownNumber(info.angle)
                        + ", Target CL: " + shownNumber(info.targetCL))
    searchSimTitle = ("Solving Flow\nAlpha: " + shownNumber(info.angle)
                      + ", Mach Number: " + mach
                      + ", Reynolds Number: " + reynolds
                      + "\nMesh Cells: " + str(info.cells)
                      + ", Solver: " + info.solver
                      + ", Turbulence Model: " + info.turbulence)
    return True


# ---------------------------------------------------------------------------
# Start-up
# ---------------------------------------------------------------------------

def readArguments(argv):
    """Takes the log path, the launch flag, the titles and the options from the
    command line. Options are words starting with "--" after the flag; they are
    taken out before the titles are counted. An option whose value does not
    read is ignored."""
    global optLog, optimizationRunning, alphaTitle, optTitle, simTitle
    global searchAlphaTitle, searchOptTitle, searchSimTitle, fromOffset, jobPid, besideFrame

    args = argv[1:]
    fromOffset = jobPid = besideFrame = None
    options = [word for word in args[2:] if word.startswith("--")]
    args = args[:2] + [word for word in args[2:] if not word.startswith("--")]
    for option in options:
        name, _, value = option.partition("=")
        try:
            if name == "--from":
                fromOffset = int(value) if int(value) >= 0 else None
            elif name == "--job":
                jobPid = int(value) if int(value) > 1 else None
            elif name == "--beside":
                frame = [int(part) for part in value.split(",")]
                if len(frame) == 4 and frame[2] > 0 and frame[3] > 0:
                    besideFrame = tuple(frame)
        except ValueError:
            pass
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


def runNotBegun():
    """A live run that has printed neither its options nor a solution yet."""
    return optimizationRunning == 1 and numObj == 0 and flowIt == -1 and adjIt is None


def waitingForRun():
    """Live, and the run just launched has not shown itself in the log yet."""
    return runNotBegun() or (optimizationRunning == 1 and earlierRunEnded)


def settleObjectiveCount():
    """Takes the objective count from the log; a log that does not give it (a
    browsed one, or a run that got past its options without printing them)
    counts two objectives (CD and CL). A new count or print interval makes the
    log pass read again. Returns whether the count is known."""
    global numObj
    settings = (printInterval, numObj)
    if numObj == 0:
        findLogInfo()
    if numObj == 0 and not runNotBegun():
        numObj = 2
    if settings != (printInterval, numObj):
        getLog()
    return numObj != 0


def jobRunning(pid):
    """Whether the run job (a process group led by `pid`) still has a live
    process; a zombie (ended, not yet collected by the client) does not count."""
    try:
        os.killpg(pid, 0)
    except ProcessLookupError:
        # No such group: the process itself, if it leads none.
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return False
        except (PermissionError, OSError, OverflowError):
            pass
    except (PermissionError, OSError, OverflowError):
        return True
    try:
        with open("/proc/%d/stat" % pid) as stream:
            if stream.read().rsplit(")", 1)[1].split()[0] not in "ZX":
                return True
    except (OSError, IndexError):
        pass
    # The leader is gone or a zombie: any other live member of its group.
    try:
        names = os.listdir("/proc")
    except OSError:
        return True
    for name in names:
        if not name.isdigit() or int(name) == pid:
            continue
        try:
            with open("/proc/%s/stat" % name) as stream:
                fields = stream.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if len(fields) > 2 and fields[2] == str(pid) and fields[0] not in "ZX":
            return True
    return False


def logQuietFor():
    """Seconds since the log was last written; None without a log."""
    try:
        return max(0.0, time.time() - os.stat(optLog).st_mtime)
    except (OSError, ValueError):
        return None


def runStopped():
    """Live, the run job given on the command line is no longer running, the
    log has not grown for STALE_SECONDS and its last run has no end line: the
    run ended without a solution (stopped, killed, crashed)."""
    if optimizationRunning != 1 or jobPid is None:
        return False
    quiet = logQuietFor()
    if quiet is not None and quiet < STALE_SECONDS:
        return False
    return not jobRunning(jobPid)


def startUp(argv, budget=None):
    """Arguments, information pass and log pass; never waits for the run.

    A monitor reads the log's last run. With the flag 0 it browses that run
    when it has ended (with a solution: the whole log, as always; without:
    the run and its failure), and follows it live when it has not. With
    --from only a run that starts at or after that byte is read.
    Returns whether the log pass got to the end of the log."""
    global following, startSize, startStale, optimizationRunning, runFailed
    readArguments(argv)
    following = optimizationRunning in (0, 1)
    try:
        info = os.stat(optLog)
        startSize = info.st_size
        startStale = time.time() - info.st_mtime > STALE_SECONDS and fromOffset is None
    except (OSError, ValueError):
        startSize = 0
        startStale = False
    startLogAt(fromOffset if optimizationRunning == 1 and fromOffset is not None else 0)
    resetLogReader()
    findLogInfo()
    caughtUp = getLog(budget)
    if optimizationRunning == 0 and caughtUp:
        ended = lastRunEnd()
        if ended is None and startSize > 0:
            # A run that has not ended, started by an earlier client or on
            # another host: followed live.
            optimizationRunning = 1
        elif ended == "failure":
            runFailed = True
        else:
            start = runStartOffset()
            following = False
            if start != 0:
                resetLogReader()
                findLogInfo()
                getLog()
    if caughtUp:
        settleObjectiveCount()
    return caughtUp


# ---------------------------------------------------------------------------
# The window
# ---------------------------------------------------------------------------

try:
    import tkinter as tk
    from tkinter import filedialog
    from tkinter import font as tkfont
    from tkinter import ttk
    import numpy as np
    import matplotlib
    matplotlib.use("TkAgg")
    import matplotlib.pyplot as plt
    from matplotlib.backends.backend_agg import RendererAgg
    from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg, NavigationToolbar2Tk
    from matplotlib.figure import Figure
    from matplotlib.font_manager import FontProperties
    from matplotlib.ticker import Formatter, Locator, MaxNLocator, NullLocator
    from matplotlib.transforms import IdentityTransform, blended_transform_factory, offset_copy
except ImportError:
    # Text mode and the log passes need none of them.
    tk = None

# The objective whose target the CL search finds and the optimization keeps.
CL_OBJECTIVE = 1
# The target lift in a title, as the panel and the rebuilt titles write it.
TARGET_IN_TITLE = re.compile(r"[Tt]arget CL: *([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)")

# Lines of a failed run's log shown before its first failure line.
FAILURE_CONTEXT = 5

VIEW_CL = "CL Solution"
VIEW_OPT = "Optimization"
VIEW_FLOW = "Flow Solution"

# Values beyond these cannot be drawn (the axes' ranges and ticks overflow):
# they are left out of the plots.
LARGEST_DRAWN = 1e100
SMALLEST_LOG = 1e-100
# Figure titles: point sizes, and what an overlong title is cut to.
TITLE_SIZES = (8, 16)
TITLE_LINES = 4
ELLIPSIS = "\u2026"

# The smallest window that shows the four plots and the side panel readably;
# the share of the screen's height a window may take (title bar, task bar).
MIN_WINDOW = (960, 640)
# Narrower than this, a window beside the client's Properties panel goes over it.
NARROWEST = 640
# Narrower than MIN_WINDOW, the plots are stacked in one column above the
# controls, scrolling where the window is lower than they need: readable
# down to this width and height. A free strip beside the client at least
# this wide takes the window.
NARROW_WINDOW = (440, MIN_WINDOW[1])
SCREEN_SHARE = 0.92
# In one column each plot keeps the height its labels need, in pixels: each
# residual plot; each axes of an objective stack (which holds its title and
# x axis too), and at least two axes' height for a stack; the figure's
# title. Where the window is lower than they need, the plots scroll: two
# stacked objectives fit the strip beside the client as it opens.
NARROW_RESIDUAL_HEIGHT = 155
NARROW_AXES_HEIGHT = 98
NARROW_TITLE_HEIGHT = 70
# Of a narrow window's plot area, what a message with the end of a log
# leaves the plots in view at least.
NARROW_VIEW = 240
# Pixels the plots scroll by for each step of the mouse wheel.
SCROLL_STEP = 60
# How much of the plot area a message may take before it scrolls; how much
# the end of a log in it may take, at least how many of its lines.
MESSAGE_SHARE = 0.6
TAIL_SHARE = 0.4
NARROW_TAIL_SHARE = 0.5
MIN_TAIL = 8
# The height the four plots of two objectives need to stay readable: a
# message with the end of a log leaves them this much, showing fewer of the log's lines (at
# least FEWEST_TAIL) in a small window.
FIGURE_ROOM = 420
FEWEST_TAIL = 3
# What each objective stacked beyond two adds to that height.
STACK_ROOM = 80
# A window looks for a raise request (SIGUSR1) this often.
RAISE_CHECK_MS = 200
# How long a draw waits for the canvas to get the size it was given.
SIZE_WAIT_MS = 500

root = None
window = None
raiseRequested = False
# Until when a raised window is looked at again.
raiseUntil = 0.0
RAISE_WATCH_SECONDS = 3.0


def windowGeometry(screen, beside=None):
    """(width, height, x, y) of the window on a screen (width, height).

    Beside the client's frame (x, y, width, height) it opens to its right
    where the screen has room, else to its left, else over the right part of
    the screen at the smallest readable width, so that it covers as little
    of the client as it can and never the left part of the client (its
    Properties panel). Not told where the client is, it takes most of the
    screen, at its right. A strip beside the client too narrow for the plots
    side by side takes the window: its plots are stacked in one column,
    scrolling where they need more height than the window has, whatever the
    run shows (more objectives, the end of a failed run's log)."""
    screenWidth, screenHeight = screen
    minWidth, minHeight = min(MIN_WINDOW[0], screenWidth), min(MIN_WINDOW[1], screenHeight)
    height = max(minHeight, int(screenHeight * SCREEN_SHARE))
    if beside is None:
        width = max(minWidth, int(screenWidth * 0.9))
        return width, height, screenWidth - width, 0
    x, y, w, h = beside
    right = screenWidth - (x + w)
    narrowest = min(NARROW_WINDOW[0], screenWidth)
    if right >= minWidth:
        left, width = x + w, right
    elif x >= minWidth:
        left, width = 0, x
    elif max(right, x) >= narrowest:
        # A strip too narrow for the plots side by side, wide enough for
        # them stacked: the wider one of both sides.
        left, width = (x + w, right) if right >= x else (0, x)
    else:
        # No readable window fits beside the client: one of the smallest
        # readable width at the screen's right edge covers the least of it.
        # Never over the left two fifths of the client: narrower than it
        # should be, rather than over the Properties panel, down to a floor.
        left = max(screenWidth - minWidth, x + int(0.4 * w))
        left = min(max(left, 0), screenWidth - min(NARROWEST, screenWidth))
        width = screenWidth - left
    top = min(max(y, 0), screenHeight - minHeight)
    height = max(minHeight, min(height, screenHeight - top))
    return width, height, left, top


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
        # A run that showed nothing of its kind yet, started with the titles
        # of an optimization: the first, as its CL search begins it.
        return simTitle or alphaTitle or optTitle
    return optTitle


class Choices:
    """The solutions a box offers: the completed ones, and after them, when
    there is one, the solution a run was reading when it ended."""

    def __init__(self, completed, unfinished=None):
        self.completed = completed
        self.unfinished = unfinished

    def __len__(self):
        return len(self.completed) + (self.unfinished is not None)

    def __getitem__(self, index):
        if isinstance(index, slice):
            # The history: completed solutions only.
            return self.completed[index]
        if self.unfinished is not None and index == len(self.completed):
            return self.unfinished
        return self.completed[index]


def runEndedUnsolved():
    """Whether the run shown has ended without a solution: failed, or its job
    gone without a word."""
    return optimizationRunning != 1 and (runFailed or bool(window and window.stopped))


def isUnfinished(solution, completed):
    """A solution being read that has a row and is none of the completed
    ones it could be the copy of (of its own view or, after a CL search
    ended, of the search)."""
    if len(solution) < 2:
        return False
    return not any(len(solutions) and solutions[-1] == solution for solutions in completed)


def flowChoices():
    """The flow solutions of the view. A run that ended without a solution
    shows the one it was reading as its last, as it showed it while it ran:
    there the residuals tell why it ended."""
    # Until a CL search has completed, its solutions are the flow history.
    solutions = aFlowVectors if alpha == 1 and solveAlphaFound else flowVectors
    if runEndedUnsolved() and alpha == logAlpha \
            and isUnfinished(tempFlowVectors, (flowVectors, aFlowVectors)):
        return Choices(solutions, tempFlowVectors)
    return Choices(solutions)


def adjointChoices():
    """The adjoint solutions, with the one a run was reading when it ended
    without a solution."""
    if runEndedUnsolved() and alpha != 1 and isUnfinished(tempAdjointVectors, (adjointVectors,)):
        return Choices(adjointVectors, tempAdjointVectors)
    return Choices(adjointVectors)


def resolveIndex(index, count):
    """A list index as a position (-1 = the latest); None when there is none."""
    if index is None or count == 0:
        return None
    if index < 0:
        index += count
    return index if 0 <= index < count else None


def objectiveValue(solution, objective):
    """Value of an objective in a flow solution: its last filled row."""
    if len(solution) < 2:
        return float("nan")
    return solution[-2][FIRST_OBJ_COLUMN + objective]


def firstZero(column, start=0):
    """Index of the first zero of a column from `start` on, None when none."""
    zeros = np.flatnonzero(column[start:] == 0)
    return int(zeros[0]) + start if zeros.size else None


def untilZero(values):
    zero = firstZero(values)
    return len(values) if zero is None else zero


def untilZeroOrLast(values):
    zero = firstZero(values)
    return len(values) - 1 if zero is None else zero


def untilLaterZeroOrLast(values):
    zero = firstZero(values, 1)
    return len(values) - 1 if zero is None else zero


def hasInnerZero(values):
    """A zero from the second to the next-to-last row: the column was not reported."""
    return bool(np.any(values[1:-1] == 0))


def drawable(x, y, logarithmic=False):
    """The points of a line that can be drawn."""
    x = np.asarray(x, dtype=float)
    y = np.asarray(y, dtype=float)
    keep = np.isfinite(x) & np.isfinite(y) & (np.abs(x) <= LARGEST_DRAWN) \
        & (np.abs(y) <= LARGEST_DRAWN)
    if logarithmic:
        keep &= y >= SMALLEST_LOG
    return x[keep], y[keep]


def limits(values, low, high):
    """(low x min, high x max) of drawn values, None when there are none."""
    if not len(values):
        return None
    return low * float(np.min(values)), high * float(np.max(values))


def iterationRange(iterations):
    """x limits from -0.05 to 1.05 of the largest iteration that can be drawn."""
    drawn = drawable(iterations, iterations)[1]
    if not drawn.size:
        return None
    top = float(drawn.max())
    return -0.05 * top, 1.05 * top


def objectiveLimits(values, margin):
    """Limits around objective values: the margin widens in both signs."""
    if not len(values):
        return None
    low, high = float(np.min(values)), float(np.max(values))
    low = low * (1 - margin) if low > 0 else low * (1 + margin)
    high = high * (1 + margin) if high > 0 else high * (1 - margin)
    if not low < high:
        # Zero throughout: a range around it, not the limits of what was shown before.
        return low - margin, high + margin
    return low, high


def setRange(setter, bounds):
    """Sets axis limits when they make a range (matplotlib refuses inf and nan)."""
    if bounds is None:
        return
    low, high = bounds
    if math.isfinite(low) and math.isfinite(high) and low < high:
        setter(low, high)


def fitTitle(text, width, height, measure):
    """A figure title that fits a canvas of width x height pixels.

    Its point size comes from the height, within TITLE_SIZES; lines wider
    than the canvas are wrapped at blanks, words wider than a line are cut,
    and at most TITLE_LINES lines are kept (a smaller size is tried first).
    measure(text, size) is the pixel width of a text. Returns (text, size)."""
    room = width * 0.96
    size = max(TITLE_SIZES[0], min(TITLE_SIZES[1], int(height / 52)))
    text = text.replace("\r", "\n").replace("\t", " ")
    paragraphs = text.split("\n")
    if len(paragraphs) <= TITLE_LINES:
        # A few points smaller rather than a line broken in two.
        for smaller in range(size, max(TITLE_SIZES[0], int(size * 0.75)) - 1, -1):
            if all(measure(paragraph, smaller) <= room for paragraph in paragraphs):
                return text, smaller
    while True:
        lines = []
        for paragraph in text.split("\n"):
            current = ""
            for word in paragraph.split(" "):
                if len(lines) > TITLE_LINES:
                    break
                if measure(word, size) > room:
                    # As many characters as fit, judged from the word's mean width.
                    keep = max(1, int(len(word) * room / measure(word, size)) - 1)
                    word = word[:keep] + ELLIPSIS
                candidate = current + " " + word if current else word
                if current and measure(candidate, size) > room:
                    lines.append(current)
                    current = word
                else:
                    current = candidate
            lines.append(current)
        if len(lines) <= TITLE_LINES or size == TITLE_SIZES[0]:
            break
        size -= 1
    if len(lines) > TITLE_LINES:
        lines = lines[:TITLE_LINES]
        last = lines[-1]
        while last and measure(last + ELLIPSIS, size) > room:
            last = last[:-1]
        lines[-1] = last + ELLIPSIS
    return "\n".join(lines), size


def residualTicks(low, high, most=5):
    """Ticks of a logarithmic residual axis from low to high: as many as make
    a value readable (at least two where the range allows), at most `most`.
    Within a decade they are 1, 2, 5 (or all nine) times a power of ten;
    below half a decade, evenly spaced numbers; over many decades every
    k-th power of ten."""
    if not (low > 0 and high > 0 and math.isfinite(low) and math.isfinite(high)):
        return []
    if low > high:
        low, high = high, low
    first, last = math.floor(math.log10(low)), math.ceil(math.log10(high))
    if math.log10(high) - math.log10(low) < 0.5:
        step = niceStep((high - low) / 6)
        start = math.ceil(low / step - 1e-9)
        ticks = [round(k * step, 12 - int(math.floor(math.log10(step))))
                 for k in range(start, int(math.floor(high / step + 1e-9)) + 1)]
        # Spread over the range where there is room for fewer.
        return ticks[::int(math.ceil(len(ticks) / most))] if ticks else ticks
    finer = None
    for subs in ((1, 2, 3, 4, 5, 6, 7, 8, 9), (1, 2, 5), (1, 3), (1,)):
        ticks = [m * 10.0 ** e for e in range(first, last + 1) for m in subs
                 if low <= m * 10.0 ** e <= high]
        if len(ticks) <= most:
            if len(ticks) >= 2 or finer is None:
                return ticks
            # One tick at this spacing, too many at the finer one: every
            # k-th of the finer ones.
            return finer[::int(math.ceil(len(finer) / most))]
        finer = ticks
    stride = int(math.ceil((last - first) / most))
    return [10.0 ** e for e in range(first - first % stride, last + 1, stride)
            if low <= 10.0 ** e <= high]


def niceStep(raw):
    """1, 2 or 5 times a power of ten, at least `raw`."""
    power = 10.0 ** math.floor(math.log10(raw))
    for factor in (1, 2, 5, 10):
        if factor * power >= raw * (1 - 1e-9):
            return factor * power
    return 10 * power


SUPERSCRIPTS = str.maketrans("-0123456789", "\u207b\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076"
                             "\u2077\u2078\u2079")


def residualLabel(value, digits=2):
    """A residual tick label: 10^k, or m x 10^k with at most `digits` digits
    of m, in plain text with superscript digits (drawn faster than math text)."""
    if not (value > 0 and math.isfinite(value)):
        return ""
    exponent = math.floor(math.log10(value) + 1e-9)
    mantissa = float("%.*g" % (digits, value / 10.0 ** exponent))
    if mantissa >= 10:
        mantissa /= 10
        exponent += 1
    power = "10" + str(exponent).translate(SUPERSCRIPTS)
    if mantissa == 1:
        return power
    return "%.*g\u00d7%s" % (digits, mantissa, power)


def residualLabels(values):
    """Labels of residual ticks, with as many digits as tell them apart."""
    for digits in range(2, 8):
        labels = [residualLabel(value, digits) for value in values]
        if len(set(labels)) == len(labels):
            return labels
    return labels


if tk is not None:
    class FittingLocator(MaxNLocator):
        """At most `most` ticks, fewer where the axis has room for fewer
        (two label heights apart on a y axis, three label heights on an x
        axis): labels never crowd, and no axis draws more ticks than help."""

        def __init__(self, most, **options):
            super().__init__(nbins=most, min_n_ticks=2, **options)
            self.most = most
            self.roomKey = None

        def __call__(self):
            if self.axis is not None:
                # The room is measured once for each size of the axes.
                box = self.axis.axes.bbox
                key = (box.width, box.height)
                if key != self.roomKey:
                    self.roomKey = key
                    self._nbins = max(1, min(self.most, self.axis.get_tick_space()))
            return super().__call__()

    def stackLocator():
        """Ticks of a stacked objective axes."""
        return FittingLocator(4)

    def countLocator():
        """Ticks of an axis that counts iterations or solutions: whole numbers."""
        return FittingLocator(5, integer=True)

    class ResidualLocator(Locator):
        """Ticks of a residual axis: see residualTicks; fewer where the axes
        is too low for their labels to stand two label heights apart."""

        MOST = 5

        def __init__(self):
            self.most = self.MOST
            self.roomKey = None

        def __call__(self):
            box = self.axis.axes.bbox
            key = (box.width, box.height)
            if key != self.roomKey:
                self.roomKey = key
                self.most = max(2, min(self.MOST, self.axis.get_tick_space()))
            low, high = self.axis.get_view_interval()
            return residualTicks(low, high, self.most)

        def tick_values(self, vmin, vmax):
            return residualTicks(vmin, vmax, self.most)

    class ResidualFormatter(Formatter):
        def __call__(self, x, pos=None):
            return self.format_ticks([x])[0]

        def format_ticks(self, values):
            return residualLabels(values)


class MonitorCanvas(FigureCanvasTkAgg if tk is not None else object):
    """The figure's canvas. A new size is laid out and drawn by the window
    (MonitorWindow.relayout): the draw matplotlib adds after it would draw
    the whole figure once more for nothing."""

    resizing = False

    def resize(self, event):
        self.resizing = True
        try:
            super().resize(event)
        finally:
            self.resizing = False

    def draw_idle(self):
        if not self.resizing:
            super().draw_idle()


class MonitorWindow(tk.Frame if tk is not None else object):
    """The monitor's window: one figure of four plot areas and a side panel.

    It owns its widgets, its figure and the lines drawn in it. Live, a timer
    reads what the log gained and redraws when something changed; browsing
    shows the chosen flow and adjoint solution. Both modes draw each plot
    with the same routine."""

    TICK_MS = 500
    # Bytes a live tick reads at most, so that a long log is caught up with
    # in steps that keep the window responsive.
    READ_BUDGET = 2 << 20

    def __init__(self, master):
        super().__init__(master)
        self.master = master
        master.title("pvPellunor")
        master.protocol("WM_DELETE_WINDOW", quit)
        self.screenWidth = master.winfo_screenwidth()
        self.screenHeight = master.winfo_screenheight()
        self.place()
        self.panelFont = tkfont.Font(family="Helvetica Heavy", size=int(self.screenHeight / 96))
        self.pack(fill="both", expand=True)
        self.live = False
        self.timer = None
        self.titleText = ""
        self.titleFont = FontProperties()
        self.titleKey = None
        self.fitted = None
        self.numbers = None
        self.logStamp = None
        self.layoutKey = None
        self.title = None
        self.messageShown = False
        self.messageString = ""
        self.messageParts = ("", [])
        # A run whose job ended without a word in the log; the timer that
        # looks for the log growing again.
        self.stopped = False
        self.watcher = None
        self.drawing = False
        self.labelsPinned = False
        # For each axes with a legend: the legend as last drawn, as pixels.
        self.legendImages = {}
        self.frames = 0
        self.draws = 0
        self.stackCount = 0
        self.figureSize = None
        # The timer that draws a figure whose canvas did not get its new size.
        self.sizeWaiter = None
        self.held = False

        self.fig = Figure(dpi=96, facecolor="white", layout="constrained")
        # The plot area: the figure, and below it, when there is one, a
        # message; the figure gives the message its room. The figure lies in
        # a view that scrolls it where it is taller than the view (plots in
        # one column keep their height).
        self.plotArea = tk.Frame(self)
        self.figureFrame = tk.Frame(self.plotArea)
        self.figureView = tk.Canvas(self.figureFrame, borderwidth=0, highlightthickness=0,
                                    background="white", yscrollincrement=SCROLL_STEP)
        self.figureScroll = tk.Scrollbar(self.figureFrame, command=self.figureView.yview)
        self.figureView.configure(yscrollcommand=self.figureScroll.set)
        self.figureView.pack(side="left", fill="both", expand=True)
        self.figureFrame.pack(side="top", fill="both", expand=True)
        self.canvas = MonitorCanvas(self.fig, master=self.figureView)
        self.figureItem = self.figureView.create_window(0, 0, anchor="nw",
                                                        window=self.canvas.get_tk_widget())
        self.figureView.bind("<Configure>", lambda event: self.fitFigure())
        for widget in (self.figureView, self.canvas.get_tk_widget()):
            widget.bind("<Button-4>", lambda event: self.scrollFigure(-1), add="+")
            widget.bind("<Button-5>", lambda event: self.scrollFigure(1), add="+")
            widget.bind("<MouseWheel>", lambda event: self.scrollFigure(
                -1 if event.delta > 0 else 1), add="+")
        self.canvas.mpl_connect("resize_event", lambda event: self.relayout())
        self.canvas.mpl_connect("draw_event", self.afterDraw)
        self.toolbar = NavigationToolbar2Tk(self.canvas, self, pack_toolbar=False)
        self.messageFrame = tk.Frame(self.plotArea, borderwidth=1, relief="solid",
                                     background="#fff8e1")
        self.message = tk.Text(self.messageFrame, font="TkFixedFont", wrap="word",
                               background="#fff8e1", borderwidth=0, highlightthickness=0,
                               padx=6, pady=4, height=1, cursor="arrow", state="disabled")
        self.messageScroll = tk.Scrollbar(self.messageFrame, command=self.message.yview)
        self.message.configure(yscrollcommand=self.messageScroll.set)
        self.message.pack(side="left", fill="both", expand=True)
        # A line too long for the window wraps indented: where a line of the
        # log goes on, and where the next begins, shows.
        self.message.tag_configure("text", lmargin2=tkfont.nametofont("TkFixedFont").measure("   "))
        self.message.bind("<Configure>", lambda event: self.fitMessage())
        self.buildPanel()
        self.arrange()
        self.buildPlots(max(numObj, 2) if numObj else 2)

    # -- building ------------------------------------------------------------------

    def place(self):
        """Gives the window its place and size, once: what the run shows
        later never moves it. Narrower than MIN_WINDOW, the plots are stacked
        in one column; a window may be made that narrow and as low as
        MIN_WINDOW, its plots scrolling."""
        geometry = windowGeometry((self.screenWidth, self.screenHeight), besideFrame)
        self.master.geometry("%dx%d+%d+%d" % geometry)
        self.narrow = geometry[0] < MIN_WINDOW[0]
        self.master.minsize(min(NARROW_WINDOW[0], geometry[0]), min(MIN_WINDOW[1], geometry[1]))

    def figureHeight(self):
        """The height the plots need in one column, in pixels."""
        stack = NARROW_AXES_HEIGHT * max(self.stackCount, 2)
        return NARROW_TITLE_HEIGHT + 2 * NARROW_RESIDUAL_HEIGHT + 2 * stack

    def fitFigure(self):
        """Gives the figure the view's width and, in a narrow window lower
        than its plots need, their height, scrolled in the view."""
        view = self.figureView
        width, height = view.winfo_width(), view.winfo_height()
        if width < 2 or height < 2:
            return
        content = max(height, self.figureHeight()) if self.narrow else height
        scrolls = content > height
        if scrolls != bool(self.figureScroll.winfo_ismapped()):
            # The bar takes its width from the view, which is fitted again;
            # the figure gets the width the view will have, at once, and is
            # drawn at it, once.
            if scrolls:
                self.figureScroll.pack(side="right", fill="y", before=view)
                width = max(2, self.figureFrame.winfo_width()
                            - self.figureScroll.winfo_reqwidth())
            else:
                self.figureScroll.pack_forget()
                width = self.figureFrame.winfo_width()
        if (width, content) != self.figureSize:
            self.figureSize = (width, content)
            view.itemconfigure(self.figureItem, width=width, height=content)
            view.configure(scrollregion=(0, 0, width, content))
        if not scrolls:
            view.yview_moveto(0.0)

    def scrollFigure(self, steps):
        """The mouse wheel over the plots: they scroll where they do not fit."""
        if self.figureScroll.winfo_ismapped():
            self.figureView.yview_scroll(steps, "units")

    def arrange(self):
        """Places the plot area, the side panel and the toolbar: the panel
        right of the plots, or in a narrow window below them, its objective
        values beside its boxes."""
        for column in range(4):
            self.columnconfigure(column, weight=1)
        for row in range(20):
            self.rowconfigure(row, weight=0 if self.narrow else 1)
        if self.narrow:
            self.rowconfigure(0, weight=1)
            self.plotArea.grid(column=0, row=0, columnspan=4, rowspan=1, sticky="nsew")
            self.panel.grid(column=0, row=1, columnspan=4, rowspan=1, sticky="nsew")
            # The toolbar below the boxes and the objective values, across
            # the window: beside them, the coordinates it shows of the point
            # under the mouse would push the values out of the window.
            self.toolbar.grid(in_=self.panel, column=0, row=20, columnspan=3, sticky="w")
            # Made before the panel: raised above it to be seen.
            self.toolbar.lift(self.panel)
        else:
            self.plotArea.grid(column=0, row=0, columnspan=3, rowspan=19, sticky="nsew")
            self.panel.grid(column=3, row=0, columnspan=1, rowspan=18, sticky="nsew")
            self.toolbar.grid(in_=self, column=0, row=19, columnspan=1)
        for row in range(12):
            self.panel.rowconfigure(row, weight=0 if self.narrow else 1)
        self.panel.columnconfigure(2, weight=1 if self.narrow else 0)
        # Narrow, as wide as the longest view name, "Optimization", needs.
        width = 10 if self.narrow else 20
        for combo in (self.historyCombo, self.flowCombo, self.adjCombo):
            combo.configure(width=width)
        if self.valueFrame is not None:
            self.placeValues(self.valueFrame, int(self.valueFrame.grid_info()["rowspan"]))

    def placeValues(self, values, rows):
        if self.narrow:
            values.grid(row=1, column=2, columnspan=1, rowspan=max(rows, 5), sticky="nsew")
        else:
            values.grid(row=6, column=0, columnspan=2, rowspan=rows, sticky="nsew")

    def buildPanel(self):
        panel = tk.Frame(self)
        for column in range(2):
            panel.columnconfigure(column, weight=1)
        self.panel = panel

        self.label(panel, "Case History", 1, 0)
        self.historyCombo = ttk.Combobox(panel, font=self.panelFont, state="readonly")
        self.historyCombo.grid(row=1, column=1, sticky="nsew")
        self.historyCombo.bind("<<ComboboxSelected>>", change_historyType)
        self.label(panel, "Flow Solution #", 2, 0)
        self.flowCombo = ttk.Combobox(panel, font=self.panelFont, state="readonly")
        self.flowCombo.grid(row=2, column=1, sticky="nsew")
        self.flowCombo.bind("<<ComboboxSelected>>", change_flowIteration)
        self.label(panel, "Adjoint Solution #", 3, 0)
        self.adjCombo = ttk.Combobox(panel, font=self.panelFont, state="readonly")
        self.adjCombo.grid(row=3, column=1, sticky="nsew")
        self.adjCombo.bind("<<ComboboxSelected>>", change_adjIteration)
        self.label(panel, "Select Different Log", 4, 0)
        self.openButton = tk.Button(panel, text="Open File", font=self.panelFont,
                                    command=open_log)
        self.openButton.grid(row=4, column=1, sticky="nsew")
        self.valueFrame = None
        self.valueLabels = []

    def label(self, parent, text, row, column, **options):
        widget = tk.Label(parent, text=text, font=self.panelFont, **options)
        widget.grid(row=row, column=column, sticky="nsew")
        return widget

    def buildValues(self, count):
        if self.valueFrame is not None:
            self.valueFrame.destroy()
        values = tk.Frame(self.panel, borderwidth=3, relief="ridge")
        self.placeValues(values, count + 3)
        for row in range(count + 3):
            values.rowconfigure(row, weight=1)
        for column in range(2):
            values.columnconfigure(column, weight=1)
        tk.Label(values, text="Current Obj Func Values", font=self.panelFont).grid(
            row=0, column=0, columnspan=2, sticky="nsew")
        self.valueLabels = []
        for i in range(min(count, len(objFuncLabels))):
            self.label(values, objFuncLabels[i] + ":", i + 1, 0)
            self.valueLabels.append(self.label(values, "", i + 1, 1, borderwidth=1,
                                               relief="sunken"))
        self.valueFrame = values

    def buildPlots(self, count):
        """The four plot areas with `count` axes in each stack, and their lines."""
        self.stackCount = count
        self.legends = {}
        self.numbers = None
        self.liveKeys = {}
        self.entriesKey = None
        # The old axes are taken out before the figure is cleared, which
        # would clear each of them first: that costs as much as making them,
        # and they are dropped.
        for ax in self.fig.axes:
            ax.remove()
        self.fig.clear()
        self.fig.set_layout_engine("constrained")
        # Opaque sub-figures: a live frame draws some of them again on their own.
        # Three stacked objectives get more of the height than two.
        stacked = 1 if count < 3 else 1.5
        if self.narrow:
            # One column: residuals, then each objective stack, in the
            # shares of the heights they need (each sub-figure's title and x
            # axis take the same room whatever its height).
            stacked = NARROW_AXES_HEIGHT * max(count, 2) / NARROW_RESIDUAL_HEIGHT
            (self.flowFig, self.adjointFig, self.objFig, self.histFig) = self.fig.subfigures(
                4, 1, facecolor="white", height_ratios=[1, 1, stacked, stacked])
        else:
            upper, lower = self.fig.subfigures(2, 1, wspace=2.0, facecolor="white",
                                               height_ratios=[1, stacked])
            self.flowFig, self.adjointFig = upper.subfigures(1, 2, facecolor="white")
            self.objFig, self.histFig = lower.subfigures(1, 2, facecolor="white")
        self.flowAxes = self.flowFig.subplots()
        self.adjointAxes = self.adjointFig.subplots()
        self.objAxes = list(self.objFig.subplots(count, 1, sharex=True, squeeze=False)[:, 0])
        self.histAxes = list(self.histFig.subplots(count, 1, sharex=True, squeeze=False)[:, 0])
        self.title = None
        self.flowLines = [self.flowAxes.plot([], [], color=colors[i], label=flowResLabels[i])[0]
                          for i in range(len(flowResLabels))]
        self.adjointLines = [self.adjointAxes.plot([], [], color=colors[i],
                                                   label=objFuncLabels[i])[0]
                             for i in range(len(objFuncLabels))]
        # Objectives beyond the count get lines on the lowest axes that stay empty.
        self.objLines = [self.stackAxes(self.objAxes, i if i < count else 0).plot(
            [], [], color=colors[i], label=objFuncLabels[i])[0] for i in range(len(objFuncLabels))]
        self.histLines = [self.stackAxes(self.histAxes, i if i < count else 0).plot(
            [], [], color=colors[i], label=objFuncLabels[i])[0] for i in range(len(objFuncLabels))]
        # The target lift on the CL axes of both stacks; where the CL search
        # ended on its history.
        self.targetLines = []
        if count > CL_OBJECTIVE:
            self.targetLines = [self.stackAxes(axesList, CL_OBJECTIVE).axhline(
                0.0, color="0.35", linestyle="--", linewidth=1.0, label="target CL",
                visible=False) for axesList in (self.objAxes, self.histAxes)]
        self.searchEnd = self.stackAxes(self.histAxes, min(CL_OBJECTIVE, count - 1)).plot(
            [], [], linestyle="None", marker="*", markersize=11, color=colors[CL_OBJECTIVE],
            markeredgecolor="black", label="CL search ended")[0]
        # A note in each axes that has nothing to show.
        self.notes = {ax: ax.text(0.5, 0.5, "", transform=ax.transAxes, ha="center",
                                  va="center", color="0.45") for ax in self.allAxes()}
        # For each axes whether its y and its x axis show nothing.
        self.emptyAxes = {}
        self.setupAxes()
        for ax in self.allAxes():
            self.showEmpty(ax, True)
        self.buildValues(count)
        self.layoutKey = None
        self.labelsPinned = False
        # For each axes the width its y tick labels had when its label was
        # pinned; the widths of tick label texts measured so far.
        self.labelRoom = {}
        self.textWidths = {}
        self.legendImages = {}
        # For each axes the legend found to fit, with the layout it fits.
        self.legendsFitting = {}
        self.fitFigure()

    def allAxes(self):
        return [self.flowAxes, self.adjointAxes] + self.objAxes + self.histAxes

    def allSubfigures(self):
        return [self.flowFig, self.adjointFig, self.objFig, self.histFig]

    def allLines(self):
        return self.flowLines + self.adjointLines + self.objLines + self.histLines

    @staticmethod
    def stackAxes(axesList, objective):
        """Objective i sits on the axes numbered len - 1 - i from the top."""
        return axesList[len(axesList) - 1 - objective]

    def shownObjectives(self):
        """Objectives that have an axes in both stacks."""
        return min(numObj, self.stackCount, len(objFuncLabels))

    def setupAxes(self):
        """Labels, scales, grids and the fixed titles of the four plot areas."""
        self.flowAxes.set_xlabel("Flow Iterations")
        self.flowAxes.set_ylabel("Flow Residuals")
        self.flowAxes.set_yscale("log")
        self.adjointAxes.set_xlabel("Adjoint Iterations")
        self.adjointAxes.set_ylabel("Adjoint Residuals")
        self.adjointAxes.set_yscale("log")
        self.histFig.suptitle("Optimization History")
        count = len(self.objAxes)
        for i in range(count):
            index = count - 1 - i
            name = objFuncLabels[index] if index < len(objFuncLabels) else ""
            for ax in (self.objAxes[i], self.histAxes[i]):
                ax.set_ylabel(name)
                # No title; a fixed place spares matplotlib looking for one.
                ax.set_title("", y=1.0)
        self.objAxes[-1].set_xlabel("Flow Iterations")
        self.histAxes[-1].set_xlabel("Flow Solution #")
        # Every tick is a few artists drawn in every frame: fewer ticks, and
        # no minor ticks on the residual axes, make a frame cheaper. Residual
        # axes label enough ticks to read a value within a decade.
        for ax in (self.flowAxes, self.adjointAxes):
            ax.yaxis.set_minor_locator(NullLocator())
            ax.yaxis.set_major_locator(ResidualLocator())
            ax.yaxis.set_major_formatter(ResidualFormatter())
        for ax in self.allAxes():
            ax.grid(True)
            # No axis has minor ticks: nothing to weed out of them, and the
            # major ticks are not computed a second time for it in each draw.
            ax.xaxis.remove_overlapping_locs = False
            ax.yaxis.remove_overlapping_locs = False
            # Every x axis counts iterations or solutions: whole numbers.
            ax.xaxis.set_major_locator(countLocator())
            if ax not in (self.flowAxes, self.adjointAxes):
                ax.yaxis.set_major_locator(stackLocator())
        self.setNumbers("", "")

    def setNumbers(self, flowNumber, adjointNumber):
        if (flowNumber, adjointNumber) == self.numbers:
            return
        self.numbers = (flowNumber, adjointNumber)
        # A fixed title height spares matplotlib placing it on every draw.
        self.flowAxes.set_title("Flow Solution # " + flowNumber, fontsize="large", y=1.0)
        self.adjointAxes.set_title("Adjoint Solution # " + adjointNumber, fontsize="large", y=1.0)
        self.objFig.suptitle("Flow Solution # " + flowNumber)

    # -- the plots, for both modes -----------------------------------------------

    def showLegend(self, ax, lines, reverse=False, extra=()):
        """A legend of the drawn lines beside the axes, right of them: it
        covers no curve and no other axes. The layout makes room for it."""
        lines = [line for line in lines if len(line.get_xdata())]
        if reverse:
            lines = lines[::-1]
        if lines:
            lines += [line for line in extra if line.get_visible() and len(line.get_xdata())]
        legend = ax.get_legend()
        if lines:
            # A legend costs time to build: only when its lines change.
            key = [(line, line.get_marker()) for line in lines]
            if legend is None or self.legends.get(ax) != key:
                ax.legend(handles=lines, loc="upper left", bbox_to_anchor=(1.02, 1.0),
                          borderaxespad=0.0, handlelength=1.5, fontsize="small")
                self.legends[ax] = key
        elif legend is not None:
            legend.remove()
            self.legends.pop(ax, None)

    def showEmpty(self, ax, empty, note="", xEmpty=None):
        """An axes without data shows a note and no ticks, not the limits of
        what it showed before. The x axis of a stack is shared: it is empty
        only when the whole stack is (`xEmpty`)."""
        self.notes[ax].set_text(note if empty else "")
        state = (empty, empty if xEmpty is None else xEmpty)
        if self.emptyAxes.get(ax, (False, False)) == state:
            return
        before = self.emptyAxes.get(ax, (False, False))
        self.emptyAxes[ax] = state
        if state[0] != before[0]:
            if state[0]:
                ax.yaxis.set_major_locator(NullLocator())
                ax.set_ylim(*((0.1, 10) if ax.get_yscale() == "log" else (0, 1)))
            elif ax in (self.flowAxes, self.adjointAxes):
                ax.yaxis.set_major_locator(ResidualLocator())
            else:
                ax.yaxis.set_major_locator(stackLocator())
        if state[1] != before[1]:
            # The x tick labels keep their room, unseen: the x label stays
            # where it was pinned, below them, and no new layout is needed.
            if state[1]:
                ax.set_xlim(0, 1)
                ax.tick_params(axis="x", labelcolor=(0, 0, 0, 0), length=0)
                ax.xaxis.grid(False)
            else:
                ax.tick_params(axis="x", labelcolor="black", length=3.5)
                ax.xaxis.grid(True)

    def targetLift(self):
        """The target CL of the shown title; None when it names none."""
        found = TARGET_IN_TITLE.search(self.titleText or "")
        if found is None:
            return None
        value = float(found.group(1))
        return value if math.isfinite(value) else None

    def showTarget(self, index, values):
        """The target line on a stack's CL axes (0: per iteration, 1: history);
        the y limits around the values and the target."""
        if not self.targetLines:
            return values
        line = self.targetLines[index]
        target = self.targetLift()
        shown = target is not None and len(values) > 0 and abs(target) <= LARGEST_DRAWN
        line.set_visible(shown)
        if shown:
            line.set_ydata([target, target])
            return np.append(values, target)
        return values

    def drawFlowPlot(self, solution, columns, stop):
        """Flow residuals of one flow solution: the given columns, each up to
        where `stop` cuts it; x from -0.05 to 1.05 of the last iteration."""
        for line in self.flowLines:
            line.set_data([], [])
        drawn = []
        if len(solution) > 1:
            data = np.asarray(solution, dtype=float)
            for i in columns:
                values = data[:, i + 1]
                end = stop(values)
                x, y = drawable(data[:end, 0], values[:end], logarithmic=True)
                self.flowLines[i].set_data(x, y)
                drawn.append(y)
        values = np.concatenate(drawn) if drawn else np.array([])
        self.showEmpty(self.flowAxes, not values.size, "No flow solution")
        if values.size:
            setRange(self.flowAxes.set_xlim, iterationRange(data[:, 0]))
            setRange(self.flowAxes.set_ylim, limits(values, 0.8, 1.2))
        self.showLegend(self.flowAxes, self.flowLines)

    def drawAdjointPlot(self, solution):
        """Adjoint residuals of one adjoint solution, one line per objective."""
        for line in self.adjointLines:
            line.set_data([], [])
        drawn = []
        iterations = []
        if solution is not None and len(solution) > 1:
            data = np.asarray(solution, dtype=float)
            count = min(numObj, data.shape[1] // 2, len(objFuncLabels))
            for k in range(count):
                values = data[:, 2 * k + 1]
                end = untilLaterZeroOrLast(values)
                x, y = drawable(data[:end, 2 * k], values[:end], logarithmic=True)
                self.adjointLines[k].set_data(x, y)
                drawn.append(y)
                iterations.append(x)
        values = np.concatenate(drawn) if drawn else np.array([])
        if alpha == 1:
            note = "No adjoint solutions in the CL search"
        elif solvingFlow and (flowVectors or len(tempFlowVectors) > 1):
            # A run that shows flow solutions and neither a CL search nor an
            # optimization solves the flow only.
            note = "No adjoint solutions when solving the flow only"
        else:
            note = "No adjoint solution"
        self.showEmpty(self.adjointAxes, not values.size, note)
        if values.size:
            # The objectives' series differ in length: the range holds the longest.
            setRange(self.adjointAxes.set_xlim, iterationRange(np.concatenate(iterations)))
            setRange(self.adjointAxes.set_ylim, limits(values, 0.8, 1.2))
        self.showLegend(self.adjointAxes, self.adjointLines, reverse=True)

    def drawObjectivePlot(self, solution, objectives, stop):
        """Objective values against the iterations of one flow solution."""
        for line in self.objLines:
            line.set_data([], [])
        drawn = set()
        if len(solution) > 1:
            data = np.asarray(solution, dtype=float)
            xRange = iterationRange(data[:, 0])
            for i in objectives:
                values = data[:, FIRST_OBJ_COLUMN + i]
                end = stop(values)
                x, y = drawable(data[:end, 0], values[:end])
                self.objLines[i].set_data(x, y)
                ax = self.stackAxes(self.objAxes, i)
                if not y.size:
                    continue
                drawn.add(ax)
                if i == CL_OBJECTIVE:
                    y = self.showTarget(0, y)
                setRange(ax.set_xlim, xRange)
                setRange(ax.set_ylim, objectiveLimits(y, 0.03))
        if self.targetLines and self.stackAxes(self.objAxes, CL_OBJECTIVE) not in drawn:
            self.targetLines[0].set_visible(False)
        for ax in self.objAxes:
            self.showEmpty(ax, ax not in drawn, xEmpty=not drawn)
        self.showLegend(self.objAxes[0], self.objLines[:self.shownObjectives()], reverse=True,
                        extra=self.targetLines[:1])

    def drawHistoryPlot(self, history, searchEnded=False):
        """The objective values of every flow solution of a history; with
        `searchEnded`, the last of them is where the CL search ended."""
        count = len(history)
        for line in self.histLines:
            line.set_data([], [])
        self.searchEnd.set_data([], [])
        drawn = set()
        if count:
            positions = np.arange(count)
            for i in range(self.shownObjectives()):
                if hasattr(history, "lastValues"):
                    values = np.array(history.lastValues(FIRST_OBJ_COLUMN + i), dtype=float)
                else:
                    values = np.array([objectiveValue(s, i) for s in history], dtype=float)
                x, y = drawable(positions, values)
                line = self.histLines[i]
                line.set_data(x, y)
                line.set_marker("." if count == 1 else "None")
                ax = self.stackAxes(self.histAxes, i)
                if not y.size:
                    continue
                drawn.add(ax)
                if i == CL_OBJECTIVE:
                    if searchEnded and x.size and x[-1] == count - 1:
                        self.searchEnd.set_data(x[-1:], y[-1:])
                    y = self.showTarget(1, y)
                setRange(ax.set_xlim, (-0.05 * count, 1.05 * count))
                setRange(ax.set_ylim, objectiveLimits(y, 0.02))
        if self.targetLines and self.stackAxes(self.histAxes, CL_OBJECTIVE) not in drawn:
            self.targetLines[1].set_visible(False)
        for ax in self.histAxes:
            self.showEmpty(ax, ax not in drawn, xEmpty=not drawn)
        self.showLegend(self.histAxes[0], self.histLines[:self.shownObjectives()], reverse=True,
                        extra=self.targetLines[1:] + [self.searchEnd])

    def showValues(self, solution):
        for i, label in enumerate(self.valueLabels):
            if i < numObj:
                label.config(text="%.8f" % objectiveValue(solution, i))

    # -- titles, messages and drawing the canvas ------------------------------------

    def measureText(self, text, size):
        renderer = self.canvas.get_renderer()
        self.titleFont.set_size(size)
        return renderer.get_text_width_height_descent(text, self.titleFont, ismath=False)[0]

    def setTitle(self, text):
        """The figure title, fitted to the canvas as it is now."""
        self.titleText = text
        widget = self.canvas.get_tk_widget()
        # Sized for what is in view of plots that scroll.
        width, height = widget.winfo_width(), min(widget.winfo_height(),
                                                  self.figureView.winfo_height())
        if width < 50 or height < 50:
            # Not shown yet: its geometry, as the window will give it.
            width, height = 720, 600
        key = (text, width, height)
        if key != self.titleKey:
            # Measured once per title and canvas size.
            self.titleKey = key
            self.fitted = fitTitle(text, width, height, self.measureText)
        fitted = self.fitted
        if fitted != self.title:
            self.title = fitted
            self.fig.suptitle(fitted[0], fontsize=fitted[1])
            self.layoutKey = None

    def showMessage(self, text, tail=()):
        """A message below the plots, which give it its room: as many lines
        as its text takes, wrapped at the window's width. `tail`, lines of
        the log, follows the text: as many of its last lines as leave the
        plots most of the area and their room (at least MIN_TAIL, in a small
        window FEWEST_TAIL). Only a text taller than
        MESSAGE_SHARE of the plot area scrolls."""
        self.messageParts = (text.replace("\t", "    "),
                             [line.replace("\t", "    ") for line in tail])
        if not self.messageShown:
            self.messageFrame.pack(side="bottom", fill="x", before=self.figureFrame)
            self.messageShown = True
        self.fitMessage()

    def setMessageText(self, text):
        if text != self.messageString:
            self.messageString = text
            self.message.configure(state="normal")
            self.message.delete("1.0", "end")
            self.message.insert("1.0", text, "text")
            self.message.configure(state="disabled")

    def messageLines(self):
        """The lines the message's text takes at the widget's width."""
        lines = self.message.count("1.0", "end", "displaylines")
        return max(1, lines[0] if isinstance(lines, tuple) else (lines or 1))

    def fitMessage(self):
        """Gives the message the lines its text takes at the widget's width."""
        if not self.messageShown:
            return
        text, tail = self.messageParts
        self.message.update_idletasks()
        lineHeight = max(1, tkfont.nametofont("TkFixedFont").metrics("linespace"))
        area = self.plotArea.winfo_height()
        room = max(3, int(area * MESSAGE_SHARE / lineHeight))
        if tail:
            # The most lines of the log's end that fit TAIL_SHARE of the
            # area, and leave the plots their room. A narrow window wraps
            # each line of the log: it gives them more of its height, its
            # plots scrolling in what is left to them.
            if self.narrow:
                share = min(area * NARROW_TAIL_SHARE, area - NARROW_VIEW)
            else:
                share = min(area * TAIL_SHARE,
                            area - FIGURE_ROOM - STACK_ROOM * max(0, self.stackCount - 2))
            fits = max(3, int(share / lineHeight) - 1)
            # Wrapped, a line of the log may take several: a narrow window
            # shows as many as fit, down to FEWEST_TAIL.
            fewest = MIN_TAIL if fits >= MIN_TAIL + 3 and not self.narrow else FEWEST_TAIL
            low, high = min(fewest, len(tail)), len(tail)
            while low < high:
                count = (low + high + 1) // 2
                self.setMessageText(text + "\n\n" + "\n".join(tail[-count:]))
                if self.messageLines() <= fits:
                    low = count
                else:
                    high = count - 1
            text = text + "\n\n" + "\n".join(tail[-low:])
        self.setMessageText(text)
        lines = self.messageLines()
        height = min(lines, room)
        if int(self.message.cget("height")) != height:
            self.message.configure(height=height)
        scrolls = lines > room
        if scrolls and not self.messageScroll.winfo_ismapped():
            self.messageScroll.pack(side="right", fill="y", before=self.message)
        elif not scrolls and self.messageScroll.winfo_ismapped():
            self.messageScroll.pack_forget()

    def messageInView(self):
        """Whether the message's whole text is in view."""
        self.message.update_idletasks()
        return self.message.yview() == (0.0, 1.0)

    def hideMessage(self):
        if self.messageShown:
            self.messageFrame.pack_forget()
            self.messageShown = False
            self.messageString = ""
            self.messageParts = ("", [])
            # The plots take the room back at once, as a shown message gives
            # them theirs (fitMessage): a redraw after it draws at the size
            # they keep.
            self.update_idletasks()

    def relayout(self):
        """A new canvas size: the title is fitted again, the layout computed
        again; a window resized across MIN_WINDOW's width arranges its plots
        and panel anew and draws what it showed."""
        width = self.master.winfo_width()
        narrow = 1 < width < MIN_WINDOW[0]
        if width > 1 and narrow != self.narrow and not self.drawing:
            self.narrow = narrow
            self.arrange()
            # The plot area at its new size before the plots are fitted to
            # it: the figure is drawn when the canvas has its size, once.
            self.update_idletasks()
            shown = [int(n) if n.isdigit() else -1 for n in (self.numbers or ("", ""))]
            self.buildPlots(self.stackCount)
            self.redraw(shown)
        self.setTitle(self.titleText)
        self.layoutKey = None
        self.fig.set_layout_engine("constrained")
        self.after_idle(self.drawCanvas)

    def pinAxisLabels(self):
        """Pins each axis label at a distance in points from its axes, where
        matplotlib would place it now: placing the labels again on every
        draw measures every tick label twice and costs a third of a plot.

        An x label sits below tick labels whose height never changes. A y
        label sits left of the widest tick label its axis has now; the width
        is kept, and wider tick labels later (see labelsOutgrown) pin the
        labels again and lay the figure out anew."""
        renderer = self.canvas.get_renderer()
        points = 72.0 / self.fig.dpi
        for ax in self.allAxes():
            if not self.labelsPinned:
                label = ax.xaxis.label
                below = (ax.bbox.y0 - label.get_position()[1]) * points
                ax.xaxis.set_label_coords(0.5, 0, transform=offset_copy(
                    ax.transAxes, fig=self.fig, x=0, y=-below, units="points"))
            width, right = self.tickLabelRoom(ax, renderer)
            # The room its tick labels had stays theirs: choosing between
            # solutions, or an axes that shows nothing for a while, does not
            # lay the figure out again and again.
            width = max(width, self.labelRoom.get(ax, 0.0))
            self.labelRoom[ax] = width
            left = min(right - width, ax.bbox.x0) - ax.yaxis.labelpad / points
            ax.yaxis.set_label_coords(0, 0.5, transform=offset_copy(
                ax.transAxes, fig=self.fig, x=(left - ax.bbox.x0) * points, y=0,
                units="points"))
        self.labelsPinned = True

    def placeAxisLabels(self, renderer):
        """Places the tick labels and the axis labels of every axes where a
        draw would, for the axes' places now: after a layout computed
        without drawing, they are still where it found them before it moved
        the axes."""
        for ax in self.allAxes():
            for axis in (ax.xaxis, ax.yaxis):
                axis.get_tightbbox(renderer)

    def unpinAxisLabels(self):
        """Gives every axis label back to matplotlib's own placement."""
        for ax in self.allAxes():
            for axis, place, transform in (
                    (ax.xaxis, (0.5, 0), blended_transform_factory(ax.transAxes,
                                                                   IdentityTransform())),
                    (ax.yaxis, (0, 0.5), blended_transform_factory(IdentityTransform(),
                                                                   ax.transAxes))):
                axis.label.set_transform(transform)
                axis.label.set_position(place)
                axis._autolabelpos = True
        self.labelsPinned = False

    def tickLabelRoom(self, ax, renderer):
        """The width in pixels of the widest y tick label of an axes (of every
        tick its locator gives, shown or not) and the x where they end."""
        axis = ax.yaxis
        width = 0.0
        right = ax.bbox.x0
        for tick in axis.get_major_ticks(len(axis.get_majorticklocs())):
            label = tick.label1
            text = label.get_text()
            if not (label.get_visible() and text):
                continue
            key = (text, label.get_fontsize())
            measured = self.textWidths.get(key)
            if measured is None:
                box = label.get_window_extent(renderer)
                measured = self.textWidths[key] = box.width
                right = box.x1
            elif right == ax.bbox.x0:
                right = label.get_window_extent(renderer).x1
            width = max(width, measured)
        return width, right

    def labelsOutgrown(self, axesList, renderer):
        """Whether a y axis of these has tick labels wider than when its
        label was pinned (the label would lie over them)."""
        for ax in axesList:
            room = self.labelRoom.get(ax)
            if room is not None and self.tickLabelRoom(ax, renderer)[0] > room + 0.5:
                return True
        return False

    def drawCanvas(self, changed=None):
        """Draws the figure; the layout is computed once per window size and
        title. With `changed` (sub-figures) and a layout in place, only those
        are drawn again.

        While the canvas is being given another size (plots rebuilt for
        another count of objectives in a scrolling column, the scroll bar
        shown or hidden), nothing is drawn: the layout for the new size
        draws the whole figure once the canvas has it (see relayout). So does
        a canvas not shown yet, which gets its size as the window is shown.
        Should the canvas not get it, the figure is drawn as it is after a
        while."""
        if self.held:
            return
        if self.resizePending():
            if self.sizeWaiter is None:
                self.sizeWaiter = self.after(SIZE_WAIT_MS, self.drawUnresized)
            return
        self.paint(changed)

    @contextlib.contextmanager
    def drawsHeld(self):
        """Nothing is drawn inside: the window is being set up for what it
        shows next (another log, a run's end, its message), and what it
        showed before is not laid out and drawn again at each size it takes
        on the way. The redraw after it draws the figure."""
        held, self.held = self.held, True
        try:
            yield
        finally:
            self.held = held

    def resizePending(self):
        """Whether the canvas has been given a size its figure has not yet,
        or is not shown yet."""
        widget = self.canvas.get_tk_widget()
        if min(widget.winfo_width(), widget.winfo_height()) < 50:
            return True
        if self.figureSize is None:
            return False
        return tuple(round(size) for size in self.fig.bbox.size) != self.figureSize

    def drawUnresized(self):
        self.sizeWaiter = None
        self.paint(None)

    def paint(self, changed):
        if self.sizeWaiter is not None:
            self.after_cancel(self.sizeWaiter)
            self.sizeWaiter = None
        widget = self.canvas.get_tk_widget()
        key = (widget.winfo_width(), widget.winfo_height(), self.title, self.stackCount)
        self.draws += 1
        self.drawing = True
        try:
            self.drawFigure(key, changed)
        finally:
            self.drawing = False

    def drawFigure(self, key, changed):
        if key != self.layoutKey:
            # A new layout places the labels anew, from where matplotlib puts
            # them: labels pinned for another size or other tick labels
            # would mislead it.
            self.unpinAxisLabels()
            if min(key[:2]) < 50:
                # Not shown yet: drawn as laid out, the labels left unpinned.
                self.fig.set_layout_engine("constrained")
                self.canvas.draw()
                self.fig.set_layout_engine("none")
                self.layoutKey = key
                return
            # The layout is computed without drawing, the labels pinned where
            # it places them, and the figure drawn once, as it stays: drawing
            # costs as much as the layout, and a draw with the labels still
            # unpinned would be drawn over at once.
            renderer = self.canvas.get_renderer()
            for _ in range(2):
                self.fig.set_layout_engine("constrained")
                self.fig.get_layout_engine().execute(self.fig)
                self.fig.set_layout_engine("none")
                self.layoutKey = key
                self.placeAxisLabels(renderer)
                self.pinAxisLabels()
                # Labels pinned further out than the layout gave them room:
                # once more, with the labels where they are now.
                if not self.outgrown(self.allSubfigures(), renderer):
                    break
            self.canvas.draw()
            return
        renderer = self.canvas.get_renderer()
        if changed is None:
            self.canvas.draw()
            axesList = self.allAxes()
        else:
            for sub in changed:
                self.drawSubfigure(sub, renderer)
            axesList = [ax for sub in changed for ax in sub.axes]
        # Pinned labels move only with a new layout, which gives them their
        # room: only wider tick labels can crowd them now. A legend beside
        # its axes has the room the layout gave it: a larger one needs more.
        if (self.labelsPinned and self.labelsOutgrown(axesList, renderer)) \
                or self.legendsOutgrown(axesList, renderer) \
                or self.ticksOutgrown(axesList, renderer):
            # The layout gives the labels their room again.
            self.pinAxisLabels()
            self.layoutKey = None
            self.drawFigure(key, None)
            return
        for sub in changed or ():
            self.canvas.blit(sub.bbox)

    @staticmethod
    def ticksOutgrown(axesList, renderer):
        """Whether the outermost tick labels of these axes reach out of their
        sub-figure: drawn on its own, it would leave fragments of them on
        its neighbours."""
        for ax in axesList:
            room = ax.figure.bbox
            for axis in (ax.xaxis, ax.yaxis):
                low, high = sorted(axis.get_view_interval())
                labels = [tick.label1 for tick in axis.get_major_ticks(
                    len(axis.get_majorticklocs()))
                    if tick.label1.get_visible() and tick.label1.get_text()
                    and low <= tick.get_loc() <= high]
                for label in labels[:1] + labels[-1:]:
                    box = label.get_window_extent(renderer)
                    if box.x0 < room.x0 - 0.5 or box.x1 > room.x1 + 0.5 \
                            or box.y0 < room.y0 - 0.5 or box.y1 > room.y1 + 0.5:
                        return True
        return False

    def legendsOutgrown(self, axesList, renderer):
        """Whether a legend of these axes reaches out of its sub-figure. A
        legend keeps its place beside its axes: each is measured once for
        each layout."""
        key = self.layoutKey
        for ax in axesList:
            legend = ax.get_legend()
            if legend is None or not legend.get_visible():
                continue
            if self.legendsFitting.get(ax) == (legend, key):
                continue
            box = legend.get_window_extent(renderer)
            room = ax.figure.bbox
            if box.x1 > room.x1 + 0.5 or box.y0 < room.y0 - 0.5:
                return True
            self.legendsFitting[ax] = (legend, key)
        return False

    def afterDraw(self, event):
        """A draw of matplotlib's own (the toolbar's zoom and pan): wider tick
        labels than the pinned labels left room for lay the figure out anew."""
        if self.drawing or not self.labelsPinned:
            return
        if self.labelsOutgrown(self.allAxes(), self.canvas.get_renderer()):
            self.pinAxisLabels()
            self.layoutKey = None
            self.after_idle(self.drawCanvas)

    @staticmethod
    def outgrown(subfigures, renderer):
        """Whether an axis label of the sub-figures reaches out of its
        sub-figure: a sub-figure drawn on its own would leave its old
        pixels there."""
        for sub in subfigures:
            for ax in sub.axes:
                label = ax.yaxis.label
                if label.get_visible() and label.get_text() and \
                        label.get_window_extent(renderer).x0 < sub.bbox.x0:
                    return True
        return False

    def legendImage(self, ax, legend):
        """The pixels of an axes' legend where it is drawn, with their place:
        kept while the legend and the axes' place stay the same."""
        key = (legend, tuple(ax.bbox.bounds), self.fig.dpi)
        kept = self.legendImages.get(ax)
        if kept is not None and kept[0] == key:
            return kept[1:]
        width, height = int(self.fig.bbox.width), int(self.fig.bbox.height)
        renderer = RendererAgg(width, height, self.fig.dpi)
        legend.draw(renderer)
        box = legend.get_window_extent(renderer)
        # Whole pixels, and a margin for the smoothed edges.
        x0, y0 = max(int(math.floor(box.x0)) - 2, 0), max(int(math.floor(box.y0)) - 2, 0)
        x1 = min(int(math.ceil(box.x1)) + 2, width)
        y1 = min(int(math.ceil(box.y1)) + 2, height)
        pixels = np.asarray(renderer.buffer_rgba())[height - y1:height - y0, x0:x1]
        # Rows from the bottom up, as the renderer places an image.
        image = np.ascontiguousarray(pixels[::-1])
        self.legendImages[ax] = (key, x0, y0, image)
        return x0, y0, image

    def drawSubfigure(self, sub, renderer):
        """Draws a sub-figure again on its own. Its legends are drawn as the
        pixels they gave when last drawn: a legend is laid out and drawn
        anew, a third of a plot's time, only when it or its axes changed."""
        legends = [(ax, ax.get_legend()) for ax in sub.axes]
        legends = [(ax, legend) for ax, legend in legends
                   if legend is not None and legend.get_visible()]
        images = [self.legendImage(ax, legend) for ax, legend in legends]
        for _, legend in legends:
            legend.set_visible(False)
        try:
            sub.draw(renderer)
        finally:
            for _, legend in legends:
                legend.set_visible(True)
        gc = renderer.new_gc()
        try:
            for x0, y0, image in images:
                renderer.draw_image(gc, x0, y0, image)
        finally:
            gc.restore()

    # -- live mode -------------------------------------------------------------

    def startLive(self):
        self.live = True
        self.stopped = False
        self.logStamp = None
        # Until the run shows itself, the title the panel gave it.
        self.setTitle(viewTitle())
        self.showMessage(waitingText())
        self.timer = self.after(1, self.tick)

    def stopLive(self):
        self.live = False
        if self.timer is not None:
            self.after_cancel(self.timer)
            self.timer = None
        if self.watcher is not None:
            self.after_cancel(self.watcher)
            self.watcher = None

    def tick(self):
        self.timer = None
        if not self.live:
            return
        delay = self.TICK_MS
        try:
            delay = self.liveFrame()
        finally:
            if self.live:
                self.timer = self.after(delay, self.tick)

    def liveFrame(self):
        """One live tick: read what the log gained; redraw only when it changed.

        Returns the pause before the next tick."""
        try:
            info = os.stat(optLog)
            stamp = (info.st_size, info.st_mtime_ns, info.st_ino)
        except (OSError, ValueError):
            stamp = None
        if stamp == self.logStamp and optimizationRunning == 1:
            if runStopped():
                if earlierRunEnded:
                    # The job has ended too: the run in the log was its run.
                    self.endLive()
                else:
                    self.stopRun()
            return self.TICK_MS
        self.frames += 1
        caughtUp = getLog(self.READ_BUDGET)
        if not caughtUp:
            self.showMessage("Reading the log ... %d MB" % (_logReader.state.byteOffset >> 20))
            return 1
        self.logStamp = stamp
        if numObj == 0:
            settleObjectiveCount()
        if numObj and numObj != self.stackCount:
            self.buildPlots(numObj)
        if optimizationRunning == 1 and earlierRunEnded:
            # What the log holds so far is an earlier run: shown as it ended.
            self.redraw([-1, -1])
            self.showMessage(*earlierRunText())
            return self.TICK_MS
        if optimizationRunning == 1 and runNotBegun():
            self.showMessage(waitingText())
            return self.TICK_MS
        if optimizationRunning != 1:
            self.endLive()
            return self.TICK_MS
        self.hideMessage()
        self.drawLive()
        return self.TICK_MS

    def drawLive(self):
        """The run as far as the log shows it: the solutions being read."""
        self.setTitle(viewTitle())
        self.showViews()
        self.setNumbers(str(flowIt) if flowIt >= 0 else "",
                        "" if alpha == 1 or adjIt is None else str(adjIt))
        # Only the plots whose data changed are set and drawn again: the flow
        # plots while a flow solution grows, the adjoint plot while an adjoint
        # solution does, the history when a flow solution completes.
        flowKey = (flowIt, len(tempFlowVectors),
                   tuple(tempFlowVectors[-2]) if len(tempFlowVectors) > 1 else ())
        keys = {self.flowFig: flowKey, self.objFig: flowKey,
                self.adjointFig: (adjIt, optimizationFound, alpha, len(tempAdjointVectors),
                                  sum(sum(row) for row in tempAdjointVectors)),
                self.histFig: (len(flowVectors), alpha, self.titleText)}
        changed = [sub for sub, key in keys.items() if self.liveKeys.get(sub) != key]
        self.liveKeys = keys
        if self.flowFig in changed:
            self.drawFlowPlot(tempFlowVectors,
                              [i for i in range(len(flowResLabels)) if flowResShown[i]], untilZero)
            self.drawObjectivePlot(tempFlowVectors, range(self.shownObjectives()), untilZeroOrLast)
        if self.adjointFig in changed:
            self.drawAdjointPlot(tempAdjointVectors if optimizationFound and alpha != 1 else None)
        if self.histFig in changed:
            self.drawHistoryPlot(flowVectors)
            if flowVectors:
                self.showValues(flowVectors[-1])
        self.followEntries()
        self.drawCanvas(changed)

    def followEntries(self):
        """Live, the solution boxes list the solutions read so far, the one
        being read included, and show the one drawn."""
        key = (alpha, len(flowVectors), flowIt, optimizationFound, len(adjointVectors), adjIt)
        if key == self.entriesKey:
            return
        self.entriesKey = key
        setLiveEntries(self.flowCombo, len(flowVectors), flowIt if flowIt >= 0 else None)
        if alpha == 1 or not optimizationFound:
            setEntries(self.adjCombo, 0, None)
        else:
            setLiveEntries(self.adjCombo, len(adjointVectors), adjIt)

    def endLive(self):
        """The run ended: browsing, with the end of the log when it failed."""
        global optimizationRunning
        self.stopLive()
        optimizationRunning = 0
        findLogInfo()
        with self.drawsHeld():
            if numObj and numObj != self.stackCount:
                self.buildPlots(numObj)
            if runFailed:
                self.showMessage(*failedRunText())
            else:
                self.hideMessage()
        # The view box names the view the run ended in, which is drawn, even
        # when no frame showed that view (a search ending with the run).
        self.historyCombo.set("")
        self.redraw([-1, -1])

    def stopRun(self):
        """The run's job ended and left no end line: shown as stopped, with
        the end of its log; a log that grows again is followed again."""
        global optimizationRunning
        self.stopLive()
        optimizationRunning = 0
        self.stopped = True
        if numObj == 0:
            settleObjectiveCount()
        with self.drawsHeld():
            if numObj and numObj != self.stackCount:
                self.buildPlots(numObj)
            self.showMessage(*stoppedRunText())
        self.redraw([-1, -1])
        self.watchStamp = self.logStamp
        self.watcher = self.after(self.TICK_MS, self.watchLog)

    def watchLog(self):
        """A stopped run's log: followed live again once it grows."""
        global optimizationRunning
        self.watcher = None
        try:
            info = os.stat(optLog)
            stamp = (info.st_size, info.st_mtime_ns, info.st_ino)
        except (OSError, ValueError):
            stamp = None
        if stamp == self.watchStamp:
            self.watcher = self.after(self.TICK_MS, self.watchLog)
            return
        optimizationRunning = 1
        self.stopped = False
        self.live = True
        self.logStamp = None
        self.timer = self.after(1, self.tick)

    # -- browsing mode ------------------------------------------------------------

    def redraw(self, n):
        """Full redraw of the chosen flow solution n[0] and adjoint solution n[1]."""
        global currentFlowVec
        currentFlowVec = aFlowVectors if alpha == 1 else flowVectors
        # Every plot is set here: a live frame after it sets what it changes.
        self.liveKeys = {}
        self.entriesKey = None
        self.setTitle(viewTitle())
        flows, adjoints = flowChoices(), adjointChoices()
        flowIndex = resolveIndex(n[0], len(flows))
        adjointIndex = None if alpha == 1 else resolveIndex(n[1], len(adjoints))
        self.setNumbers("" if flowIndex is None else str(flowIndex),
                        "" if adjointIndex is None else str(adjointIndex))
        solution = flows[flowIndex] if flowIndex is not None else []
        data = np.asarray(solution, dtype=float) if len(solution) else None
        reported = [] if data is None else [
            i for i in range(len(flowResLabels)) if not hasInnerZero(data[:, i + 1])]
        self.drawFlowPlot(solution, reported, untilZero)
        adjoint = adjoints[adjointIndex] if adjointIndex is not None else None
        self.drawAdjointPlot(adjoint if optimizationFound else None)
        objectives = [] if data is None else [
            i for i in range(self.shownObjectives())
            if not hasInnerZero(data[:, FIRST_OBJ_COLUMN + i])]
        self.drawObjectivePlot(solution, objectives, untilZero)
        self.drawHistoryPlot(flows[:flowIndex + 1] if flowIndex is not None else [],
                             searchEnded=alpha == 1 and solveAlphaFound)
        self.updateLabels(flowIndex, adjointIndex, (flows, adjoints))
        self.drawCanvas()

    def updateLabels(self, flowIndex=None, adjointIndex=None, choices=None):
        """The combo boxes list exactly what the shown log holds and select
        what is drawn; the value labels show the drawn flow solution.
        `choices`: the flow and adjoint choices the caller drew from."""
        shownFlows, adjoints = choices or (flowChoices(), adjointChoices())
        if flowIndex is None:
            flowIndex = resolveIndex(numFlow, len(shownFlows))
        if adjointIndex is None and alpha != 1:
            adjointIndex = resolveIndex(numAdj, len(adjoints))
        setEntries(self.flowCombo, len(shownFlows), flowIndex)
        if alpha == 1 or not optimizationFound:
            setEntries(self.adjCombo, 0, None)
        else:
            setEntries(self.adjCombo, len(adjoints), adjointIndex)
        self.showViews()
        for label in self.valueLabels:
            label.config(text="")
        if flowIndex is not None:
            self.showValues(shownFlows[flowIndex])


    def showViews(self):
        """The view combo box: the views the log holds, the shown one selected."""
        entries = viewEntries()
        if self.historyCombo["values"] != tuple(entries):
            self.historyCombo["values"] = entries
        current = self.historyCombo.get()
        if current not in entries or self.live:
            # Live, the view follows the run (the log pass sets alpha).
            wanted = VIEW_CL if alpha == 1 and VIEW_CL in entries else entries[-1]
            if wanted != current:
                self.historyCombo.set(wanted)


def setLiveEntries(combo, count, current):
    """Entries 0 to count - 1 and the number `current` of the solution being
    read (when it is not one of them), `current` chosen; one empty entry when
    there are none."""
    values = list(range(count))
    if current is not None and current >= count:
        values.append(current)
    if not values:
        setEntries(combo, 0, None)
        return
    setValues(combo, values)
    if current is None:
        combo.set("")
    else:
        combo.current(values.index(current) if current in values else len(values) - 1)


def setEntries(combo, count, selected):
    """Entries 0 to count - 1 with `selected` chosen; one empty entry when none."""
    if count == 0:
        setValues(combo, [""])
        combo.current(0)
        return
    setValues(combo, range(count))
    if selected is None:
        combo.set("")
    else:
        combo.current(selected)


def setValues(combo, values):
    """A box's entries, given to it only when they changed: a box of a long
    run's tens of thousands of solutions takes a good part of a redraw to be
    given them, and every choice in it redraws."""
    values = tuple(values)
    if getattr(combo, "shownValues", None) != values:
        combo["values"] = values
        combo.shownValues = values


def runEndLines():
    """The end of the followed run's log (its last 30 lines) from a few lines
    before its first failure line on: what tells why it failed."""
    end = logEnd()
    if not end:
        return []
    lines = end.split("\n")
    for index, line in enumerate(lines):
        if isFailure(line.encode("utf-8", "replace")):
            return lines[max(0, index - FAILURE_CONTEXT):]
    return lines


def earlierRunText():
    """(text, log lines) of the message shown while an earlier run is shown."""
    text = ("Waiting for the run just launched. The last run in the log %s ended before "
            "this monitor started" % optLog)
    if runFailed:
        return text + ", without a solution. The end of its log:", runEndLines()
    return text + "; it is shown until the new run starts.", []


def failedRunText():
    return "The run ended without a solution. The end of its log:", runEndLines()


def stoppedRunText():
    end = runEndLines()
    text = ("The run stopped without a solution: its job (process %d) is no longer running "
            "and the log has not grown since." % jobPid)
    if not end:
        return text + " The log holds nothing of the run.", []
    return text + " The end of its log:", end


def waitingText():
    if fromOffset is not None:
        return ("Waiting for the run just launched: the log %s shows nothing of it yet."
                % (optLog or "(none given)"))
    return ("Waiting for the run: the log %s shows neither its solver options nor a "
            "solution yet." % (optLog or "(none given)"))


# ---------------------------------------------------------------------------
# Operations of the program (the window's handlers)
# ---------------------------------------------------------------------------

def initAnimation():
    """Empty lines for every residual and objective; labels and grids."""
    window.buildPlots(window.stackCount)
    return window.allLines()


def animatePlot(frame=None):
    """One live frame: read what the log gained and redraw what changed."""
    window.liveFrame()
    return window.allLines()


def redrawPlot(n):
    window.redraw(n)


def update_labels():
    window.updateLabels()


def comboNumber(combo):
    try:
        return int(combo.get())
    except ValueError:
        return -1


def change_historyType(event=None):
    """View change: the CL search or the optimization (flow-only) history."""
    global numFlow, numAdj, alpha
    numFlow = -1
    numAdj = -1
    alpha = 1 if window.historyCombo.get() == VIEW_CL else 0
    redrawPlot([-1, -1])


def change_flowIteration(event=None):
    """Flow selection; in the optimization view the adjoint solution before it follows."""
    global numFlow, numAdj
    numFlow = comboNumber(window.flowCombo)
    if alpha == 0:
        flows = flowChoices()
        if flows.unfinished is not None and numFlow == len(flows.completed):
            # The solution a run was reading when it ended follows the
            # latest adjoint solution.
            numAdj = -1
        else:
            # The latest entry wins: the CL search's entry lists the same numbers.
            for entry in reversed(iterationRelation):
                if numFlow in entry[1:]:
                    numAdj = None if entry[0] == "" else entry[0]
                    break
    redrawPlot([numFlow, numAdj])


def change_adjIteration(event=None):
    """Adjoint selection; the flow solution that followed it comes along."""
    global numFlow, numAdj
    numAdj = comboNumber(window.adjCombo)
    adjoints = adjointChoices()
    if adjoints.unfinished is not None and numAdj == len(adjoints.completed):
        # The adjoint solution a run was reading when it ended follows the
        # latest flow solution.
        numFlow = -1
    else:
        for entry in iterationRelation:
            if entry and entry[0] != "" and entry[0] == numAdj:
                if len(entry) > 1:
                    numFlow = entry[1]
                break
    redrawPlot([numFlow, numAdj])


def askLogPath():
    return filedialog.askopenfilename(parent=root)


def open_log(path=None):
    """"Open File": browse another log (ends a live run's refresh)."""
    global optimizationRunning, alphaFound, optimizationFound, solvingFlow, optLog
    global alphaTitle, optTitle, simTitle, alpha, numFlow, numAdj, numObj, printInterval
    global following, runFailed, fromOffset, jobPid
    if path is None:
        path = askLogPath()
    if not path:
        return
    with window.drawsHeld():
        window.stopLive()
        window.hideMessage()
        window.stopped = False
        optimizationRunning = 0
        following = runFailed = False
        alphaFound = optimizationFound = solvingFlow = False
        optLog = path
        numObj = 0
        printInterval = 10
        # Another log: nothing of the run the panel launched, read whole.
        fromOffset = jobPid = None
        startLogAt(0)
        findLogInfo()
        getLog()
        settleObjectiveCount()
        if numObj != window.stackCount:
            window.buildPlots(numObj)
        alphaTitle, optTitle, simTitle = searchAlphaTitle, searchOptTitle, searchSimTitle
        alpha = 1 if alphaFound and not optimizationFound else 0
        numFlow = -1
        numAdj = -1
        window.historyCombo.set("")
        update_labels()
        window.historyCombo.current(len(window.historyCombo["values"]) - 1)
        if lastRunEnd() == "failure":
            # A log whose last run failed shows why, as when the monitor opens on it.
            runFailed = True
            window.showMessage(*failedRunText())
    redrawPlot([-1, -1])


def quit():
    """Closes the window and ends the program."""
    if window is not None:
        window.stopLive()
    plt.close("all")
    if root is not None:
        root.quit()
        root.destroy()
    sys.exit(0)


def requestRaise(signum=None, frame=None):
    """SIGUSR1: "View Optimization Data" asks this monitor to show itself."""
    global raiseRequested
    raiseRequested = True


def checkRaise(master):
    """Raises the window when asked to. Tk's event loop waits inside Tcl,
    where a signal's python handler cannot run: this timer lets it run.

    For a while after a request the window is looked at again: Tk may learn
    only after the request that it was taken off the screen."""
    global raiseRequested, raiseUntil
    now = time.monotonic()
    if raiseRequested:
        raiseRequested = False
        raiseUntil = now + RAISE_WATCH_SECONDS
        master.deiconify()
        master.lift()
        master.focus_force()
    elif now < raiseUntil and not (master.state() == "normal" and master.winfo_viewable()):
        if master.state() == "normal":
            # Tk takes it for shown: withdrawn first, so that it is mapped again.
            master.withdraw()
        master.deiconify()
        master.lift()
        master.focus_force()
    timer = master.after(RAISE_CHECK_MS, checkRaise, master)

    def cancel(event):
        if event.widget is master:
            master.after_cancel(timer)
    master.bind("<Destroy>", cancel)


def buildWindow():
    """The Tk root with the figure and the side panel; starts live or browsing mode.

    A run that had failed before the start is shown as one that fails while
    followed: with the titles it was started with and the end of its log."""
    global root, window, alphaTitle, optTitle, simTitle
    # At once: the window may be shown, and asked for, before it is built.
    if hasattr(signal, "SIGUSR1"):
        signal.signal(signal.SIGUSR1, requestRaise)
    root = tk.Tk()
    window = MonitorWindow(root)
    window.updateLabels()
    if optimizationRunning == 1:
        window.startLive()
    elif runFailed and (alphaTitle or optTitle or simTitle):
        window.endLive()
    else:
        alphaTitle, optTitle, simTitle = searchAlphaTitle, searchOptTitle, searchSimTitle
        if runFailed:
            window.showMessage(*failedRunText())
        redrawPlot([-1, -1])
    checkRaise(root)
    return root


def main(argv):
    if len(argv) > 2 and argv[2] == "t":
        startUp(argv)
        print(str(len(flowVectors)) + " flow iterations")
        return 0
    if tk is None:
        print("pvGUI.py: the window needs tkinter, numpy and matplotlib", file=sys.stderr)
        return 1
    # The window opens at once; a live monitor reads a long log in steps.
    startUp(argv, MonitorWindow.READ_BUDGET if len(argv) > 2 and argv[2] == "1" else None)
    buildWindow()
    root.mainloop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
