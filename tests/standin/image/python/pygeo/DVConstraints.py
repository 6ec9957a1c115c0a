"""Stand-in of pyGeo's DVConstraints."""

import numpy

from pellunor_standin import require


def _stations(name, points):
    array = numpy.asarray(points, dtype=float)
    require(array.shape == (2, 3) and numpy.all(numpy.isfinite(array)),
            "%s must be two finite points [x, y, z], got %r", name, points)
    return array


class DVConstraints:
    """Volume, thickness and linear shape constraints on the FFD box."""

    def __init__(self, *args, **kwargs):
        self.DVGeo = None
        self.surface = None
        self.constraints = []  # (name, count, linear, lower, upper)
        self.linear = []

    def _name(self, kind):
        """pyGeo's constraint names: DVCon1_<kind>_<number of that kind>."""
        number = sum(1 for c in self.constraints if c[0].startswith("DVCon1_" + kind + "_"))
        return "DVCon1_%s_%d" % (kind, number)

    def setDVGeo(self, DVGeo):
        from pygeo import DVGeometry

        require(isinstance(DVGeo, DVGeometry), "setDVGeo: %r is no DVGeometry", DVGeo)
        self.DVGeo = DVGeo

    def setSurface(self, surface):
        from korvex.pykorvex import _Surface

        require(isinstance(surface, _Surface),
                "setSurface needs the solver's triangulated surface, got %r", surface)
        self.surface = surface

    def _checkStations(self, kind, leList, teList, nSpan, nChord, lower, upper, scaled):
        require(self.DVGeo is not None and self.surface is not None,
                "%s before setDVGeo and setSurface", kind)
        le = _stations("leList", leList)
        te = _stations("teList", teList)
        low, high = self.DVGeo.bounds()
        for name, points in (("leList", le), ("teList", te)):
            require(numpy.all(points >= low) and numpy.all(points <= high),
                    "%s: %s %r lies outside the FFD box %r .. %r", kind, name, points.tolist(),
                    low.tolist(), high.tolist())
        # The stations span the airfoil: from just behind the leading edge to
        # just before the trailing edge, at the two spanwise ends of the grid.
        chord = high[0] - low[0]
        span = high[2] - low[2]
        require(numpy.all(le[:, 0] == le[0, 0]) and numpy.all(te[:, 0] == te[0, 0]),
                "%s: the stations are not at one chordwise position each", kind)
        require(te[0, 0] - le[0, 0] > 0.9 * chord,
                "%s: the stations from x = %g to x = %g do not span the box's chord %g", kind,
                le[0, 0], te[0, 0], chord)
        require(numpy.array_equal(le[:, 2], te[:, 2]) and le[1, 2] - le[0, 2] > 0.9 * span,
                "%s: the stations from z = %g to z = %g do not span the box's span %g", kind,
                le[0, 2], le[1, 2], span)
        require(isinstance(nSpan, int) and isinstance(nChord, int) and nSpan >= 2 and
                nChord >= 2, "%s: nSpan %r and nChord %r", kind, nSpan, nChord)
        require(lower is not None and upper is not None and 0 <= lower <= upper,
                "%s: bounds lower=%r, upper=%r", kind, lower, upper)
        require(scaled is True, "%s: the bounds are relative (scaled=True)", kind)

    def addVolumeConstraint(self, leList, teList, nSpan=10, nChord=10, lower=1.0, upper=3.0,
                            scaled=True, **kwargs):
        self._checkStations("addVolumeConstraint", leList, teList, nSpan, nChord, lower, upper,
                            scaled)
        self.constraints.append((self._name("volume_constraint"), 1, False, lower, upper))

    def addThicknessConstraints2D(self, leList, teList, nSpan=10, nChord=10, lower=1.0,
                                  upper=3.0, scaled=True, **kwargs):
        self._checkStations("addThicknessConstraints2D", leList, teList, nSpan, nChord, lower,
                            upper, scaled)
        self.constraints.append((self._name("thickness_constraints"), nSpan * nChord, False,
                                 lower, upper))

    def addLinearConstraintsShape(self, indSetA, indSetB, factorA=1.0, factorB=1.0, lower=0.0,
                                  upper=0.0, **kwargs):
        require(self.DVGeo is not None, "addLinearConstraintsShape before setDVGeo")
        count = self.DVGeo.count
        require(len(indSetA) == len(indSetB) and len(indSetA) > 0,
                "addLinearConstraintsShape: %d and %d indices", len(indSetA), len(indSetB))
        pairs = list(zip((int(a) for a in indSetA), (int(b) for b in indSetB)))
        require(all(0 <= a < count and 0 <= b < count and a != b for a, b in pairs),
                "addLinearConstraintsShape: the pairs %r are not pairs of box points", pairs)
        require(factorA in (1.0, -1.0) and factorB in (1.0, -1.0) and lower == upper == 0.0,
                "addLinearConstraintsShape: factors %r, %r, bounds %r, %r", factorA, factorB,
                lower, upper)
        name = self._name("linear_constraint")
        self.linear.append((name, pairs, factorA, factorB))
        self.constraints.append((name, len(pairs), True, lower, upper))

    def addConstraintsPyOpt(self, optProb):
        from pyoptsparse import Optimization

        require(isinstance(optProb, Optimization), "addConstraintsPyOpt: %r", optProb)
        for name, count, linear, lower, upper in self.constraints:
            optProb.addConGroup(name, count, lower=lower, upper=upper, linear=linear)

    def _shape(self):
        return numpy.asarray(self.DVGeo.shapeValues(), dtype=float)

    def evalFunctions(self, funcs):
        shape = self._shape()
        for name, count, linear, lower, upper in self.constraints:
            if linear:
                pairs, factorA, factorB = next((p, a, b) for n, p, a, b in self.linear
                                               if n == name)
                funcs[name] = numpy.array([factorA * shape[a] + factorB * shape[b]
                                           for a, b in pairs])
            else:
                funcs[name] = numpy.full(count, 1.0 + 0.2 * float(shape.mean()))

    def evalFunctionsSens(self, funcsSens):
        n = len(self._shape())
        for name, count, linear, lower, upper in self.constraints:
            funcsSens[name] = {"shapey": numpy.full((count, n), 0.2 / n)}
