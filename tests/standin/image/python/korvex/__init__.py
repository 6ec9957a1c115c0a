"""Stand-in of the Korvex adjoint solver framework, for the project's tests.

It offers what the case's run script calls -- the solver class PYKORVEX and
the module optFuncs (solveCL, calcObjFuncValues, calcObjFuncSens, runPrimal)
-- and prints into the run log what the framework prints there: its options,
the mesh size, the turbulence model, the flow solutions with their residuals
and forces, and the adjoint solutions. The flow itself is a small algebraic
model of an airfoil (lift grows with the angle of attack, drag with the
angle and with the shape changes), so a run is quick and always the same.

Unlike the real framework it is strict about what the script hands it: a
wrong option, a missing case file or an inconsistent set-up stops the run
with an error that names the problem (StandinError), so that a faulty run
script fails its test.
"""

import os
import time

from pellunor_standin import StandinError
from korvex.pykorvex import PYKORVEX
from korvex import optFuncs

__all__ = ["PYKORVEX", "optFuncs", "StandinError"]

# The real framework takes seconds to import (MPI, the OpenFOAM libraries).
# PELLUNOR_STANDIN_IMPORT_SECONDS makes the stand-in take as long, so that a
# run that fails on its options dies that long after its start, as a real
# one does (a run script stops at its first framework call, not at once).
_importSeconds = float(os.environ.get("PELLUNOR_STANDIN_IMPORT_SECONDS", "0") or 0)
if _importSeconds > 0:
    time.sleep(_importSeconds)
