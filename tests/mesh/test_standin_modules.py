"""The stand-in image's pySpline and pyHyp: what the mesh program relies on."""

import os
import sys
import tempfile
import unittest

import numpy

sys.path.insert(0, os.path.join(os.environ["PELLUNOR_SOURCE_DIR"], "tests", "standin", "image", "python"))

from pyspline import Curve  # noqa: E402
from pyhyp import pyHyp  # noqa: E402
from pellunor_ogrid import read_plot3d  # noqa: E402


class CurveTest(unittest.TestCase):
    def test_passes_through_its_points(self):
        x = numpy.linspace(0.0, 1.0, 17) ** 2
        y = 0.1 * numpy.sin(3.0 * x)
        curve = Curve(x=list(x), y=list(y), z=[0.0] * len(x), k=3)
        self.assertEqual(curve.X.shape, (17, 3))
        numpy.testing.assert_allclose(curve(curve.s), curve.X, atol=1e-12)
        numpy.testing.assert_allclose(curve(0.0), [x[0], y[0], 0.0], atol=1e-12)
        numpy.testing.assert_allclose(curve(1.0), [x[-1], y[-1], 0.0], atol=1e-12)

    def test_parameter_runs_by_length(self):
        # On a straight line the arc-length parameter is the fraction of the way.
        t = numpy.array([0.0, 0.05, 0.3, 0.31, 0.8, 1.0])
        points = numpy.column_stack([3.0 * t, 4.0 * t, 0.0 * t])
        curve = Curve(X=points, k=3)
        u = numpy.array([0.0, 0.25, 0.5, 0.9, 1.0])
        numpy.testing.assert_allclose(curve(u), numpy.column_stack([3.0 * u, 4.0 * u, 0.0 * u]),
                                      atol=1e-12)

    def test_array_of_parameters_gives_rows(self):
        curve = Curve(X=[[0.0, 0.0, 0.0], [1.0, 1.0, 0.0], [2.0, 0.0, 0.0]], k=3)
        self.assertEqual(curve(numpy.linspace(0, 1, 7)).shape, (7, 3))
        refit = Curve(X=curve(numpy.linspace(0, 1, 7)), k=3)
        numpy.testing.assert_allclose(refit.X, curve(numpy.linspace(0, 1, 7)))


def write_surface(path, n=41, span=0.1):
    """An ellipse outline, closed by a repeat of its first point, on two
    spanwise layers, in the mesh program's surface-grid layout."""
    angle = numpy.linspace(0.0, 2.0 * numpy.pi, n)
    x = 0.5 + 0.5 * numpy.cos(angle)
    y = 0.06 * numpy.sin(angle)
    x[-1], y[-1] = x[0], y[0]
    with open(path, "w") as f:
        f.write("1\n%d 2 1\n" % n)
        for values in (x, y):
            for layer in range(2):
                f.writelines("%20.16f\n" % v for v in values)
        for z in (0.0, span):
            f.writelines("%20.16f\n" % z for _ in range(n))
    return x, y


class PyHypTest(unittest.TestCase):
    def options(self, **changes):
        options = {"inputFile": "surfaceMesh.xyz", "unattachedEdgesAreSymmetry": False,
                   "outerFaceBC": "farField", "autoConnect": True,
                   "BC": {1: {"jLow": "zSymm", "jHigh": "zSymm"}}, "families": "wall",
                   "N": 12, "s0": 0.004, "marchDist": 5.0, "ps0": -1, "pGridRatio": -1,
                   "cMax": 1.0, "epsE": 2.0, "epsI": 4.0, "theta": 2.0, "volCoef": 0.20,
                   "volBlend": 0.0005, "volSmoothIter": 20}
        options.update(changes)
        return options

    def test_extrudes_in_layers_to_the_marching_distance(self):
        with tempfile.TemporaryDirectory() as folder:
            os.chdir(folder)
            x, y = write_surface("surfaceMesh.xyz")
            hyp = pyHyp(options=self.options())
            hyp.run()
            hyp.writePlot3D("volumeMesh.xyz")
            grid = read_plot3d("volumeMesh.xyz")
        self.assertEqual(grid.shape, (41, 2, 12, 3))
        # Layer 0 is the surface itself, on both spanwise layers.
        for j, z in enumerate((0.0, 0.1)):
            numpy.testing.assert_allclose(grid[:, j, 0, 0], x, atol=1e-12)
            numpy.testing.assert_allclose(grid[:, j, 0, 1], y, atol=1e-12)
            numpy.testing.assert_allclose(grid[:, j, :, 2], z, atol=1e-12)
        # The first layer lies s0 off the wall, the last one far out.
        first = numpy.hypot(grid[:, 0, 1, 0] - x, grid[:, 0, 1, 1] - y)
        numpy.testing.assert_allclose(first, 0.004, rtol=0.05)
        outer = numpy.hypot(grid[:, 0, -1, 0] - 0.5, grid[:, 0, -1, 1])
        self.assertTrue(numpy.all(outer > 4.0) and numpy.all(outer < 6.0), outer)
        # The seam stays closed.
        numpy.testing.assert_allclose(grid[0], grid[-1], atol=1e-12)

    def test_unknown_option_is_refused(self):
        with self.assertRaises(KeyError):
            pyHyp(options=self.options(marchDistance=5.0))

    def test_write_before_run_fails(self):
        with self.assertRaises(RuntimeError):
            pyHyp(options=self.options()).writePlot3D("volumeMesh.xyz")


if __name__ == "__main__":
    unittest.main()
