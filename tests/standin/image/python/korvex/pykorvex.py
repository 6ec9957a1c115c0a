"""Stand-in of the Korvex solver class PYKORVEX."""

import math
import numbers

from pellunor_standin import boxed, require, say
from korvex import case, solutions

SOLVERS = ("KVSimpleFoam", "KVRhoSimpleFoam", "KVRhoSimpleCFoam")
COMPRESSIBLE = ("KVRhoSimpleFoam", "KVRhoSimpleCFoam")

# The framework's options with their defaults, in the order in which it
# prints them at the start of a run.
DEFAULT_OPTIONS = [
    ("designSurfaceFamily", "designSurface"),
    ("designSurfaces", ["body"]),
    ("solverName", "KVSimpleFoam"),
    ("primalMinResTol", 1.0e-8),
    ("printInterval", 100),
    ("adjJacobianOption", "JacobianFD"),
    ("primalBC", {}),
    ("primalVarBounds", {}),
    ("normalizeStates", {"U": 1.0, "p": 1.0, "p_rgh": 1.0, "nuTilda": 1.0, "k": 1.0,
                         "epsilon": 1.0, "omega": 1.0, "phi": 1.0}),
    ("objFunc", {}),
    ("adjEqnOption", {"gmresRelTol": 1.0e-6, "pcFillLevel": 1, "jacMatReOrdering": "rcm"}),
    ("transonicPCOption", -1),
    ("adjPartDerivFDStep", {"State": 1.0e-6, "FFD": 1.0e-3}),
    ("adjPCLag", 1),
    ("useAD", {"mode": "fd"}),
    ("primalInitCondition", {}),
    ("designVar", {}),
]
DEFAULTS = dict(DEFAULT_OPTIONS)

# Options that a script must give: without them no case of this kind runs.
REQUIRED = ("designSurfaces", "solverName", "primalMinResTol", "printInterval",
            "adjJacobianOption", "primalBC", "objFunc", "adjEqnOption", "normalizeStates",
            "adjPartDerivFDStep", "adjPCLag", "designVar")

BC_VARIABLES = {"U0": "U", "p0": "p", "T0": "T", "nuTilda0": "nuTilda", "k0": "k",
                "omega0": "omega", "epsilon0": "epsilon"}

RESIDUALS = {"SpalartAllmaras": ("nuTilda",), "kOmegaSST": ("k", "omega"),
             "kEpsilon": ("k", "epsilon")}


def _isNumber(value):
    return isinstance(value, numbers.Real) and not isinstance(value, bool) and math.isfinite(value)


def _isPositiveInteger(value):
    return isinstance(value, int) and not isinstance(value, bool) and value > 0


def _close(a, b, tolerance=1e-4):
    return abs(a - b) <= tolerance * max(abs(a), abs(b), 1e-300)


