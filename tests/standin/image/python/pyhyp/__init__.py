"""Stand-in of pyHyp for the tests: extrudes the mesh program's surface grid
into an O-grid, in the point order of pyHyp's volume grids.

pyHyp(options=dict) takes the options of the real module (an unknown key is
refused, as pyHyp refuses it); run() reads the surface grid named by
"inputFile" -- a closed outline along i and the spanwise layers along j --
and marches it out in "N" layers to "marchDist", the first layer "s0" off the
wall; writePlot3D(fileName) writes the volume grid as a formatted PLOT3D
file. Real pyHyp grids are smoother; this one only has to be a valid mesh.
"""

import numpy

from pellunor_ogrid import extrude_ogrid, read_plot3d, write_plot3d

__all__ = ["pyHyp"]

KNOWN_OPTIONS = {
    "inputFile", "fileType", "skip", "mode", "unattachedEdgesAreSymmetry",
    "outerFaceBC", "BC", "families", "autoConnect", "noPointReduce",
    "N", "s0", "nConstantStart", "nConstantEnd", "marchDist", "nodeTol",
    "splay", "splayEdgeOrthogonality", "splayCornerOrthogonality",
    "cornerAngle", "coarsen", "ps0", "pGridRatio", "slExp", "epsE", "epsI",
    "theta", "volCoef", "volBlend", "volSmoothIter", "volSmoothSchedule",
    "cMax", "kspRelTol", "kspMaxIts", "preConLag", "kspSubspaceSize",
    "writeMetrics", "outputType", "outputFile",
}


class pyHyp(object):
    def __init__(self, fileName=None, options=None, **kwargs):
        options = dict(options or {})
        unknown = sorted(set(options) - KNOWN_OPTIONS)
        if unknown:
            raise KeyError("pyHyp: unknown options %s" % ", ".join(unknown))
        for key in ("inputFile", "N", "s0", "marchDist"):
            if key not in options:
                raise KeyError("pyHyp: the option %r is needed" % key)
        self.options = options
        self.X = None

    def run(self):
        surface = read_plot3d(self.options["inputFile"])
        if surface.shape[2] != 1:
            raise ValueError("pyHyp: the surface grid must be one point thick in k")
        n_span = surface.shape[1]
        x = surface[:, 0, 0, 0]
        y = surface[:, 0, 0, 1]
        z = surface[0, :, 0, 2]
        grid = extrude_ogrid(x, y, int(self.options["N"]), float(self.options["marchDist"]),
                             float(self.options["s0"]), z_span=z[-1] - z[0], n_span=n_span)
        # Symmetry planes at jLow and jHigh: every spanwise layer keeps the z
        # of its surface layer.
        for j in range(n_span):
            grid[:, j, :, 2] = z[j]
        print("pyHyp: extruded %d x %d surface points in %d layers to %g"
              % (surface.shape[0], n_span, grid.shape[2], float(self.options["marchDist"])))
        self.X = grid

    def writePlot3D(self, fileName):
        if self.X is None:
            raise RuntimeError("pyHyp: run() has not been called")
        write_plot3d(fileName, self.X)
