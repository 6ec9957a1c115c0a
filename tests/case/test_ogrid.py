#!/usr/bin/python3
"""The O-grid module of the mesh stand-in: point order, layer heights, the
PLOT3D text it writes and reads, and the grids it refuses."""

import os
import sys
import tempfile
import unittest

import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "standin", "image", "python"))
sys.path.insert(0, HERE)

import make_test_ogrid  # noqa: E402
import pellunor_ogrid  # noqa: E402


class OGridTest(unittest.TestCase):
    def setUp(self):
        self.x, self.y = make_test_ogrid.naca0012_outline(21, 5)
        self.grid = pellunor_ogrid.extrude_ogrid(self.x, self.y, 9, march_dist=5.0, s0=1e-3)

    def test_point_order_is_outline_span_layers(self):
        grid = self.grid
        self.assertEqual(grid.shape, (self.x.size, 2, 9, 3))
        # The wall layer is the outline itself, in both spanwise planes.
        for j, z in enumerate([0.0, 0.1]):
            numpy.testing.assert_array_equal(grid[:, j, 0, 0], self.x)
            numpy.testing.assert_array_equal(grid[:, j, 0, 1], self.y)
            self.assertTrue(numpy.all(grid[:, j, :, 2] == z))
        numpy.testing.assert_array_equal(grid[:, 0, :, :2], grid[:, 1, :, :2])

    def test_closed_outline_keeps_its_seam(self):
        # The outline ends where it starts: the seam points coincide in
        # every layer, so the converter can merge them.
        self.assertEqual((self.x[0], self.y[0]), (self.x[-1], self.y[-1]))
        numpy.testing.assert_array_equal(self.grid[0], self.grid[-1])

    def test_layers_grow_from_the_first_height_to_the_marching_distance(self):
        heights = pellunor_ogrid.layer_heights(9, 5.0, 1e-3)
        self.assertEqual(heights[0], 0.0)
        self.assertAlmostEqual(heights[1], 1e-3, places=15)
        self.assertEqual(heights[-1], 5.0)
        steps = numpy.diff(heights)
        ratios = steps[1:-1] / steps[:-2]
        numpy.testing.assert_allclose(ratios, ratios[0], rtol=1e-9)

        first = numpy.linalg.norm(self.grid[:, 0, 1, :2] - self.grid[:, 0, 0, :2], axis=1)
        numpy.testing.assert_allclose(first, 1e-3, rtol=1e-12)
        # The far field lies about the marching distance off the airfoil.
        centre = numpy.array([0.5, 0.0])
        far = numpy.linalg.norm(self.grid[:, 0, -1, :2] - centre, axis=1)
        self.assertTrue(numpy.all(far > 5.0) and numpy.all(far < 5.6), far)

    def test_written_file_reads_back_in_plot3d_order(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "volumeMesh.xyz")
            pellunor_ogrid.write_plot3d(path, self.grid)
            with open(path) as f:
                lines = f.read().splitlines()
            ni, nj, nk = self.grid.shape[:3]
            self.assertEqual(lines[0], "1")
            self.assertEqual(lines[1], "%d %d %d" % (ni, nj, nk))
            self.assertEqual(len(lines), 2 + 3 * ni * nj * nk)
            values = numpy.array(lines[2:], dtype=float)
            count = ni * nj * nk
            # x, then y, then z; i fastest, then j, then k.
            self.assertEqual(values[1], self.grid[1, 0, 0, 0])
            self.assertEqual(values[ni], self.grid[0, 1, 0, 0])
            self.assertEqual(values[ni * nj], self.grid[0, 0, 1, 0])
            self.assertEqual(values[count + 2], self.grid[2, 0, 0, 1])
            self.assertEqual(values[2 * count + ni], 0.1)
            numpy.testing.assert_array_equal(pellunor_ogrid.read_plot3d(path), self.grid)

    def test_reads_the_surface_grid_of_the_mesh_program(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "surfaceMesh.xyz")
            xs = [1.0, 0.0, 1.0]
            ys = [0.0, 0.1, 0.0]
            with open(path, "w") as f:
                f.write("1\n3 2 1\n")
                for values in (xs + xs, ys + ys, [0.0] * 3 + [0.1] * 3):
                    f.write("".join("%20.16f\n" % v for v in values))
            surface = pellunor_ogrid.read_plot3d(path)
            self.assertEqual(surface.shape, (3, 2, 1, 3))
            numpy.testing.assert_array_equal(surface[:, 0, 0, 0], xs)
            numpy.testing.assert_array_equal(surface[:, 1, 0, 1], ys)
            numpy.testing.assert_array_equal(surface[0, :, 0, 2], [0.0, 0.1])

    def test_outline_direction_does_not_matter(self):
        grid = pellunor_ogrid.extrude_ogrid(self.x[::-1], self.y[::-1], 9, 5.0, 1e-3)
        # Reversed outline, same grid points, each layer reversed.
        numpy.testing.assert_allclose(grid[::-1], self.grid, atol=1e-12)

    def test_refuses_what_cannot_make_a_grid(self):
        # A deep notch: the layers fold into it long before the far field.
        angles = numpy.linspace(0.0, 2.0 * numpy.pi, 81)
        radius = 1.0 - 0.9 * numpy.exp(-((angles - numpy.pi) / 0.15)**2)
        with self.assertRaises(ValueError):
            pellunor_ogrid.extrude_ogrid(radius * numpy.cos(angles), radius * numpy.sin(angles),
                                         30, march_dist=10.0, s0=0.05, normal_smoothing=0,
                                         spreading=0.0)
        with self.assertRaises(ValueError):
            pellunor_ogrid.extrude_ogrid([0.0, 1.0, 2.0], [0.0, 0.0, 0.0], 5, 1.0, 0.1)
        with self.assertRaises(ValueError):
            pellunor_ogrid.extrude_ogrid(self.x, self.y, 1, 1.0, 0.1)
        with self.assertRaises(ValueError):
            pellunor_ogrid.write_plot3d(os.devnull, numpy.zeros((3, 2, 3)))


if __name__ == "__main__":
    unittest.main()