def _text(value):
    """A value as the framework's dictionary print-out writes it."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        return "%g" % value
    if isinstance(value, (list, tuple)):
        return "%d ( %s )" % (len(value), " ".join(_text(v) for v in value))
    return str(value)


def _printed(key, value, indent=0):
    pad = " " * indent
    if isinstance(value, dict):
        lines = [pad + key, pad + "{"]
        for k, v in value.items():
            lines += _printed(k, v, indent + 4)
        return lines + [pad + "}"]
    return [pad + "%s %s;" % (key, _text(value))]


class _Surface:
    """The triangulated surface of a family, for the geometric constraints."""

    def __init__(self, groupName):
        self.groupName = groupName


class PYKORVEX:
    """The adjoint solver of one case: the flow solution, the objective
    functions and their sensitivities, driven by the run script."""

    def __init__(self, options=None, comm=None):
        require(isinstance(options, dict), "PYKORVEX needs options=<dict>, got %r", options)
        require(comm is not None and hasattr(comm, "Get_rank"),
                "PYKORVEX needs comm=<an MPI communicator>, got %r", comm)
        self.comm = comm
        case.usePart(comm)
        unknown = [key for key in options if key not in DEFAULTS]
        require(not unknown, "not valid Korvex options: %s", ", ".join(map(str, unknown)))
        missing = [key for key in REQUIRED if key not in options]
        require(not missing, "the options lack %s", ", ".join(missing))
        self.given = list(options)
        self.options = {}
        for key, default in DEFAULT_OPTIONS:
            value = options.get(key, default)
            if isinstance(default, dict) and key in ("normalizeStates", "adjEqnOption",
                                                     "adjPartDerivFDStep"):
                merged = dict(default)
                merged.update(value)
                value = merged
            self.options[key] = value

        self.patches = case.patchNames()
        self.cells = comm.allreduce(case.cellCount())
        self.turbulence = case.turbulenceModel()
        self.maxIterations = case.endTime()
        self._checkOptions()

        self.DVGeo = None
        self.mesh = None
        self.families = {}
        self.evalFuncs = None
        self.colored = False
        self.primalSolutions = 0
        self.adjointSolutions = 0
        self.funcs = None
        self._printStart()

    # -- the options ---------------------------------------------------------

    def _checkOptions(self):
        o = self.options
        solver = o["solverName"]
        require(solver in SOLVERS, "solverName %r is none of %s", solver, ", ".join(SOLVERS))
        self.compressible = solver in COMPRESSIBLE
        fields = ["0/U", "0/p", "0/nut"] + ["0/" + f for f in RESIDUALS.get(self.turbulence, ())]
        if self.compressible:
            case.requireFiles(fields + ["0/T", "0/alphat", "constant/thermophysicalProperties"])
        else:
            case.requireFiles(fields + ["constant/transportProperties"])
        case.requireFiles(["system/fvSchemes", "system/fvSolution"])
        require(self.turbulence in RESIDUALS, "turbulence model %r is not supported",
                self.turbulence)

        surfaces = o["designSurfaces"]
        require(isinstance(surfaces, list) and surfaces and
                all(s in self.patches for s in surfaces),
                "designSurfaces %r are not patches of the mesh (%s)", surfaces,
                ", ".join(self.patches))
        require(_isNumber(o["primalMinResTol"]) and 0 < o["primalMinResTol"] < 1,
                "primalMinResTol %r is not a tolerance", o["primalMinResTol"])
        require(_isPositiveInteger(o["printInterval"]),
                "printInterval %r is not a positive integer", o["printInterval"])
        require(o["adjJacobianOption"] in ("JacobianFree", "JacobianFD"),
                "adjJacobianOption %r is unknown", o["adjJacobianOption"])

        bc = o["primalBC"]
        require(isinstance(bc, dict), "primalBC is not a dictionary")
        for key, value in bc.items():
            if key == "useWallFunction":
                require(isinstance(value, bool), "primalBC useWallFunction is not True/False")
                continue
            self._checkBoundaryEntry(key, value)
        for key in ("U0", "p0", "nuTilda0"):
            require(key in bc, "primalBC has no %s", key)
        if self.compressible:
            require("T0" in bc, "primalBC has no T0 for the compressible solver")
            bounds = o["primalVarBounds"]
            require(isinstance(bounds, dict) and bounds and
                    all(_isNumber(v) for v in bounds.values()),
                    "the compressible solver %s needs primalVarBounds", solver)
        speed = self._speed()
        require(speed > 0, "the free-stream velocity %r is not a flow", bc["U0"]["value"])
        u = case.initialVelocity()
        require(_close(math.hypot(u[0], u[1]), speed),
                "primalBC U0 %r does not match the initial field 0/U %r", bc["U0"]["value"], u)

        self._checkObjectives()
        adj = o["adjEqnOption"]
        require(_isNumber(adj.get("gmresRelTol")) and 0 < adj["gmresRelTol"] < 1,
                "adjEqnOption gmresRelTol %r is not a tolerance", adj.get("gmresRelTol"))
        require(_isPositiveInteger(adj.get("pcFillLevel")), "adjEqnOption pcFillLevel is wrong")
        require(adj.get("jacMatReOrdering") in ("rcm", "natural", "nd"),
                "adjEqnOption jacMatReOrdering %r is unknown", adj.get("jacMatReOrdering"))
        require("transonicPCOption" not in self.given or solver == "KVRhoSimpleCFoam",
                "transonicPCOption is an option of KVRhoSimpleCFoam only, not of %s", solver)
        require(_isPositiveInteger(o["adjPCLag"]), "adjPCLag %r is not a positive integer",
                o["adjPCLag"])

        norm = o["normalizeStates"]
        require(all(_isNumber(v) and v > 0 for v in norm.values()),
                "normalizeStates holds a value that is not a positive number: %r", norm)
        require(_close(norm["U"], speed), "normalizeStates U %r is not the free-stream speed %r",
                norm["U"], speed)
        p0 = bc["p0"]["value"][0]
        expectedP = p0 if self.compressible else 0.5 * speed * speed
        require(_close(norm["p"], expectedP),
                "normalizeStates p %r: %s expects %r", norm["p"], solver, expectedP)
        step = o["adjPartDerivFDStep"]
        require(all(_isNumber(step.get(k)) and step[k] > 0 for k in ("State", "FFD")),
                "adjPartDerivFDStep %r lacks State or FFD", step)
        require(isinstance(o["designVar"], dict), "designVar is not a dictionary")
        designVars = o["designVar"]
        require(designVars.get("shapey") == {"designVarType": "FFD"},
                "designVar shapey is %r", designVars.get("shapey"))
        aoa = designVars.get("alpha", {})
        require(aoa.get("designVarType") == "AOA" and aoa.get("flowAxis") == "x" and
                aoa.get("normalAxis") == "y" and
                all(p in self.patches for p in aoa.get("patches", ["?"])),
                "designVar alpha is %r", aoa)

    def _checkBoundaryEntry(self, key, value):
        require(key in BC_VARIABLES, "primalBC %r is not a boundary-condition entry", key)
        require(isinstance(value, dict) and set(value) == {"variable", "patches", "value"},
                "primalBC %s must have variable, patches and value: %r", key, value)
        require(value["variable"] == BC_VARIABLES[key], "primalBC %s sets %r", key,
                value["variable"])
        require(isinstance(value["patches"], list) and
                all(p in self.patches for p in value["patches"]),
                "primalBC %s: patches %r are not patches of the mesh", key, value["patches"])
        size = 3 if key == "U0" else 1
        require(isinstance(value["value"], list) and len(value["value"]) == size and
                all(_isNumber(v) for v in value["value"]),
                "primalBC %s: value %r is not %d finite number(s)", key, value["value"], size)

    def _checkObjectives(self):
        objectives = self.options["objFunc"]
        require(isinstance(objectives, dict) and set(objectives) == {"CD", "CL"},
                "objFunc must define CD and CL, got %r", list(objectives))
        scales = []
        for name, mode in (("CD", "parallelToFlow"), ("CL", "normalToFlow")):
            parts = objectives[name]
            require(isinstance(parts, dict) and list(parts) == ["part1"],
                    "objFunc %s must have one part, part1", name)
            part = parts["part1"]
            wanted = {"type": "force", "source": "patchToFace", "directionMode": mode,
                      "alphaName": "alpha", "addToAdjoint": True}
            for key, value in wanted.items():
                require(part.get(key) == value, "objFunc %s %s is %r, expected %r", name, key,
                        part.get(key), value)
            require(part.get("patches") == self.options["designSurfaces"],
                    "objFunc %s acts on %r, not on the design surfaces", name, part.get("patches"))
            require(_isNumber(part.get("scale")) and part["scale"] > 0,
                    "objFunc %s scale %r is not a positive number", name, part.get("scale"))
            scales.append(part["scale"])
        require(_close(scales[0], scales[1]), "CD and CL are scaled differently: %r", scales)

    def _speed(self):
        u = self.options["primalBC"]["U0"]["value"]
        return math.hypot(u[0], u[1])

    def _printStart(self):
        solver = self.options["solverName"]
        lines = [
            "/*---------------------------------------------------------------------------*\\",
            "| Korvex adjoint solver framework (stand-in)                                  |",
            "| Solver application: %-56s|" % solver,
            "\\*---------------------------------------------------------------------------*/",
            "Build  : v2.2.7",
            "Exec   : %s -python" % solver,
            "nProcs : %d" % self.comm.Get_size(),
            "",
        ]
        lines += boxed("Korvex options")
        for key, _ in DEFAULT_OPTIONS:
            if key in self.given or key == "designSurfaceFamily":
                lines += _printed(key, self.options[key])
        lines += ["", "Create time", "", "Create mesh for time = 0", "",
                  "Global Cells: %d" % self.cells, "",
                  "Selecting RAS turbulence model " + self.turbulence,
                  self.turbulence + "RASCoeffs", "{", "}", ""]
        say(*lines)

    def getOption(self, name):
        require(name in self.options, "getOption: %r is not a Korvex option", name)
        return self.options[name]

    def setOption(self, name, value):
        require(name in self.options, "setOption: %r is not a Korvex option", name)
        if isinstance(self.options[name], dict):
            require(isinstance(value, dict), "setOption %s needs a dictionary", name)
            if name == "primalBC":
                for key, entry in value.items():
                    self._checkBoundaryEntry(key, entry)
            self.options[name].update(value)
        else:
            self.options[name] = value
        self.updated = False

    def updateKVOption(self):
        self.updated = True

    # -- set-up ----------------------------------------------------------------

    def setDVGeo(self, DVGeo):
        from pygeo import DVGeometry

        require(isinstance(DVGeo, DVGeometry), "setDVGeo needs the DVGeometry, got %r", DVGeo)
        require(sorted(DVGeo.names()) == sorted(self.options["designVar"]),
                "the design variables of DVGeo %s differ from the designVar option %s",
                sorted(DVGeo.names()), sorted(self.options["designVar"]))
        # The design surfaces move with the box: their mesh points are
        # embedded in it, which fails for any point the box does not enclose.
        # On several ranks each part holds a piece of the surface (or none):
        # the box must enclose all of it.
        pieces = self.comm.allgather(case.surfacePoints(self.options["designSurfaces"]))
        DVGeo.addPointSet([point for piece in pieces for point in piece], "korvexSurface")
        self.DVGeo = DVGeo

    def addFamilyGroup(self, groupName, families):
        require(groupName == self.options["designSurfaceFamily"],
                "addFamilyGroup: group %r is not the design surface family %r", groupName,
                self.options["designSurfaceFamily"])
        require(isinstance(families, list) and families and
                all(f in self.patches for f in families),
                "addFamilyGroup: %r are not patches of the mesh", families)
        self.families[groupName] = list(families)

    def printFamilyList(self):
        say("Family groups: " + ", ".join("%s = %s" % (k, " ".join(v))
                                          for k, v in self.families.items()))

    def setMesh(self, mesh):
        from idwarp import USMesh

        require(isinstance(mesh, USMesh), "setMesh needs the USMesh, got %r", mesh)
        self.mesh = mesh

    def setEvalFuncs(self, evalFuncs):
        require(isinstance(evalFuncs, list), "setEvalFuncs needs a list")
        for name in self.options["objFunc"]:
            if name not in evalFuncs:
                evalFuncs.append(name)
        self.evalFuncs = evalFuncs

    def getTriangulatedMeshSurface(self, groupName=None):
        require(groupName in self.families,
                "getTriangulatedMeshSurface: no family group %r (addFamilyGroup first)",
                groupName)
        return _Surface(groupName)

    def runColoring(self):
        self._requireReady()
        say("Running coloring...", "Coloring done: %d colors" % (8 + self.cells % 7), "")
        self.colored = True

    def _requireReady(self):
        require(self.DVGeo is not None, "the solver has no DVGeo (setDVGeo)")
        require(self.mesh is not None, "the solver has no mesh (setMesh)")
        require(self.evalFuncs is not None, "the solver has no evaluation list (setEvalFuncs)")
        require(getattr(self, "updated", True), "primalBC was set but updateKVOption not called")

    # -- the flow model ----------------------------------------------------------

    def angleOfAttack(self):
        u = self.options["primalBC"]["U0"]["value"]
        return math.degrees(math.atan2(u[1], u[0]))

    def _model(self):
        """Drag and lift coefficients of the current design."""
        alpha = self.angleOfAttack()
        shape = self.DVGeo.shapeValues()
        mean = float(sum(shape)) / len(shape)
        squares = float(sum(s * s for s in shape)) / len(shape)
        cl = 0.11 * alpha + 0.3 * mean
        cd = 0.008 + 0.0004 * alpha * alpha + 0.05 * squares + 0.002 * mean
        return cd, cl

    def __call__(self):
        """One flow solution, printed as the solver prints its progress."""
        self._requireReady()
        self.primalSolutions += 1
        cd, cl = self._model()
        interval = self.options["printInterval"]
        tolerance = self.options["primalMinResTol"]
        names = list(RESIDUALS[self.turbulence])
        if self.compressible:
            names.insert(0, "he")
        say("Solving primal...")
        iteration = 1
        while True:
            residual = 0.5 * math.exp(-iteration / 12.0) * (1.0 + 0.1 * math.sin(iteration))
            converged = residual < tolerance or iteration >= self.maxIterations
            if iteration == 1 or iteration % interval == 0:
                settle = math.exp(-iteration / 30.0)
                lines = ["Time = %d" % iteration,
                         "U Initial residual: (%.6g %.6g 0)" % (residual, 0.8 * residual),
                         "p Initial residual: %.6g" % (0.6 * residual)]
                lines += ["%s Initial residual: %.6g" % (n, 0.4 * residual) for n in names]
                lines += ["CD-part1-force: %.8g" % (cd * (1.0 + 0.5 * settle)),
                          "CL-part1-force: %.8g" % (cl * (1.0 - 0.3 * settle)),
                          "ExecutionTime = %.2f s  ClockTime = %d s" % (0.01 * iteration,
                                                                       iteration // 100)]
                say(*lines)
            if converged:
                break
            iteration += 1
        say("Flow Runtime: %.2f s" % (0.01 * iteration))
        self.funcs = {"CD": cd, "CL": cl}
        solutions.writeSolution(self.primalSolutions)

    def evalFunctions(self, funcs, evalFuncs=None):
        require(self.funcs is not None, "evalFunctions before a flow solution")
        for name in evalFuncs if evalFuncs is not None else self.evalFuncs:
            require(name in self.funcs, "evalFunctions: no objective %r", name)
            funcs[name] = self.funcs[name]

    def solveAdjoint(self):
        self._requireReady()
        require(self.colored, "solveAdjoint before runColoring")
        require(self.funcs is not None, "solveAdjoint before a flow solution")
        self.adjointSolutions += 1
        tolerance = self.options["adjEqnOption"]["gmresRelTol"]
        say("Computing partials dRdWT...")
        for name, start, rate in (("CD", 20.0, 2.5), ("CL", 8.0, 3.0)):
            if not self.options["objFunc"][name]["part1"]["addToAdjoint"]:
                continue
            say("Solving adjoint linear equation for " + name)
            count = int(math.ceil(rate * math.log(1.0 / tolerance)))
            lines = []
            for it in range(count + 1):
                norm = start * math.exp(-it / rate) * (1.0 + 0.1 * math.cos(it))
                lines.append("Main iteration %d KSP Residual norm %.12e %d s" % (it, norm, it // 5))
            say(*lines)
            say("Total iterations %d" % count)
        say("Adjoint Runtime: %.2f s" % (0.5 + 0.1 * self.adjointSolutions))

    def evalFunctionsSens(self, funcsSens, evalFuncs=None):
        """Derivatives of the model's coefficients with respect to the design
        variables of DVGeo."""
        alpha = self.angleOfAttack()
        shape = self.DVGeo.shapeValues()
        n = len(shape)
        import numpy

        shape = numpy.asarray(shape, dtype=float)
        derivatives = {
            "CD": {"alpha": numpy.array([0.0008 * alpha]), "shapey": 0.1 * shape / n + 0.002 / n},
            "CL": {"alpha": numpy.array([0.11]), "shapey": numpy.full(n, 0.3 / n)},
        }
        for name in evalFuncs if evalFuncs is not None else self.evalFuncs:
            funcsSens[name] = derivatives[name]
