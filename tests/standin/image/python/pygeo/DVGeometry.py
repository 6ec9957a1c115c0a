"""Stand-in of pyGeo's DVGeometry."""

import os

import numpy

from pellunor_standin import StandinError, require

FFD_FILE = "./FFD/wingFFD.xyz"
# How far (metres) a point may lie beyond the box and still be embedded: the
# box file's coordinates are rounded to six decimals.
EMBED_TOLERANCE = 1e-6


def readFFD(fileName):
    """The lattice of an FFD box file: an (nx, ny, nz, 3) array."""
    require(os.path.isfile(fileName), "DVGeometry: no FFD box file %s in %s", fileName,
            os.getcwd())
    with open(fileName, "r") as stream:
        tokens = stream.read().split()
    require(tokens, "DVGeometry: the FFD box file %s is empty", fileName)
    try:
        blocks = int(tokens[0])
        nx, ny, nz = (int(t) for t in tokens[1:4])
    except ValueError:
        raise StandinError("DVGeometry: %s does not start with the block count and the "
                           "lattice sizes: %r" % (fileName, tokens[:4]))
    require(blocks == 1, "DVGeometry: %s holds %d blocks, the case has one", fileName, blocks)
    require(nx >= 2 and ny >= 1 and nz == 2,
            "DVGeometry: lattice %d x %d x %d is not a box around the airfoil", nx, ny, nz)
    count = nx * ny * nz
    values = tokens[4:]
    require(len(values) == 3 * count, "DVGeometry: %s holds %d coordinates, the %d x %d x %d "
            "lattice needs %d", fileName, len(values), nx, ny, nz, 3 * count)
    try:
        coordinates = numpy.array([float(v) for v in values])
    except ValueError as error:
        raise StandinError("DVGeometry: %s: %s" % (fileName, error))
    require(numpy.all(numpy.isfinite(coordinates)), "DVGeometry: %s holds non-finite "
            "coordinates", fileName)
    # Point order: i fastest, then j, then k.
    lattice = coordinates.reshape(3, nz, ny, nx).transpose(3, 2, 1, 0)
    x, y, z = lattice[..., 0], lattice[..., 1], lattice[..., 2]
    require(numpy.all(numpy.diff(x, axis=0) > 0), "DVGeometry: x does not grow with i")
    if ny > 1:
        require(numpy.all(numpy.diff(y, axis=1) > 0), "DVGeometry: y does not grow with j")
    require(numpy.all(numpy.diff(z, axis=2) > 0), "DVGeometry: z does not grow with k")
    return lattice


