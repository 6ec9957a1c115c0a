"""Checks of the case's sources in the client's pipeline, run in the client's
own Python shell at the stages of the road (the playback types the calls
into the shell). Each check appends one line to the file named by
PELLUNOR_PIPELINE_CHECKS -- "ok STAGE: facts" or "FAIL STAGE: problems" --
and leaves an empty file STAGE beside it, so that a waiting script knows the
stage is done. A check that raises is reported as a failure too.

What a user sees is what is checked: the names in the Pipeline Browser, one
source per part of the case, what each source holds, how it is shown, and
that the Properties panel stays on the setup panel."""

import os
import re
import subprocess
import time
import traceback

from paraview.simple import (Delete, FindSource, GetActiveSource, GetActiveView,
                             GetAnimationScene, GetDisplayProperties, GetSources, GetTimeKeeper,
                             Render, SaveScreenshot, SetActiveSource)
from paraview import servermanager

CASE = os.environ["PELLUNOR_CASE_FOLDER"]
CHECKS = os.environ["PELLUNOR_PIPELINE_CHECKS"]
OUTLINE_NAME = "Airfoil (naca0012_upper.dat, naca0012_lower.dat)"
MARKER_NAME = os.path.basename(CASE) + ".foam"
MESH_NAME = "Mesh (%s)" % MARKER_NAME
BOX_NAME = "Design Box (wingFFD.xyz)"
OUTLINE_KIND = "AirfoilOutline"
BOX_KIND = "DesignBoxReader"

# What a stage leaves for the later ones (the shell keeps this module's
# globals between calls).
seen = {}


def _picture(stage):
    """With PELLUNOR_VIEW_PICTURES set (a folder), the render view as the stage
    left it, for the README: pipeline-STAGE.png. The monitor window of the run
    covers the client by then, so the view is saved by the client itself."""
    folder = os.environ.get("PELLUNOR_VIEW_PICTURES")
    if folder:
        SaveScreenshot(os.path.join(folder, "pipeline-%s.png" % stage), GetActiveView(),
                       ImageResolution=[1100, 560])


def _report(stage, problems, facts):
    with open(CHECKS, "a") as out:
        if problems:
            out.write("FAIL %s: %s\n" % (stage, "; ".join(problems)))
        else:
            out.write("ok %s: %s\n" % (stage, "; ".join(facts)))
    open(os.path.join(os.path.dirname(CHECKS), stage), "w").close()


def _stage(function):
    def run(*args):
        problems, facts = [], []
        try:
            function(problems, facts, *args)
        except Exception:
            problems.append(traceback.format_exc().replace("\n", " | "))
        _report(function.__name__.replace("check_", ""), problems, facts)
    return run


def _sources(xmlName):
    return [(name, proxy) for (name, _), proxy in GetSources().items()
            if proxy.GetXMLName() == xmlName]


def _one(problems, xmlName, name):
    """The one source of a kind, which must carry `name`; None otherwise."""
    found = _sources(xmlName)
    if len(found) != 1:
        problems.append("%d sources of kind %s: %s" % (len(found), xmlName,
                                                        [n for n, _ in found]))
        return None
    if found[0][0] != name:
        problems.append("the %s is named %r, not %r" % (xmlName, found[0][0], name))
    return found[0][1]


def _near(a, b, tolerance=1e-6):
    return all(abs(x - y) <= tolerance * max(1.0, abs(x), abs(y)) for x, y in zip(a, b))


def _panel_stays(problems):
    active = GetActiveSource()
    if active is None or active.GetXMLName() != "PellunorFilter":
        problems.append("the active source is %r, not the setup panel's filter"
                        % (active and active.GetXMLName()))


def _case_in_front(problems):
    """Neither the filter's output nor the dataset it was applied to stands
    in front of the case's sources."""
    pellunor = GetActiveSource()
    if pellunor is None or pellunor.GetXMLName() != "PellunorFilter":
        return
    inputs = pellunor.Input if isinstance(pellunor.Input, list) else [pellunor.Input]
    for proxy, what in [(pellunor, "the filter's output")] + [
            (i, "the dataset the filter was applied to") for i in inputs if i is not None]:
        display = servermanager.GetRepresentation(proxy, GetActiveView())
        if display is not None and display.Visibility:
            problems.append("%s is shown in front of the case" % what)


