"""Small O-grids around a closed 2-D outline, laid out like pyHyp's volume grids.

The grid of one outline has the shape (n_outline, n_span, n_layers, 3):
index i runs along the outline, j over the spanwise layers (z = 0 up to
z = z_span) and k over the extrusion layers from the wall (k = 0) to the far
field. A formatted PLOT3D file of it lists, for x, then y, then z, the values
with i fastest, then j, then k -- the order in which pyHyp's writePlot3D
leaves the volume grid of the mesh program, and the order plot3dToFoam reads.

The extrusion marches layer by layer along smoothed normals of the current
layer, with a geometric growth from the first layer height s0 to the marching
distance; far from the wall the points are also spread evenly along each
layer, so mildly concave outlines do not fold. A grid with a folded or
inverted cell is refused with ValueError rather than written.
"""

import numpy

__all__ = ["extrude_ogrid", "layer_heights", "write_plot3d", "read_plot3d"]


def layer_heights(n_layers, march_dist, s0):
    """Wall distances of the n_layers layers: 0, s0, s0 (1 + r), ..., march_dist.

    The growth ratio r makes the n_layers - 1 steps add up to march_dist.
    """
    if n_layers < 2:
        raise ValueError("an extrusion needs at least 2 layers")
    if s0 <= 0.0 or march_dist <= 0.0:
        raise ValueError("the first layer height and the marching distance must be positive")
    steps = n_layers - 1

    def total(ratio):
        if abs(ratio - 1.0) < 1e-12:
            return s0 * steps
        return s0 * (ratio**steps - 1.0) / (ratio - 1.0)

    low, high = 1e-6, 2.0
    while total(high) < march_dist:
        high *= 2.0
    for _ in range(200):
        middle = 0.5 * (low + high)
        if total(middle) < march_dist:
            low = middle
        else:
            high = middle
    ratio = 0.5 * (low + high)
    heights = numpy.zeros(n_layers)
    step = s0
    for k in range(1, n_layers):
        heights[k] = heights[k - 1] + step
        step *= ratio
    heights[-1] = march_dist
    return heights


def _unique_outline(x, y):
    points = numpy.column_stack(
        [numpy.asarray(x, dtype=float).ravel(), numpy.asarray(y, dtype=float).ravel()])
    if points.shape[0] < 3:
        raise ValueError("an outline needs at least 3 points")
    size = numpy.ptp(points, axis=0).max()
    closed = numpy.linalg.norm(points[0] - points[-1]) <= 1e-12 * max(size, 1.0)
    unique = points[:-1] if closed else points
    return unique, closed


def _signed_area(points):
    x, y = points[:, 0], points[:, 1]
    return 0.5 * numpy.sum(x * numpy.roll(y, -1) - numpy.roll(x, -1) * y)


def _outward_normals(points, orientation, passes):
    # Vertex normals of a periodic polyline: the mean of the two adjacent
    # edge normals, then smoothed along the outline.
    edges = numpy.roll(points, -1, axis=0) - points
    lengths = numpy.linalg.norm(edges, axis=1)
    if numpy.any(lengths <= 0.0):
        raise ValueError("the outline repeats a point")
    edge_normals = orientation * numpy.column_stack([edges[:, 1], -edges[:, 0]]) / lengths[:, None]
    normals = edge_normals + numpy.roll(edge_normals, 1, axis=0)
    for _ in range(passes):
        normals = 0.25 * numpy.roll(normals, 1, axis=0) + 0.5 * normals \
            + 0.25 * numpy.roll(normals, -1, axis=0)
    return normals / numpy.linalg.norm(normals, axis=1)[:, None]


def _spread_along_layer(points, weight):
    # Moves each point towards the middle of its neighbours, along the layer
    # only, so the layer keeps its shape while its spacing evens out.
    previous = numpy.roll(points, 1, axis=0)
    following = numpy.roll(points, -1, axis=0)
    tangents = following - previous
    tangents /= numpy.linalg.norm(tangents, axis=1)[:, None]
    shift = 0.5 * (previous + following) - points
    along = numpy.sum(shift * tangents, axis=1)
    return points + weight * along[:, None] * tangents


def _check_cells(plane):
    # plane: (n_outline, n_layers, 2). Every quad must be convex and turn the
    # same way as all the others.
    a = plane[:-1, :-1]
    b = plane[1:, :-1]
    c = plane[1:, 1:]
    d = plane[:-1, 1:]
    corners = [a, b, c, d]
    turns = []
    for m in range(4):
        p, q, r = corners[m], corners[(m + 1) % 4], corners[(m + 2) % 4]
        e1 = q - p
        e2 = r - q
        turns.append(e1[..., 0] * e2[..., 1] - e1[..., 1] * e2[..., 0])
    turns = numpy.stack(turns)
    sign = numpy.sign(turns[0, 0, 0])
    if sign == 0.0 or numpy.any(turns * sign <= 0.0):
        raise ValueError("the extrusion folds: the outline is too concave for this grid")