class DVGeometry:
    """The FFD box with its design variables: global ones with a callback
    (the angle of attack) and local ones that move box points (the shape)."""

    def __init__(self, fileName, *args, **kwargs):
        require(fileName == FFD_FILE, "DVGeometry: the box is %r, the case's box is %r",
                fileName, FFD_FILE)
        self.lattice = readFFD(fileName)
        self.shape = self.lattice.shape[:3]
        self.count = int(numpy.prod(self.shape))
        self.refAxes = {}
        self.globals = {}
        self.locals = {}
        self.pointSets = {}

    def bounds(self):
        points = self.lattice.reshape(-1, 3)
        return points.min(axis=0), points.max(axis=0)

    def addPointSet(self, points, ptName, **kwargs):
        """Embeds points (an (n, 3) array) in the box, as the framework does
        with the design surfaces of the mesh: a point that the box does not
        enclose has no place in its volume, and the run stops. The box file
        holds six decimals, so points that far beyond a face still count as
        inside."""
        points = numpy.asarray(points, dtype=float)
        require(points.ndim == 2 and points.shape[1] == 3 and len(points) > 0,
                "addPointSet %s: %r is not a list of points [x, y, z]", ptName, points.shape)
        require(ptName not in self.pointSets, "addPointSet: point set %r twice", ptName)
        low, high = self.bounds()
        outside = numpy.any((points < low - EMBED_TOLERANCE) | (points > high + EMBED_TOLERANCE),
                            axis=1)
        if numpy.any(outside):
            first = points[outside][0]
            pointLow, pointHigh = points.min(axis=0), points.max(axis=0)
            raise StandinError(
                "DVGeometry: %d of the %d points of %s lie outside the FFD box and cannot be "
                "embedded; the box spans x %g..%g, y %g..%g, z %g..%g, the points x %g..%g, "
                "y %g..%g, z %g..%g (first outside: %g %g %g)"
                % (numpy.count_nonzero(outside), len(points), ptName, low[0], high[0], low[1],
                   high[1], low[2], high[2], pointLow[0], pointHigh[0], pointLow[1],
                   pointHigh[1], pointLow[2], pointHigh[2], first[0], first[1], first[2]))
        self.pointSets[ptName] = points

    def addRefAxis(self, name, curve=None, xFraction=None, alignIndex=None, **kwargs):
        require(name not in self.refAxes, "addRefAxis: %r twice", name)
        require(xFraction is not None and 0 <= xFraction <= 1,
                "addRefAxis: xFraction %r is not a fraction of the box", xFraction)
        require(alignIndex in ("i", "j", "k"), "addRefAxis: alignIndex %r", alignIndex)
        self.refAxes[name] = (xFraction, alignIndex)

    def getLocalIndex(self, iVol):
        require(iVol == 0, "getLocalIndex: the box has one volume, not %r", iVol)
        nx, ny, nz = self.shape
        return numpy.arange(self.count).reshape(nz, ny, nx).transpose(2, 1, 0)

    def addGeoDVLocal(self, dvName, lower=None, upper=None, scale=1.0, axis="y",
                      pointSelect=None, **kwargs):
        from pygeo.geo_utils import PointSelect

        require(self.refAxes, "addGeoDVLocal before addRefAxis")
        require(dvName not in self.locals and dvName not in self.globals,
                "addGeoDVLocal: %r twice", dvName)
        require(axis in ("x", "y", "z"), "addGeoDVLocal: axis %r", axis)
        require(isinstance(pointSelect, PointSelect), "addGeoDVLocal: pointSelect is %r",
                pointSelect)
        points = pointSelect.getPoints(self.count)
        require(sorted(points) == list(range(self.count)),
                "addGeoDVLocal: %d of the %d box points are selected", len(set(points)),
                self.count)
        require(lower is not None and upper is not None and lower < upper,
                "addGeoDVLocal: bounds %r, %r", lower, upper)
        self.locals[dvName] = {"points": points, "lower": lower, "upper": upper,
                               "scale": scale, "value": numpy.zeros(len(points))}

    def addGeoDVGlobal(self, dvName, value, func, lower=None, upper=None, scale=1.0, **kwargs):
        require(self.refAxes, "addGeoDVGlobal before addRefAxis")
        require(dvName not in self.locals and dvName not in self.globals,
                "addGeoDVGlobal: %r twice", dvName)
        require(callable(func), "addGeoDVGlobal: %r is not a function", func)
        value = numpy.atleast_1d(numpy.asarray(value, dtype=float))
        require(value.size == 1 and lower is not None and upper is not None and
                lower <= value[0] <= upper,
                "addGeoDVGlobal: %s = %r lies outside [%r, %r]", dvName, value, lower, upper)
        self.globals[dvName] = {"func": func, "lower": lower, "upper": upper, "scale": scale,
                                "value": value}

    def names(self):
        return list(self.globals) + list(self.locals)

    def globalNames(self):
        return list(self.globals)

    def getValues(self):
        values = {}
        for name, dv in list(self.globals.items()) + list(self.locals.items()):
            values[name] = numpy.array(dv["value"], dtype=float)
        return values

    def setDesignVars(self, dvDict):
        for name, value in dvDict.items():
            if name not in self.globals and name not in self.locals:
                continue  # constraint values and other entries of a funcs dict
            dv = self.globals.get(name) or self.locals[name]
            value = numpy.atleast_1d(numpy.asarray(value, dtype=float))
            require(value.shape == dv["value"].shape, "setDesignVars: %s has %d values, not %d",
                    name, value.size, dv["value"].size)
            require(numpy.all(numpy.isfinite(value)), "setDesignVars: %s is not finite", name)
            dv["value"] = value
        # The global variables act through their callbacks (the angle of
        # attack turns the inlet velocity of the solver).
        for dv in self.globals.values():
            dv["func"](dv["value"], self)

    def shapeValues(self):
        values = [v for dv in self.locals.values() for v in dv["value"]]
        require(values, "the box has no local design variables")
        return values

    def addVariablesPyOpt(self, optProb):
        from pyoptsparse import Optimization

        require(isinstance(optProb, Optimization), "addVariablesPyOpt: %r", optProb)
        for name, dv in list(self.globals.items()) + list(self.locals.items()):
            optProb.addVarGroup(name, dv["value"].size, "c", value=dv["value"],
                                lower=dv["lower"], upper=dv["upper"], scale=dv["scale"])