def _visible(problems, proxy, what, representation=None):
    display = GetDisplayProperties(proxy, GetActiveView())
    if not display.Visibility:
        problems.append("the %s is not shown in the view" % what)
    if representation and display.Representation != representation:
        problems.append("the %s is shown as %r" % (what, display.Representation))


def _profile_points(name):
    with open(os.path.join(CASE, "profiles", name)) as stream:
        return [tuple(float(v) for v in line.split()[:2]) for line in stream if line.split()]


def _check_mesh_cells():
    out = subprocess.run(["checkMesh"], cwd=CASE, capture_output=True, text=True,
                         env=dict(os.environ, WM_PROJECT_DIR="/usr/share/openfoam",
                                  WM_PROJECT="OpenFOAM"))
    found = re.search(r"^\s*cells:\s+(\d+)\s*$", out.stdout, re.M)
    return int(found.group(1)) if found else None


def _look_along_z(problems, centre):
    view = GetActiveView()
    position, focal = list(view.CameraPosition), list(view.CameraFocalPoint)
    if not _near(list(view.CameraViewUp), [0, 1, 0], 1e-3):
        problems.append("view up %r is not y" % list(view.CameraViewUp))
    if not (_near(position[:2], focal[:2], 1e-6) and position[2] > focal[2]):
        problems.append("the camera at %r does not look along z at %r" % (position, focal))
    if not _near(focal[:2], centre, 1e-3):
        problems.append("the camera looks at %r, not at the airfoil's middle %r"
                        % (focal[:2], centre))
    return position[2] - focal[2]


def _no_handles(problems, outline):
    """Nothing of the outline is edited in the client: no property group
    (which is what gives a source its handles in the view) and no point
    list in the Properties panel."""
    groups = outline.SMProxy.GetNumberOfPropertyGroups()
    if groups:
        problems.append("the outline has %d property groups: handles to drag" % groups)
    visibility = outline.SMProxy.GetProperty("Points").GetPanelVisibility()
    if visibility != "never":
        problems.append("the outline's points are shown in the panel (%r)" % visibility)


@_stage
def check_outline(problems, facts):
    outline = _one(problems, OUTLINE_KIND, OUTLINE_NAME)
    _panel_stays(problems)
    _case_in_front(problems)
    if outline is None:
        return
    _no_handles(problems, outline)
    upper = _profile_points("naca0012_upper.dat")
    lower = _profile_points("naca0012_lower.dat")
    points = outline.Points
    xy = [(points[i], points[i + 1]) for i in range(0, len(points), 3)]
    z = [points[i + 2] for i in range(0, len(points), 3)]
    # Upper surface nose to tail, lower tail to nose, the shared nose once.
    if xy != upper + lower[::-1][:-1]:
        problems.append("the outline holds %d points, not the %d of the profiles in order"
                        % (len(xy), len(upper) + len(lower) - 1))
    if any(v != 0.0 for v in z):
        problems.append("the outline leaves the x-y plane")
    if not outline.Closed:
        problems.append("the outline is not a closed line")
    outline.UpdatePipeline()
    cells = outline.GetDataInformation().GetNumberOfCells()
    if cells != 1:
        problems.append("the outline is %d cells, not one line" % cells)
    _visible(problems, outline, "outline")
    facts.append("%s, %d points" % (OUTLINE_NAME, len(xy)))


@_stage
def check_outline_undone(problems, facts):
    """After the client's Undo, right after both profiles were chosen."""
    found = _sources(OUTLINE_KIND)
    if found:
        problems.append("Undo left the outline %r" % [n for n, _ in found])
    _panel_stays(problems)
    facts.append("Undo took the outline away")


@_stage
def check_outline_changed(problems, facts):
    """The lower profile chosen as the upper one: the one outline follows,
    renamed, and runs along the lower surface twice."""
    outline = _one(problems, OUTLINE_KIND,
                   "Airfoil (naca0012_lower.dat, naca0012_lower.dat)")
    _panel_stays(problems)
    if outline is None:
        return
    outline.UpdatePipeline()
    bounds = outline.GetDataInformation().GetBounds()
    if not bounds[3] <= 0.0:
        problems.append("the drawn outline still reaches y = %g above the chord" % bounds[3])
    facts.append("renamed, bounds %r" % (bounds,))


