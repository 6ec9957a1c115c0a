"""Prints what a decomposed OpenFOAM case holds, as one JSON object: the
whole mesh's cell count and depth (z extent of its points), and for each part
processor0, processor1, ... its cell count, depth and solution folders. The
files may be compressed (name.gz), as the case writes them.

    python decomposition_facts.py CASE_FOLDER
"""

import gzip
import json
import os
import re
import sys


def read(path):
    for candidate in (path, path + ".gz"):
        if os.path.isfile(candidate):
            opener = gzip.open if candidate.endswith(".gz") else open
            with opener(candidate, "rt") as stream:
                return stream.read()
    raise SystemExit("no file " + path)


def mesh(folder):
    polyMesh = os.path.join(folder, "constant", "polyMesh")
    owner = read(os.path.join(polyMesh, "owner"))
    cells = int(re.search(r"nCells:\s*(\d+)", owner).group(1))
    points = read(os.path.join(polyMesh, "points"))
    body = points[points.index("(", points.index("}")) + 1:]
    z = [float(m.group(1)) for m in re.finditer(r"\(\s*\S+\s+\S+\s+([^\s)]+)\s*\)", body)]
    return {"cells": cells, "zmin": min(z), "zmax": max(z)}


def times(folder):
    names = []
    for name in os.listdir(folder):
        try:
            if float(name) > 0 and os.path.isdir(os.path.join(folder, name)):
                names.append(name)
        except ValueError:
            pass
    return sorted(names, key=float)


def main(case):
    parts = sorted((n for n in os.listdir(case) if re.fullmatch(r"processor\d+", n)),
                   key=lambda n: int(n[9:]))
    facts = {"whole": mesh(case), "rootTimes": times(case), "parts": []}
    for name in parts:
        part = mesh(os.path.join(case, name))
        part["name"] = name
        part["times"] = times(os.path.join(case, name))
        facts["parts"].append(part)
    print(json.dumps(facts))


if __name__ == "__main__":
    main(sys.argv[1])
