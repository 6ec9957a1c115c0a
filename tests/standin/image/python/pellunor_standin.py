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


def say(*lines):
    """Prints lines into the run's output at once, as the framework's solvers
    do (flushed, so that a log that follows the output grows line by line).
    PELLUNOR_STANDIN_DELAY (seconds) slows each call down like a real solver."""
    for line in lines:
        sys.stdout.write(line + "\n")
    sys.stdout.flush()
    delay = float(os.environ.get("PELLUNOR_STANDIN_DELAY", "0") or 0)
    if delay > 0:
        time.sleep(delay)


BOX = "+" + "-" * 74 + "+"


def boxed(text):
    return [BOX, "|" + text.center(74) + "|", BOX]
