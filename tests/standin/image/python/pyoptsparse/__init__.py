"""Stand-in of pyOptSparse for the tests: the problem (Optimization), the
optimizers (OPT with 'ipopt', 'slsqp' and 'snopt') and the solution.

The optimizers take exactly the options their real counterparts document
for this case, run a few steps of a plain projected gradient descent on the
problem (at most three major iterations, fewer when the iteration limit is
lower), write their print and history files, and return the solution."""

import json

import numpy

from pellunor_standin import StandinError, require, say

__all__ = ["Optimization", "OPT"]


class Optimization:
    def __init__(self, name, objFun=None, comm=None, **kwargs):
        require(isinstance(name, str) and name, "Optimization needs a name")
        require(callable(objFun), "Optimization: objFun %r is not a function", objFun)
        self.name = name
        self.objFun = objFun
        self.comm = comm
        self.variables = {}   # name -> dict(value, lower, upper, scale)
        self.constraints = {}  # name -> dict(count, lower, upper, linear)
        self.objectives = {}

    def addVarGroup(self, name, nVars, varType="c", value=0.0, lower=None, upper=None,
                    scale=1.0, **kwargs):
        require(name not in self.variables, "addVarGroup: %r twice", name)
        require(varType == "c", "addVarGroup: %s is not continuous", name)
        value = numpy.broadcast_to(numpy.asarray(value, dtype=float), (nVars,)).copy()
        self.variables[name] = {"value": value, "lower": lower, "upper": upper, "scale": scale}

    def addConGroup(self, name, nCon, lower=None, upper=None, scale=1.0, linear=False,
                    **kwargs):
        require(name not in self.constraints, "addConGroup: %r twice", name)
        require(nCon >= 1, "addConGroup: %s has no constraint", name)
        self.constraints[name] = {"count": nCon, "lower": lower, "upper": upper,
                                  "linear": linear, "scale": scale}

    def addCon(self, name, lower=None, upper=None, scale=1.0, **kwargs):
        self.addConGroup(name, 1, lower=lower, upper=upper, scale=scale)

    def addObj(self, name, scale=1.0, **kwargs):
        require(name not in self.objectives, "addObj: %r twice", name)
        self.objectives[name] = scale

    def _text(self, heading, values=None, objective=0.0):
        values = values or {n: v["value"] for n, v in self.variables.items()}
        lines = ["", heading, "=" * 80,
                 "    Objective Function: %s" % self.objFun.__name__, "", "",
                 "   Objectives", "      Index  Name            Value"]
        for index, name in enumerate(self.objectives):
            lines.append("%11d  %-5s  %15.6E" % (index, name, objective))
        lines += ["", "   Variables (c - continuous, i - integer, d - discrete)",
                  "      Index  Name       Type      Lower Bound            Value      Upper Bound"
                  "     Scale"]
        index = 0
        for name, v in self.variables.items():
            for i, x in enumerate(values[name]):
                lines.append("%11d  %-12s c  %15.6E  %15.6E  %15.6E  %.2e"
                             % (index, "%s_%d" % (name, i), v["lower"], x, v["upper"],
                                v["scale"]))
                index += 1
        lines += ["", "   Constraints (i - inequality, e - equality)",
                  "      Index  Name                           Type          Lower"
                  "           Value           Upper"]
        index = 0
        for name, c in self.constraints.items():
            kind = "e" if c["lower"] == c["upper"] else "i"
            lines.append("%11d  %-30s %s   %13.6E   %13.6E   %13.6E"
                         % (index, name, kind, c["lower"], 0.0, c["upper"]))
            index += c["count"]
        return "\n".join(lines + [""])

    def __str__(self):
        return self._text("Optimization Problem -- %s" % self.name)


class Solution:
    def __init__(self, problem, values, funcs, iterations):
        self.problem = problem
        self.xStar = values
        self.fStar = funcs
        self.iterations = iterations

    def __str__(self):
        objective = next(iter(self.problem.objectives))
        return self.problem._text("Solution: %s" % self.problem.name, self.xStar,
                                  float(self.fStar[objective]))


# The options each optimizer takes, with the kind of value each needs, and
# which of them is the iteration limit.
OPTIONS = {
    "ipopt": ({"tol": float, "constr_viol_tol": float, "max_iter": int, "output_file": str,
               "mu_strategy": str, "limited_memory_max_history": int,
               "nlp_scaling_method": str, "alpha_for_y": str, "recalc_y": str}, "max_iter",
              ["output_file"]),
    "slsqp": ({"ACC": float, "MAXIT": int, "IFILE": str}, "MAXIT", ["IFILE"]),
    "snopt": ({"Major feasibility tolerance": float, "Major optimality tolerance": float,
               "Function precision": float, "Verify level": int,
               "Major iterations limit": int, "Nonderivative linesearch": type(None),
               "Print file": str, "Summary file": str}, "Major iterations limit",
              ["Print file", "Summary file"]),
}

