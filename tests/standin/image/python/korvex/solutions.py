"""The solution folders that the stand-in solver leaves in the case, as the
framework writes one per completed flow solution: folder N for the N-th
solution, holding the fields of the case's folder 0 and the mesh points as
they are. The model computes no field, so the fields are those of 0; what
matters is that the client's reader finds one time per design. On several
ranks each rank writes its own part's folder (processor<rank>/N), as a
parallel OpenFOAM run does: every solution is written once, in parts."""

import os
import shutil

from pellunor_standin import require
from korvex import case


def writeSolution(number):
    """Writes solution folder `number` into the case in the working directory."""
    require(isinstance(number, int) and number > 0, "solution number %r is not positive", number)
    folder = os.path.join(case.partFolder(), str(number))
    fields = os.path.join(case.partFolder(), "0")
    require(os.path.isdir(fields), "the case has no folder 0 to take the fields from")
    os.makedirs(os.path.join(folder, "polyMesh"), exist_ok=True)
    for name in sorted(os.listdir(fields)):
        source = os.path.join(fields, name)
        # 0 may hold a copy of 0.orig as a folder of its own: only field files.
        if os.path.isfile(source):
            shutil.copyfile(source, os.path.join(folder, name))
    points = case.meshFile(os.path.join("constant", "polyMesh", "points"))
    shutil.copyfile(points, os.path.join(folder, "polyMesh", os.path.basename(points)))
