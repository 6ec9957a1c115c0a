#!/usr/bin/env python
"""Writes the FFD box wingFFD.xyz: one block of nx x ny x nz control points
around the airfoil of the case's mesh, whose chord is `chord` and whose span
is 0.1."""

import numpy


def writeFFDFile(fileName, nBlocks, nx, ny, nz, points):
    """Plot3d text form: block count, block sizes, then all x, all y and
    all z values, i fastest, then j, then k."""
    f = open(fileName, 'w')
    f.write('%d\n' % nBlocks)
    for block in range(nBlocks):
        f.write('%d %d %d ' % (nx[block], ny[block], nz[block]))
    f.write('\n')
    for block in range(nBlocks):
        for dim in range(3):
            for k in range(nz[block]):
                for j in range(ny[block]):
                    for i in range(nx[block]):
                        f.write('%f ' % points[block][i, j, k, dim])
            if block < nBlocks - 1 or dim < 2:
                f.write('\n')
    f.close()


def returnBlockPoints(corners, nx, ny, nz):
    """Fills the box spanned by its eight corners by linear interpolation:
    along x on the edges 0-4, 1-5, 2-6 and 3-7, then across y, then along z."""
    points = numpy.zeros([nx, ny, nz, 3])
    edge04 = numpy.linspace(corners[0], corners[4], nx)
    edge15 = numpy.linspace(corners[1], corners[5], nx)
    edge26 = numpy.linspace(corners[2], corners[6], nx)
    edge37 = numpy.linspace(corners[3], corners[7], nx)
    for i in range(nx):
        lowZ = numpy.linspace(edge04[i], edge26[i], ny)
        highZ = numpy.linspace(edge15[i], edge37[i], ny)
        for j in range(ny):
            points[i, j, :, :] = numpy.linspace(lowZ[j], highZ[j], nz)
    return points


nBlocks = 1
nx = [__NX__]
ny = [__NY__]
nz = [__NZ__]
# The chord of the profiles the mesh was generated from, in metres.
chord = __CHORD__

corners = numpy.zeros([nBlocks, 8, 3])
corners[0, 0, :] = [-0.010, -0.07, 0.0]
corners[0, 1, :] = [-0.010, -0.07, 0.1]
corners[0, 2, :] = [-0.010, 0.07, 0.0]
corners[0, 3, :] = [-0.010, 0.07, 0.1]
corners[0, 4, :] = [1.01, -0.07, 0.0]
corners[0, 5, :] = [1.01, -0.07, 0.1]
corners[0, 6, :] = [1.01, 0.07, 0.0]
corners[0, 7, :] = [1.01, 0.07, 0.1]
# The table is laid out for a unit chord. Chordwise and across the box grows
# with the chord; spanwise it covers the grid's span, which the mesh program
# keeps at 0.1 whatever the chord.
corners[:, :, 0:2] *= chord

points = []
for block in range(nBlocks):
    points.append(returnBlockPoints(corners[block], nx[block], ny[block], nz[block]))

writeFFDFile('wingFFD.xyz', nBlocks, nx, ny, nz, points)