def extrude_ogrid(x, y, n_layers, march_dist, s0, z_span=0.1, n_span=2,
                  normal_smoothing=4, smoothing_growth=32.0, spreading=0.5):
    """Extrudes a closed outline (x, y) into an O-grid of n_layers layers.

    The outline may end with a repeat of its first point (as the outline of
    the mesh program does, closing at the trailing edge); the repeat is kept,
    so the grid has len(x) points along i and the seam points coincide
    exactly. The first layer lies s0 off the wall, the last march_dist.
    The n_span spanwise layers are evenly spaced from z = 0 to z = z_span.

    The normals of a layer are smoothed normal_smoothing times, plus
    smoothing_growth times the ratio of the step to the layer's spacing
    (at most as often as blurs them over an eighth of the outline): the long
    steps far out need smooth normals, or a concave part of the outline (a
    cambered lower surface) folds the grid. From the second layer on,
    points are also spread along each layer, the more the farther out (up
    to the fraction `spreading` of the way to the middle of their
    neighbours).

    Returns an array of shape (len(x), n_span, n_layers, 3).
    """
    if n_span < 2:
        raise ValueError("a grid needs at least 2 spanwise layers")
    unique, closed = _unique_outline(x, y)
    area = _signed_area(unique)
    if area == 0.0:
        raise ValueError("the outline encloses no area")
    orientation = 1.0 if area > 0.0 else -1.0

    heights = layer_heights(n_layers, march_dist, s0)
    layers = [unique]
    current = unique
    for k in range(1, n_layers):
        step = heights[k] - heights[k - 1]
        spacing = numpy.median(numpy.linalg.norm(numpy.roll(current, -1, axis=0) - current, axis=1))
        # Long steps want smoother normals; blurred over more than an eighth
        # of the outline they would lose their direction.
        passes = normal_smoothing + min(int(smoothing_growth * step / spacing),
                                        current.shape[0]**2 // 32)
        normals = _outward_normals(current, orientation, passes)
        current = current + step * normals
        # Nothing moves along the first layer: it stays s0 off the wall.
        weight = spreading * ((k - 1.0) / max(n_layers - 2.0, 1.0))**2
        if weight > 0.0:
            current = _spread_along_layer(current, weight)
        layers.append(current)

    plane = numpy.stack(layers, axis=1)  # (n_unique, n_layers, 2)
    # The grid goes round once: check the ring closed with its first points,
    # and keep that repeat where the outline had one.
    ring = numpy.concatenate([plane, plane[:1]], axis=0)
    _check_cells(ring)
    plane = ring if closed else plane

    n_outline = plane.shape[0]
    grid = numpy.zeros((n_outline, n_span, n_layers, 3))
    zs = numpy.linspace(0.0, z_span, n_span)
    for j, z in enumerate(zs):
        grid[:, j, :, 0] = plane[:, :, 0]
        grid[:, j, :, 1] = plane[:, :, 1]
        grid[:, j, :, 2] = z
    return grid


def write_plot3d(path, X):
    """Writes the single block X (shape (ni, nj, nk, 3)) as a formatted PLOT3D file.

    Line 1 holds the block count, line 2 the three dimensions, then every x
    value, every y value and every z value follow, one a line, i fastest.
    """
    X = numpy.asarray(X, dtype=float)
    if X.ndim != 4 or X.shape[3] != 3:
        raise ValueError("a PLOT3D block has the shape (ni, nj, nk, 3)")
    ni, nj, nk = X.shape[:3]
    with open(path, "w") as f:
        f.write("1\n")
        f.write("%d %d %d\n" % (ni, nj, nk))
        for dim in range(3):
            values = X[:, :, :, dim].ravel(order="F")
            f.write("".join("%.16e\n" % v for v in values))


def read_plot3d(path):
    """Reads a formatted single-block PLOT3D file (2-D blocks count nk = 1).

    Returns an array of shape (ni, nj, nk, 3); it reads the surface grid of
    the mesh program as well as a volume grid written by write_plot3d.
    """
    with open(path) as f:
        lines = f.read().splitlines()
    if len(lines) < 2 or lines[0].split() != ["1"]:
        raise ValueError("%s: not a single-block PLOT3D file" % path)
    dims = [int(word) for word in lines[1].split()]
    if len(dims) not in (2, 3):
        raise ValueError("%s: a block has 2 or 3 dimensions" % path)
    ni, nj, nk = (dims + [1])[:3]
    count = ni * nj * nk
    values = numpy.array(" ".join(lines[2:]).split(), dtype=float)
    if values.size != 3 * count:
        raise ValueError("%s: the file holds %d values, its dimensions ask for %d"
                         % (path, values.size, 3 * count))
    X = numpy.zeros((ni, nj, nk, 3))
    for dim in range(3):
        X[:, :, :, dim] = values[dim * count:(dim + 1) * count].reshape((ni, nj, nk), order="F")
    return X
