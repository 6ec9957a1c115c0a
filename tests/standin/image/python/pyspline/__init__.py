"""Stand-in of pySpline for the tests: the interpolating B-spline curve that
the case's programs use.

Curve(x=..., y=..., z=..., k=3) or Curve(X=points, k=3) builds a B-spline of
order k (degree k - 1) through the points, parameterized from 0 to 1 by the
length of the polygon through them. Calling the curve with a parameter (or an
array of them) gives the point (or an N x dim array); X holds the fitted data
points.
"""

import numpy

__all__ = ['Curve']


def _basis(knots, degree, u):
    """Values of every B-spline basis function of `degree` at the parameters
    u (an array): a len(u) x nCtl matrix, by the Cox-de Boor recursion."""
    nCtl = len(knots) - degree - 1
    u = numpy.asarray(u, dtype=float)
    # Degree 0: the half-open knot spans; the last non-empty span is closed so
    # that u = 1 belongs to it.
    lastSpan = max(i for i in range(len(knots) - 1) if knots[i] < knots[i + 1])
    n = numpy.zeros((len(u), len(knots) - 1))
    for i in range(len(knots) - 1):
        if knots[i] < knots[i + 1]:
            inside = (u >= knots[i]) & (u < knots[i + 1])
            if i == lastSpan:
                inside |= u == knots[i + 1]
            n[:, i] = inside
    for p in range(1, degree + 1):
        nNext = numpy.zeros((len(u), len(knots) - 1 - p))
        for i in range(len(knots) - 1 - p):
            left = knots[i + p] - knots[i]
            right = knots[i + p + 1] - knots[i + 1]
            if left > 0:
                nNext[:, i] += (u - knots[i]) / left * n[:, i]
            if right > 0:
                nNext[:, i] += (knots[i + p + 1] - u) / right * n[:, i + 1]
        n = nNext
    return n[:, :nCtl]


class Curve(object):
    def __init__(self, x=None, y=None, z=None, X=None, k=3, **kwargs):
        if X is None:
            columns = [numpy.asarray(c, dtype=float) for c in (x, y, z) if c is not None]
            X = numpy.column_stack(columns)
        X = numpy.array(X, dtype=float)
        if X.ndim == 1:
            X = X.reshape(-1, 1)
        if len(X) < 2:
            raise ValueError('a curve needs at least two points')
        self.X = X
        self.nCtl = len(X)
        self.k = min(int(k), self.nCtl)
        degree = self.k - 1

        # Parameters by accumulated polygon length, from 0 to 1.
        steps = numpy.sqrt(((X[1:] - X[:-1]) ** 2).sum(axis=1))
        s = numpy.concatenate(([0.0], numpy.cumsum(steps)))
        if s[-1] <= 0:
            raise ValueError('the points of a curve must not all coincide')
        self.s = s / s[-1]

        # Clamped knots placed by averaging the parameters (de Boor), so the
        # collocation matrix is regular and the curve passes through X.
        inner = [self.s[j:j + degree].mean() for j in range(1, self.nCtl - degree)]
        self.t = numpy.concatenate(([0.0] * self.k, inner, [1.0] * self.k))
        self.degree = degree
        matrix = _basis(self.t, degree, self.s)
        self.coef = numpy.linalg.solve(matrix, X)

    def getValue(self, u):
        scalar = numpy.ndim(u) == 0
        u = numpy.clip(numpy.atleast_1d(numpy.asarray(u, dtype=float)), 0.0, 1.0)
        values = _basis(self.t, self.degree, u).dot(self.coef)
        return values[0] if scalar else values

    __call__ = getValue
