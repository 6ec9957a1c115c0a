"""Checks of a case run on several cores, in the client's Python shell, on top
of the road's pipeline checks (pipeline_checks.py, run first): the run's
parts in the reader, and waits that hold the playback until a run or a job
has reached a point."""

import os
import re
import time

from paraview.simple import FindSource

LOG = os.path.join(CASE, "logOpt.txt")


def _log():
    if not os.path.isfile(LOG):
        return ""
    with open(LOG, errors="replace") as stream:
        return stream.read()


def wait_for_log(text, count, seconds=300):
    """Holds the playback until the log holds `text` `count` times."""
    end = time.time() + seconds
    while time.time() < end and _log().count(text) < count:
        time.sleep(0.5)


def slow_runs(seconds):
    """Runs started from now on take their time, as real ones do: the
    client's environment is what its jobs (and the cluster's) inherit."""
    os.environ["PELLUNOR_STANDIN_DELAY"] = str(seconds)


@_stage
def check_parts(problems, facts, cores):
    """The reader reads the case's parts: the whole mesh, from processor0 to
    processor<cores - 1>, with the solutions of every part."""
    mesh = FindSource(MESH_NAME)
    if mesh is None:
        problems.append("no source %s" % MESH_NAME)
        return
    if mesh.CaseType != "Decomposed Case":
        problems.append("the reader reads the case as %r" % mesh.CaseType)
    parts = sorted(n for n in os.listdir(CASE) if re.fullmatch(r"processor\d+", n))
    if len(parts) != cores:
        problems.append("the case holds the parts %r" % parts)
    mesh.UpdatePipeline(max(mesh.TimestepValues) if mesh.TimestepValues else 0.0)
    cells = mesh.GetDataInformation().GetNumberOfCells()
    expected = _check_mesh_cells()
    if cells != expected:
        problems.append("the reader shows %r cells of the %r of the mesh" % (cells, expected))
    if "nProcs : %d\n" % cores not in _log():
        problems.append("the log names no run on %d ranks" % cores)
    facts.append("%d parts, %d cells, times %r" % (len(parts), cells, list(mesh.TimestepValues)))
