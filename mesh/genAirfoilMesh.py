#!/usr/bin/env python


from pyhyp import pyHyp
import numpy
from pyspline import *


prefix = './profiles/'
airfoilProfilePS = prefix + '__LOWER_PROFILE_NAME__'
airfoilProfileSS = prefix + '__UPPER_PROFILE_NAME__'
ZSpan = 0.1
nSpan = 2
dX1PS = __dX1PS__
Alpha1PS = 1.2
dX2PS = __dX2PS__
Alpha2PS = 1.2
dXMaxPS = __dXMaxPS__

dX1SS = __dX1SS__
Alpha1SS = 1.2
dX2SS = __dX2SS__
Alpha2SS = 1.2
dXMaxSS = __dXMaxSS__

NpTE = __NpTE__

NpExtrude = __NpExtrude__
yWall = __yWall__
marchDist = __marchDist__



# The names ending in PS belong to the lower (pressure) surface, those ending
# in SS to the upper (suction) surface.


import sys


def cannotUse(fileName, why):
    """Ends the program at a profile it cannot use, naming the profile."""
    print('Cannot use the profile %s: %s' % (fileName, why), file=sys.stderr, flush=True)
    sys.exit(1)


def readProfile(fileName):
    """x and y of every line of a profile file (further columns ignored)."""
    x = []
    y = []
    z = []
    try:
        with open(fileName, 'r') as f:
            for number, line in enumerate(f, 1):
                columns = line.split()
                try:
                    x.append(float(columns[0]))
                    y.append(float(columns[1]))
                except (ValueError, IndexError):
                    cannotUse(fileName, 'line %d, %r, is not a pair of numbers x y'
                              % (number, line.rstrip('\n')))
                z.append(0.0)
    except OSError as error:
        cannotUse(fileName, 'it cannot be read (%s)' % error.strerror)
    except UnicodeDecodeError:
        cannotUse(fileName, 'it is not a text file')
    if len(x) < 3:
        cannotUse(fileName, 'it holds %d points; a profile needs at least 3' % len(x))
    return x, y, z


class SpacingError(ValueError):
    """Spacings of the form that give no distribution, whatever the profile."""


def stretchCount(dX, alpha, dXMax):
    """Steps of a geometric series from dX until a step exceeds dXMax."""
    t = dX
    for i in range(1000):
        if t > dXMax:
            return i
        t = t * alpha
    raise SpacingError('a first spacing of %g never grows beyond the largest '
                     'spacing %g' % (dX, dXMax))


def distribution(xEnd, dX1, alpha1, dX2, alpha2, dXMax):
    """Stations from 0 to xEnd: stretched from dX1 at the leading edge,
    constant in the middle, stretched down to dX2 at the trailing edge."""
    nStretch1 = stretchCount(dX1, alpha1, dXMax)
    nStretch2 = stretchCount(dX2, alpha2, dXMax)

    xLConst = xEnd
    for i in range(nStretch1):
        xLConst -= dX1 * alpha1 ** i
    for i in range(nStretch2):
        xLConst -= dX2 * alpha2 ** i
    nXConst = int(xLConst / dXMax)
    dXMax = xLConst / nXConst

    stations = [0.0]
    dX = dX1
    for i in range(nStretch1):
        stations.append(stations[-1] + dX)
        dX = dX * alpha1
    for i in range(nXConst):
        stations.append(stations[-1] + dXMax)
    dX = dX2 * alpha2 ** (nStretch2 - 1)
    for i in range(nStretch2):
        stations.append(stations[-1] + dX)
        dX = dX / alpha2
    return numpy.array(stations), nStretch1, nXConst, nStretch2


def refitSurface(x, y, z, stations):
    """The profile refitted with a B-spline and sampled at the stations.

    The curve runs from 0 to 1 along the profile; the stations run from 0
    to the profile's last x, so they are taken relative to that length."""
    curve = Curve(x=x, y=y, z=z, k=3)
    points = curve(stations / x[-1])
    refit = Curve(X=points, k=3)
    return refit.X[:, 0], refit.X[:, 1]


