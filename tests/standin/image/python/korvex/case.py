"""What the stand-in solver reads from the OpenFOAM case in its working
directory: the mesh, the patches, the turbulence model, the iteration limit
and the initial velocity. A missing or unreadable file is a StandinError.

On several MPI ranks the case must be decomposed into exactly as many parts
as there are ranks: each rank then reads the mesh and the initial fields of
its own part, processor<rank>, as OpenFOAM's parallel solvers do; the
dictionaries of constant and system stay those of the case."""

import gzip
import os
import re

from pellunor_standin import StandinError, require

MESH_FILES = ("points", "faces", "owner", "neighbour", "boundary")

# The folder of this rank's part ("" for a run on one rank).
_part = ""


def usePart(comm):
    """Makes this rank read its part of a decomposed case when the run has
    more than one rank; stops every rank when the parts do not fit the run."""
    global _part
    size = comm.Get_size()
    if size == 1:
        _part = ""
        return
    part = "processor%d" % comm.Get_rank()
    parts = sorted((name for name in os.listdir(os.getcwd())
                    if re.fullmatch(r"processor[0-9]+", name)), key=lambda n: int(n[9:]))
    problem = None
    if len(parts) != size:
        problem = ("the run has %d ranks, but the case is decomposed into %d parts (%s): "
                   "decompose it for %d" % (size, len(parts), " ".join(parts) or "none", size))
    elif not os.path.isdir(os.path.join(os.getcwd(), part, "constant", "polyMesh")):
        problem = "rank %d finds no mesh of its part %s" % (comm.Get_rank(), part)
    from pellunor_standin import requireEverywhere
    requireEverywhere(comm, problem)
    _part = part


def partFolder():
    """The folder that holds this rank's mesh, initial fields and solutions."""
    return os.path.join(os.getcwd(), _part) if _part else os.getcwd()


def _local(relative):
    """The path of a case file as this rank reads it: the mesh and the time
    folders are its part's."""
    if _part and (relative.startswith(os.path.join("constant", "polyMesh")) or
                  relative.startswith("0" + os.sep)):
        return os.path.join(_part, relative)
    return relative


def meshFile(relative):
    """The path of a case file, which OpenFOAM may have written compressed
    (name.gz, with writeCompression on)."""
    path = os.path.join(os.getcwd(), _local(relative))
    for candidate in (path, path + ".gz"):
        if os.path.isfile(candidate):
            return candidate
    raise StandinError("the case has no %s (looked in %s)" % (_local(relative), os.getcwd()))


def _read(relative):
    path = meshFile(relative)
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", errors="replace") as stream:
        return stream.read()


def _withoutComments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def _body(text):
    """The dictionary after its FoamFile header."""
    text = _withoutComments(text)
    header = re.search(r"FoamFile\s*\{[^}]*\}", text)
    return text[header.end():] if header else text


def cellCount():
    """The number of cells, from the note that OpenFOAM writes into the
    header of the owner file."""
    for name in MESH_FILES:
        _read(os.path.join("constant", "polyMesh", name))
    owner = _read(os.path.join("constant", "polyMesh", "owner"))
    found = re.search(r"nCells:\s*(\d+)", owner)
    require(found is not None, "constant/polyMesh/owner names no cell count (nCells)")
    cells = int(found.group(1))
    require(cells > 0, "the mesh has no cells")
    return cells


def patchNames():
    """The patch names of constant/polyMesh/boundary, in file order; the
    boundaries between parts (procBoundary...) are none of the case's."""
    text = _body(_read(os.path.join("constant", "polyMesh", "boundary")))
    tokens = re.findall(r"[{}()]|[^\s{}();]+", text)
    names = []
    depth = 0
    previous = None
    for token in tokens:
        if token in "({":
            if token == "{" and depth == 1 and previous is not None:
                names.append(previous)
            depth += 1
        elif token in ")}":
            depth -= 1
        previous = token if token not in "(){}" else None
    names = [name for name in names if not name.startswith("procBoundary")]
    require(names, "constant/polyMesh/boundary lists no patches")
    return names


