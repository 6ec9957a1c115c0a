"""Stand-in of IDWarp for the tests: the mesh-warping object USMesh, which
checks that it is given the OpenFOAM case it runs in."""

import os

from pellunor_standin import require

__all__ = ["USMesh"]

MESH_FILES = ("points", "faces", "owner", "neighbour", "boundary")


class USMesh:
    def __init__(self, options=None, comm=None, **kwargs):
        require(isinstance(options, dict), "USMesh needs options=<dict>, got %r", options)
        require(comm is not None and hasattr(comm, "Get_rank"),
                "USMesh needs comm=<an MPI communicator>")
        unknown = [k for k in options if k not in ("gridFile", "fileType", "symmetryPlanes",
                                                    "aExp", "bExp", "LdefFact", "alpha0")]
        require(not unknown, "USMesh: unknown options %s", unknown)
        grid = options.get("gridFile")
        require(grid == os.getcwd(), "USMesh: gridFile %r is not the case folder %r", grid,
                os.getcwd())
        require(options.get("fileType") == "openfoam", "USMesh: fileType %r",
                options.get("fileType"))
        for name in MESH_FILES:
            path = os.path.join(grid, "constant", "polyMesh", name)
            require(os.path.isfile(path) or os.path.isfile(path + ".gz"), "USMesh: no %s", path)
        planes = options.get("symmetryPlanes")
        require(isinstance(planes, list) and len(planes) == 2 and
                all(len(p) == 2 and all(len(v) == 3 for v in p) for p in planes),
                "USMesh: symmetryPlanes %r are not two planes of a point and a normal", planes)
        self.options = options
        self.symmetryPlanes = planes