xPS, yPS, zPS = readProfile(airfoilProfilePS)
xSS, ySS, zSS = readProfile(airfoilProfileSS)

def meshSurface(fileName, x, y, z, dX1, alpha1, dX2, alpha2, dXMax):
    """The stations and the refitted surface of one profile; a profile whose
    surface cannot be distributed or fitted is named."""
    try:
        stations, nStretch1, nXConst, nStretch2 = distribution(
            x[-1], dX1, alpha1, dX2, alpha2, dXMax)
        surfaceX, surfaceY = refitSurface(x, y, z, stations)
    except SpacingError:
        raise
    except Exception as error:
        cannotUse(fileName, 'its surface cannot be meshed (%r)' % error)
    return surfaceX, surfaceY, nStretch1, nXConst, nStretch2


surfacePSx, surfacePSy, nStretch1PS, nXConstPS, nStretch2PS = meshSurface(
    airfoilProfilePS, xPS, yPS, zPS, dX1PS, Alpha1PS, dX2PS, Alpha2PS, dXMaxPS)
surfaceSSx, surfaceSSy, nStretch1SS, nXConstSS, nStretch2SS = meshSurface(
    airfoilProfileSS, xSS, ySS, zSS, dX1SS, Alpha1SS, dX2SS, Alpha2SS, dXMaxSS)

# Blunt trailing edge, from the lower to the upper trailing-edge point.
teY = numpy.linspace(surfacePSy[-1], surfaceSSy[-1], NpTE)[1:]
teX = numpy.full(len(teY), surfaceSSx[-1])

# Closed outline: upper surface from the trailing edge to the leading edge,
# lower surface back to the trailing edge, then up the blunt trailing edge.
outlineX = numpy.concatenate((surfaceSSx[::-1], surfacePSx[1:], teX))
outlineY = numpy.concatenate((surfaceSSy[::-1], surfacePSy[1:], teY))

nPointsPS = nStretch1PS + nStretch2PS + nXConstPS
nPointsSS = nStretch1SS + nStretch2SS + nXConstSS
nPointsTotal = nPointsPS + nPointsSS + NpTE
print('nPoints for PS: %d' % nPointsPS)
print('nPoints for SS: %d' % nPointsSS)
print('nPoints for TE: %d' % NpTE)
print('nPoints Total: %d' % nPointsTotal)
print('Mesh cells: %d' % ((nPointsTotal - 1) * (NpExtrude - 1) * (nSpan - 1)))

# One-cell-thick surface grid in plot3d text form.
spanZ = numpy.linspace(0.0, ZSpan, nSpan)
with open('surfaceMesh.xyz', 'w') as f:
    f.write('1\n')
    f.write('%d %d %d\n' % (len(outlineX), nSpan, 1))
    for values in (outlineX, outlineY):
        for layer in range(nSpan):
            for value in values:
                f.write('%20.16f\n' % value)
    for z in spanZ:
        for i in range(len(outlineX)):
            f.write('%20.16f\n' % z)

options = {
    'inputFile': 'surfaceMesh.xyz',
    'unattachedEdgesAreSymmetry': False,
    'outerFaceBC': 'farField',
    'autoConnect': True,
    'BC': {1: {'jLow': 'zSymm', 'jHigh': 'zSymm'}},
    'families': 'wall',
    'N': NpExtrude,
    's0': yWall,
    'marchDist': marchDist,
    'ps0': -1,
    'pGridRatio': -1,
    'cMax': 1.0,
    'epsE': 2.0,
    'epsI': 4.0,
    'theta': 2.0,
    'volCoef': 0.20,
    'volBlend': 0.0005,
    'volSmoothIter': 20,
}

print('Mesh step 2 of 5: volume mesh (pyHyp)', flush=True)
hyp = pyHyp(options=options)
hyp.run()
hyp.writePlot3D('volumeMesh.xyz')