def keyword(relative, key):
    """The value of a top-level `key value;` entry of a dictionary."""
    text = _body(_read(relative))
    found = re.search(r"(?m)^\s*" + re.escape(key) + r"\s+([^;{}\s]+)\s*;", text)
    require(found is not None, "%s has no %s entry", relative, key)
    return found.group(1)


def turbulenceModel():
    require(keyword(os.path.join("constant", "turbulenceProperties"), "simulationType") == "RAS",
            "constant/turbulenceProperties does not select a RAS model")
    text = _body(_read(os.path.join("constant", "turbulenceProperties")))
    found = re.search(r"RASModel\s+(\w+)\s*;", text)
    require(found is not None, "constant/turbulenceProperties names no RASModel")
    return found.group(1)


def endTime():
    value = keyword(os.path.join("system", "controlDict"), "endTime")
    try:
        end = float(value)
    except ValueError:
        raise StandinError("system/controlDict: endTime %r is not a number" % value)
    require(end >= 1, "system/controlDict: endTime %s allows no iteration", value)
    return int(end)


def initialVelocity():
    """The uniform internal field of 0/U."""
    text = _body(_read(os.path.join("0", "U")))
    found = re.search(r"internalField\s+uniform\s+\(\s*([^\s)]+)\s+([^\s)]+)\s+([^\s)]+)\s*\)",
                      text)
    require(found is not None, "0/U has no uniform internal field")
    return [float(v) for v in found.groups()]


def requireFiles(relatives):
    for relative in relatives:
        _read(relative)


def _patchFaces(patch):
    """startFace and nFaces of a patch of constant/polyMesh/boundary."""
    text = _body(_read(os.path.join("constant", "polyMesh", "boundary")))
    found = re.search(r"(?<![\w.])" + re.escape(patch) + r"\s*\{([^}]*)\}", text)
    require(found is not None, "constant/polyMesh/boundary has no patch %s", patch)
    entries = dict(re.findall(r"(\w+)\s+([^;\s]+)\s*;", found.group(1)))
    try:
        return int(entries["startFace"]), int(entries["nFaces"])
    except (KeyError, ValueError):
        raise StandinError("constant/polyMesh/boundary: patch %s has no startFace and nFaces"
                           % patch)


def _listBody(relative):
    """The items of an ASCII OpenFOAM list file: the text between the
    parentheses that follow its count."""
    text = _body(_read(relative))
    found = re.match(r"\s*(\d+)\s*\((.*)\)\s*$", text, flags=re.S)
    require(found is not None, "%s is not an ASCII list", relative)
    return int(found.group(1)), found.group(2)


def surfacePoints(patches):
    """The coordinates of every mesh point on the faces of the patches, as
    the framework hands the design surface to the FFD: an (n, 3) list."""
    count, body = _listBody(os.path.join("constant", "polyMesh", "faces"))
    faces = [[int(label) for label in labels.split()]
             for labels in re.findall(r"\d+\s*\(([^)]*)\)", body)]
    require(len(faces) == count, "constant/polyMesh/faces holds %d faces, not %d", len(faces),
            count)
    count, body = _listBody(os.path.join("constant", "polyMesh", "points"))
    points = [[float(v) for v in xyz]
              for xyz in re.findall(r"\(\s*(\S+)\s+(\S+)\s+([^\s)]+)\s*\)", body)]
    require(len(points) == count, "constant/polyMesh/points holds %d points, not %d",
            len(points), count)
    labels = set()
    for patch in patches:
        start, size = _patchFaces(patch)
        require(0 <= start and start + size <= len(faces),
                "patch %s: faces %d to %d of %d", patch, start, start + size, len(faces))
        for face in faces[start:start + size]:
            labels.update(face)
    require(all(0 <= label < len(points) for label in labels),
            "the faces of %s name points the mesh does not have", ", ".join(patches))
    return [points[label] for label in sorted(labels)]