@_stage
def check_mesh(problems, facts):
    mesh = _one(problems, "OpenFOAMReader", MESH_NAME)
    _panel_stays(problems)
    if _one(problems, OUTLINE_KIND, OUTLINE_NAME) is None or mesh is None:
        return
    if mesh.FileName != os.path.join(CASE, MARKER_NAME):
        problems.append("the reader reads %r" % mesh.FileName)
    if not os.path.isfile(os.path.join(CASE, MARKER_NAME)):
        problems.append("the case holds no %s" % MARKER_NAME)
    mesh.UpdatePipeline()
    info = mesh.GetDataInformation()
    cells = info.GetNumberOfCells()
    expected = _check_mesh_cells()
    if cells != expected:
        problems.append("the reader reports %d cells, checkMesh %r" % (cells, expected))
    _visible(problems, mesh, "mesh", "Surface With Edges")
    bounds = info.GetBounds()
    seen["bounds"] = bounds
    # The O-grid's far field lies far out; the camera is on the airfoil.
    distance = _look_along_z(problems, [0.5, 0.0])
    if not distance < 0.5 * (bounds[1] - bounds[0]):
        problems.append("the camera is %g away: the whole far field is in view" % distance)
    seen["distance"] = distance
    facts.append("%s, %d cells as checkMesh, bounds %r" % (MESH_NAME, cells, bounds))


def delete_mesh_source():
    """What a user may do: delete the mesh from the Pipeline Browser."""
    Delete(FindSource(MESH_NAME))


@_stage
def check_scaled(problems, facts):
    mesh = _one(problems, "OpenFOAMReader", MESH_NAME)
    _panel_stays(problems)
    if mesh is None or "bounds" not in seen:
        return
    mesh.UpdatePipeline()
    bounds = mesh.GetDataInformation().GetBounds()
    if not _near(bounds, [2 * b for b in seen["bounds"]], 1e-5):
        problems.append("bounds %r are not twice %r" % (bounds, seen["bounds"]))
    _visible(problems, mesh, "mesh", "Surface With Edges")
    distance = _look_along_z(problems, [1.0, 0.0])
    if not _near([distance], [2 * seen["distance"]], 1e-3):
        problems.append("the camera is %g away, not twice %g" % (distance, seen["distance"]))
    # The outline follows the mesh's chord: twice the profiles' chord of 1.
    outline = _one(problems, OUTLINE_KIND, OUTLINE_NAME)
    if outline is not None:
        outline.UpdatePipeline()
        drawn = outline.GetDataInformation().GetBounds()
        if not _near([drawn[0], drawn[1]], [0.0, 2.0], 1e-6):
            problems.append("the outline spans x %r, not the scaled chord (0, 2)"
                            % (drawn[:2],))
        _no_handles(problems, outline)
    facts.append("one %s, bounds %r, outline x %r" % (MESH_NAME, bounds,
                                                      outline and drawn[:2]))


def _check_lattice(problems, box):
    """The box's reader holds the lattice of FFD/wingFFD.xyz: its points,
    its cells joining them, its extent; shown as lines."""
    with open(os.path.join(CASE, "FFD", "wingFFD.xyz")) as stream:
        tokens = stream.read().split()
    nx, ny, nz = (int(t) for t in tokens[1:4])
    values = [float(t) for t in tokens[4:]]
    count = nx * ny * nz
    box.UpdatePipeline()
    info = box.GetDataInformation()
    if info.GetNumberOfPoints() != count:
        problems.append("the box holds %d points, not the %d of wingFFD.xyz"
                        % (info.GetNumberOfPoints(), count))
    cells = max(nx - 1, 1) * max(ny - 1, 1) * max(nz - 1, 1)
    if info.GetNumberOfCells() != cells:
        problems.append("the box has %d cells, not the lattice's %d"
                        % (info.GetNumberOfCells(), cells))
    bounds = info.GetBounds()
    expected = [min(values[:count]), max(values[:count]), min(values[count:2 * count]),
                max(values[count:2 * count]), min(values[2 * count:]), max(values[2 * count:])]
    if not _near(bounds, expected, 1e-6):
        problems.append("the box spans %r, the file %r" % (bounds, expected))
    _visible(problems, box, "design box", "Wireframe")
    return count, bounds


