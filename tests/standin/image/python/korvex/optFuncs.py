"""Stand-in of the Korvex optimization functions. The run script hands over
its solver, geometry, constraints and evaluation list by setting the module
variables below; the functions are what the optimizer calls."""

import math

from pellunor_standin import boxed, require, say

KVSolver = None
DVGeo = None
DVCon = None
evalFuncs = None
gcomm = None


def _requireHandOver():
    from korvex.pykorvex import PYKORVEX
    from pygeo import DVConstraints, DVGeometry

    require(isinstance(KVSolver, PYKORVEX), "optFuncs.KVSolver is not the solver: %r", KVSolver)
    require(isinstance(DVGeo, DVGeometry), "optFuncs.DVGeo is not the DVGeometry: %r", DVGeo)
    require(isinstance(DVCon, DVConstraints), "optFuncs.DVCon is not the DVConstraints: %r",
            DVCon)
    require(evalFuncs is KVSolver.evalFuncs, "optFuncs.evalFuncs is not the solver's list")
    require(gcomm is KVSolver.comm, "optFuncs.gcomm is not the solver's communicator")


def _shown(values):
    return "{%s}" % ", ".join("'%s': array([%s])" % (k, ", ".join("%g" % x for x in v))
                              for k, v in values.items())


def _values(funcs):
    return "{%s, 'fail': False}" % ", ".join("'%s': %.8f" % (k, funcs[k]) for k in evalFuncs)


def calcObjFuncValues(xDV):
    """Objective and constraint values of the design xDV: one flow solution."""
    _requireHandOver()
    say(*boxed("Evaluating Objective Functions %03d" % KVSolver.primalSolutions))
    DVGeo.setDesignVars(xDV)
    say("Design Variables: " + _shown(DVGeo.getValues()))
    KVSolver()
    funcs = {}
    KVSolver.evalFunctions(funcs, evalFuncs)
    DVCon.evalFunctions(funcs)
    funcs["fail"] = False
    say("Objective Functions: " + _values(funcs))
    return funcs, False


def calcObjFuncSens(xDV, funcs):
    """Derivatives of the objectives and constraints: one adjoint solution."""
    _requireHandOver()
    require(isinstance(funcs, dict) and all(k in funcs for k in evalFuncs),
            "calcObjFuncSens needs the values of %s", evalFuncs)
    say(*boxed("Evaluating Objective Function Sensitivities %03d" % KVSolver.adjointSolutions))
    KVSolver.solveAdjoint()
    funcsSens = {}
    KVSolver.evalFunctionsSens(funcsSens, evalFuncs)
    DVCon.evalFunctionsSens(funcsSens)
    funcsSens["fail"] = False
    return funcsSens, False


def solveCL(CL_target, alphaName, liftName, tol=1e-4, eps=1e-2, maxit=10):
    """The angle of attack (design variable alphaName) at which the
    objective liftName reaches CL_target, by Newton steps with a
    finite-difference slope."""
    _requireHandOver()
    require(isinstance(CL_target, float) or isinstance(CL_target, int),
            "solveCL: the target %r is not a number", CL_target)
    require(math.isfinite(CL_target) and abs(CL_target) < 3,
            "solveCL: no airfoil reaches a CL of %r", CL_target)
    require(alphaName in DVGeo.globalNames(), "solveCL: %r is not a global design variable",
            alphaName)
    require(liftName in evalFuncs, "solveCL: %r is not an objective", liftName)
    say(*boxed("Running SolveCL to find alpha that matches target CL"))
    say("tol: %g" % tol, "eps: %g" % eps, "maxit: %d" % maxit)
    xDV = DVGeo.getValues()
    alpha = float(xDV[alphaName][0])
    lift = None
    for iteration in range(maxit):
        xDV[alphaName] = [alpha]
        funcs, _ = calcObjFuncValues(xDV)
        lift = funcs[liftName]
        say("CL-search iteration %d: alpha %g, CL %.6f" % (iteration, alpha, lift))
        if abs(lift - CL_target) < tol:
            break
        xDV[alphaName] = [alpha + eps]
        perturbed, _ = calcObjFuncValues(xDV)
        slope = (perturbed[liftName] - lift) / eps
        require(slope != 0, "solveCL: the lift does not change with %s", alphaName)
        alpha = alpha + (CL_target - lift) / slope
    say("Completed! alpha = %.6f, CL = %.6f" % (alpha, lift))
    return alpha


def runPrimal():
    """One flow solution at the design variables' initial values."""
    _requireHandOver()
    funcs, _ = calcObjFuncValues(DVGeo.getValues())
    say("Primal Solution: " + _values(funcs))