BANNERS = {
    "ipopt": "This is Ipopt version 3.14.4 (stand-in), running with linear solver MUMPS 5.5.1.",
    "slsqp": "SLSQP (stand-in) - Sequential Least Squares Programming",
    "snopt": "SNOPT 7.7.7 (stand-in)",
}


class OPT:
    def __init__(self, name, options=None, **kwargs):
        require(isinstance(name, str) and name.lower() in OPTIONS,
                "OPT: there is no optimizer %r", name)
        self.name = name.lower()
        allowed, self.limitKey, self.files = OPTIONS[self.name]
        options = options or {}
        require(isinstance(options, dict), "OPT: options %r are not a dictionary", options)
        for key, value in options.items():
            require(key in allowed, "OPT %s: %r is not an option of this optimizer", self.name,
                    key)
            kind = allowed[key]
            ok = isinstance(value, kind) and not isinstance(value, bool)
            if kind is float:
                ok = isinstance(value, (int, float)) and not isinstance(value, bool)
            require(ok, "OPT %s: option %r = %r is not a %s", self.name, key, value,
                    kind.__name__)
        require(self.limitKey in options, "OPT %s: no iteration limit %r", self.name,
                self.limitKey)
        require(options[self.limitKey] >= 0, "OPT %s: negative iteration limit", self.name)
        self.options = options

    def __call__(self, optProb, sens=None, storeHistory=None, **kwargs):
        require(isinstance(optProb, Optimization), "OPT: %r is no Optimization", optProb)
        require(callable(sens), "OPT: sens %r is not a function", sens)
        require(len(optProb.objectives) == 1, "OPT: the problem needs one objective")
        require(isinstance(storeHistory, str) and storeHistory.endswith(".hst"),
                "OPT: history file %r", storeHistory)
        objective = next(iter(optProb.objectives))
        say(BANNERS[self.name], "")

        x = {n: v["value"].copy() for n, v in optProb.variables.items()}
        history = []
        steps = min(int(self.options[self.limitKey]), 3)
        funcs = None
        for step in range(steps + 1):
            funcs, fail = optProb.objFun(x)
            require(not fail, "OPT: the objective function failed")
            for name in [objective] + list(optProb.constraints):
                require(name in funcs, "OPT: the objective function returns no %r", name)
            history.append({"iteration": step, "funcs": {
                k: numpy.asarray(v).tolist() for k, v in funcs.items() if k != "fail"}})
            if step == steps:
                break
            funcsSens, fail = sens(x, funcs)
            require(not fail, "OPT: the sensitivities failed")
            x = self._step(optProb, x, funcs, funcsSens, objective)

        # The stand-in calls its problem solved after three steps.
        say("", "EXIT: Maximum Number of Iterations Exceeded."
            if steps == self.options[self.limitKey] else "EXIT: Optimal Solution Found.")
        with open(storeHistory, "w") as out:
            json.dump({"optimizer": self.name, "history": history}, out, indent=1)
        for key in self.files:
            with open(self.options[key], "w") as out:
                out.write("%s (stand-in): %d major iterations\n" % (self.name, steps))
        return Solution(optProb, x, funcs, steps)

    @staticmethod
    def _step(optProb, x, funcs, funcsSens, objective):
        """A projected gradient step on the objective with a quadratic penalty
        on the equality constraints that the solver evaluates (the lift)."""
        gradient = {n: numpy.zeros_like(v) for n, v in x.items()}
        for name, scale in [(objective, 1.0)] + [
                (n, 2.0 * 10.0 * float(numpy.sum(numpy.asarray(funcs[n]) - c["lower"])))
                for n, c in optProb.constraints.items()
                if not c["linear"] and c["lower"] == c["upper"] and n in funcsSens]:
            for var, derivative in funcsSens.get(name, {}).items():
                if var in gradient:
                    gradient[var] = gradient[var] + scale * numpy.asarray(derivative).reshape(-1)
        result = {}
        for name, value in x.items():
            v = optProb.variables[name]
            moved = value - 0.5 * gradient[name]
            result[name] = numpy.clip(moved, v["lower"], v["upper"])
            if not numpy.all(numpy.isfinite(result[name])):
                raise StandinError("OPT: the step made %s non-finite" % name)
        return result