@_stage
def check_box(problems, facts):
    box = _one(problems, BOX_KIND, BOX_NAME)
    _panel_stays(problems)
    if box is None:
        return
    count, bounds = _check_lattice(problems, box)
    # The box was rescaled with the geometry (factor 2): it spans the chord of 2.
    if not _near(bounds, [-0.02, 2.02, -0.14, 0.14, 0.0, 0.2], 1e-6):
        problems.append("the box spans %r" % (bounds,))
    _picture("box")
    facts.append("%s, %d points, bounds %r" % (BOX_NAME, count, bounds))


@_stage
def check_reopened(problems, facts):
    """A case chosen again in a new client: its outline (at the scaled
    chord), its mesh, its design box and its solutions, one source each,
    with the camera on the airfoil."""
    _panel_stays(problems)
    outline = _one(problems, OUTLINE_KIND, OUTLINE_NAME)
    mesh = _one(problems, "OpenFOAMReader", MESH_NAME)
    box = _one(problems, BOX_KIND, BOX_NAME)
    if outline is not None:
        _no_handles(problems, outline)
        outline.UpdatePipeline()
        drawn = outline.GetDataInformation().GetBounds()
        if not _near([drawn[0], drawn[1]], [0.0, 2.0], 1e-6):
            problems.append("the outline spans x %r, not the scaled chord (0, 2)" % (drawn[:2],))
        _visible(problems, outline, "outline")
    if box is not None:
        _check_lattice(problems, box)
    if mesh is None:
        return
    _visible(problems, mesh, "mesh", "Surface With Edges")
    times = list(mesh.TimestepValues)
    if times != [1.0, 2.0]:
        problems.append("the reader offers the times %r, not the case's solutions 1 and 2"
                        % (times,))
    if GetAnimationScene().AnimationTime != 2.0:
        problems.append("the time controls stand at %r, not at the last solution"
                        % GetAnimationScene().AnimationTime)
    distance = _look_along_z(problems, [1.0, 0.0])
    if not distance < 5.0:
        problems.append("the camera is %g away: not on the airfoil" % distance)
    facts.append("outline, %s, %s, times %r, camera %g away" % (MESH_NAME, BOX_NAME, times,
                                                               distance))


def show_outline_properties():
    """What a user does to look at the outline: select it. The Properties
    panel then shows its (absent) properties and the view its widgets."""
    SetActiveSource(FindSource(OUTLINE_NAME))
    Render()


def back_to_the_panel():
    SetActiveSource(FindSource("pvPellunor1"))


def wait_for_run(seconds=240):
    """Holds the playback until the run has written its end marker."""
    log = os.path.join(CASE, "logOpt.txt")
    end = time.time() + seconds
    while time.time() < end:
        if os.path.isfile(log) and "Solution:" in open(log, errors="replace").read():
            return
        time.sleep(0.5)


@_stage
def check_solutions(problems, facts):
    mesh = _one(problems, "OpenFOAMReader", MESH_NAME)
    _panel_stays(problems)
    if mesh is None:
        return
    with open(os.path.join(CASE, "logOpt.txt"), errors="replace") as stream:
        solutions = stream.read().count("Flow Runtime:")
    times = list(mesh.TimestepValues)
    if solutions < 1 or times != [float(n) for n in range(1, solutions + 1)]:
        problems.append("the reader offers the times %r for %d flow solutions"
                        % (times, solutions))
    keeper = list(GetTimeKeeper().TimestepValues)
    if keeper != times:
        problems.append("the time controls step through %r" % keeper)
    scene = GetAnimationScene()
    if times and scene.AnimationTime != times[-1]:
        problems.append("the time controls stand at %r, not at the last solution"
                        % scene.AnimationTime)
    mesh.UpdatePipeline(times[-1] if times else 0.0)
    arrays = mesh.CellData.keys()
    if "p" not in arrays or "U" not in arrays:
        problems.append("the solution offers the fields %r" % arrays)
    _visible(problems, mesh, "mesh", "Surface With Edges")
    facts.append("times %r, fields %r" % (times, arrays))
