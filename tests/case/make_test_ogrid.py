#!/usr/bin/python3
"""Writes a small O-grid around a NACA 0012 with a blunt trailing edge.

The outline is closed the way the mesh program closes it: the upper surface
from the trailing edge to the leading edge, the lower surface on to the
trailing edge, then the blunt trailing-edge points up to the start point.

usage: make_test_ogrid.py OUTPUT.xyz [N_SURFACE N_LAYERS]
"""

import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "standin", "image", "python"))
import pellunor_ogrid  # noqa: E402


def naca0012_outline(n_surface, n_te):
    beta = numpy.linspace(0.0, numpy.pi, n_surface)
    x = 0.5 * (1.0 - numpy.cos(beta))
    t = 0.12
    half = 5.0 * t * (0.2969 * numpy.sqrt(x) - 0.1260 * x - 0.3516 * x**2
                      + 0.2843 * x**3 - 0.1015 * x**4)
    upper_x, upper_y = x, half
    lower_x, lower_y = x, -half
    te_y = numpy.linspace(lower_y[-1], upper_y[-1], n_te)[1:]
    te_x = numpy.full(te_y.size, upper_x[-1])
    outline_x = numpy.concatenate([upper_x[::-1], lower_x[1:], te_x])
    outline_y = numpy.concatenate([upper_y[::-1], lower_y[1:], te_y])
    return outline_x, outline_y


def main(argv):
    path = argv[1]
    n_surface = int(argv[2]) if len(argv) > 2 else 31
    n_layers = int(argv[3]) if len(argv) > 3 else 17
    x, y = naca0012_outline(n_surface, 5)
    grid = pellunor_ogrid.extrude_ogrid(x, y, n_layers, march_dist=10.0, s0=2e-3)
    pellunor_ogrid.write_plot3d(path, grid)


if __name__ == "__main__":
    main(sys.argv)
