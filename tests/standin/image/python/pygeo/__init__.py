"""Stand-in of pyGeo for the tests: the FFD parametrization (DVGeometry),
the geometric constraints (DVConstraints) and geo_utils.PointSelect.

DVGeometry reads the case's FFD box file and checks it: one block, its
lattice sizes, then the x, y and z coordinates of every lattice point
(i fastest, then j, then k), nothing else. The constraints check their
stations against the box."""

from pygeo import geo_utils
from pygeo.DVGeometry import DVGeometry
from pygeo.DVConstraints import DVConstraints

__all__ = ["DVGeometry", "DVConstraints", "geo_utils"]
