"""What the stand-ins of the image's python framework (korvex, pygeo, idwarp,
pyoptsparse) share: their error, their checks and their printing.

The stand-ins are strict where the real packages would fail later or in a
less telling way: whatever a run script hands them that a real run could not
use stops the run with a StandinError naming the problem.
"""

import os
import sys
import time


class StandinError(Exception):
    """A run script or case that the real framework could not run either."""


def require(condition, message, *args):
    if not condition:
        raise StandinError(message % args if args else message)


def rank():
    """This process's MPI rank (0 before the run script has loaded MPI)."""
    mpi = sys.modules.get("mpi4py.MPI")
    return mpi.COMM_WORLD.Get_rank() if mpi is not None else 0


def say(*lines):
    """Prints lines into the run's output at once, as the framework's solvers
    do (flushed, so that a log that follows the output grows line by line).
    On several ranks only rank 0 prints, as the framework does: the log holds
    one copy of the run. PELLUNOR_STANDIN_DELAY (seconds) slows each call
    down like a real solver, on every rank."""
    if rank() == 0:
        for line in lines:
            sys.stdout.write(line + "\n")
        sys.stdout.flush()
    delay = float(os.environ.get("PELLUNOR_STANDIN_DELAY", "0") or 0)
    if delay > 0:
        time.sleep(delay)


BOX = "+" + "-" * 74 + "+"


def boxed(text):
    return [BOX, "|" + text.center(74) + "|", BOX]


def requireEverywhere(comm, problem):
    """A check that each rank makes of its own part: `problem` is None or
    what is wrong on this rank. Every rank learns of every problem, so that
    all of them stop together (none is left waiting for the others): rank 0
    raises the error for the log, the others end quietly."""
    problems = [p for p in comm.allgather(problem) if p]
    if problems:
        if comm.Get_rank() == 0:
            raise StandinError(problems[0])
        sys.exit(1)


def _quietOtherRanks(kind, value, traceback):
    # Every rank of a run meets the same faulty option or file: rank 0's
    # report is the one the log needs.
    if rank() == 0 or not issubclass(kind, StandinError):
        sys.__excepthook__(kind, value, traceback)


sys.excepthook = _quietOtherRanks
