"""The stand-in of the image's python framework (korvex, pygeo, idwarp,
pyoptsparse) and mpirun: a composed run script runs to its end for both
tasks and every optimizer and prints what the monitor reads, and a script
that hands the framework something wrong fails.

The script is the default run script of the run-script tests (the composer
is checked to produce exactly this text); the case is a one-cell mesh with
the dictionaries the solver looks at and an FFD box made by the case's own
box program."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ["PELLUNOR_SOURCE_DIR"]
HERE = os.path.join(SOURCE, "tests", "run")
SCRIPT = os.path.join(HERE, "expected", "default-KVSimpleFoam-optimize-ipopt.py")
IMAGE = os.path.join(SOURCE, "tests", "standin", "image")
MONITOR = os.path.join(SOURCE, "monitor", "pvGUI.py")
JOB = "mpirun -np 1 python runScript.py 2>&1 | tee -a logOpt.txt"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as stream:
        stream.write(text)


def makeCase(folder, boxScale=1.0):
    """A case folder the stand-in solver can run in."""
    shutil.copytree(os.path.join(HERE, "fixtures", "polyMesh"),
                    os.path.join(folder, "constant", "polyMesh"))
    write(os.path.join(folder, "constant", "turbulenceProperties"),
          "simulationType  RAS;\nRAS\n{\n    RASModel        SpalartAllmaras;\n}\n")
    write(os.path.join(folder, "constant", "transportProperties"), "nu              1.5e-05;\n")
    write(os.path.join(folder, "system", "controlDict"), "endTime         2000;\n")
    write(os.path.join(folder, "system", "fvSchemes"), "\n")
    write(os.path.join(folder, "system", "fvSolution"), "\n")
    for field in ("p", "nut", "nuTilda", "k", "omega", "epsilon"):
        write(os.path.join(folder, "0", field), "internalField   uniform 0;\n")
    write(os.path.join(folder, "0", "U"), "internalField   uniform (68.6 0 0);\n")
    with open(os.path.join(SOURCE, "ffd", "genFFD.py")) as stream:
        program = stream.read()
    for name, value in (("__NX__", "5"), ("__NY__", "2"), ("__NZ__", "2"), ("__CHORD__", "1")):
        program = program.replace(name, value)
    write(os.path.join(folder, "FFD", "genFFD.py"), program)
    subprocess.run(["/usr/bin/python3", "genFFD.py"], cwd=os.path.join(folder, "FFD"),
                   check=True)
    if boxScale != 1.0:
        box = os.path.join(folder, "FFD", "wingFFD.xyz")
        with open(box) as stream:
            lines = stream.read().split("\n")
        lines[2:] = [" ".join("%f" % (float(v) * boxScale) for v in line.split())
                     for line in lines[2:]]
        write(box, "\n".join(lines))


class Run:
    """One run of a script in a case, as the run job starts it."""

    def __init__(self, folder, script, job=JOB):
        write(os.path.join(folder, "runScript.py"), script)
        environment = dict(os.environ)
        environment["PATH"] = "/usr/bin:/bin"
        subprocess.run(["bash", "-c", ". " + os.path.join(IMAGE, "loadKorvex.sh") + " && " + job],
                       cwd=folder, env=environment, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        with open(os.path.join(folder, "logOpt.txt")) as stream:
            self.log = stream.read()

    def monitorCount(self, folder):
        out = subprocess.run(["/usr/bin/python3", MONITOR, os.path.join(folder, "logOpt.txt"),
                              "t"], capture_output=True, text=True, timeout=300)
        return out.stdout

    def count(self, marker):
        return self.log.count(marker)


class FrameworkTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pellunor-run-")
        self.addCleanup(shutil.rmtree, self.folder)
        with open(SCRIPT) as stream:
            self.script = stream.read()

    def run_case(self, script=None, job=JOB, boxScale=1.0):
        makeCase(self.folder, boxScale)
        return Run(self.folder, self.script if script is None else script, job)

    def assertLogHas(self, run, text):
        self.assertTrue(text in run.log, "%r is not in the log, which ends:\n%s"
                        % (text, run.log[-3000:]))

    def assertRanToTheEnd(self, run, printInterval=10):
        self.assertFalse("Traceback" in run.log, run.log[-3000:])
        for marker in ("solverName KVSimpleFoam;", "primalBC", "normalizeStates", "p_rgh",
                       "objFunc", "part1", "designVar", "printInterval %d;" % printInterval,
                       "Selecting RAS turbulence model SpalartAllmaras", "Global Cells: 1",
                       "Evaluating Objective Functions", "U Initial residual:",
                       "CD-part1-force:", "CL-part1-force:", "Flow Runtime:", "Solution:"):
            self.assertLogHas(run, marker)

    def test_optimization_with_each_optimizer(self):
        for optimizer, files in (("ipopt", ["opt_IPOPT.txt"]), ("slsqp", ["opt_SLSQP.out"]),
                                 ("snopt", ["opt_SNOPT_print.out", "opt_SNOPT_summary.out"])):
            with self.subTest(optimizer=optimizer):
                if os.path.exists(self.folder):
                    shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                run = self.run_case(job="mpirun -np 1 python runScript.py --opt %s 2>&1 | tee -a "
                                    "logOpt.txt" % optimizer)
                self.assertRanToTheEnd(run)
                # A CL search of three flow solutions, then three design
                # cycles with an adjoint solution each, and a last flow.
                self.assertEqual(run.count("Running SolveCL to find alpha that matches target CL"), 1)
                self.assertEqual(run.count("Completed! alpha"), 1)
                self.assertEqual(run.count("Optimization Problem -- opt"), 1)
                self.assertEqual(run.count("Objective Function: calcObjFuncValues"), 2)
                self.assertEqual(run.count("Evaluating Objective Functions"), 7)
                self.assertEqual(run.count("Evaluating Objective Function Sensitivities"), 3)
                self.assertEqual(run.count("Adjoint Runtime:"), 3)
                self.assertEqual(run.count("Main iteration 0 "), 6)
                self.assertEqual(run.count("Flow Runtime:"), 7)
                self.assertEqual(run.count("Solution: opt"), 1)
                self.assertEqual(run.monitorCount(self.folder), "4 flow iterations\n")
                # The search reaches the target lift; the start angle is alpha0.
                found = re.search(r"Completed! alpha = ([-\d.]+), CL = ([-\d.]+)", run.log)
                self.assertAlmostEqual(float(found.group(2)), 0.5, places=4)
                self.assertLogHas(run, "Design Variables: {'alpha': array([3])")
                for name in files + ["%s_hist.hst" % optimizer]:
                    self.assertTrue(os.path.isfile(os.path.join(self.folder, name)), name)

    def test_flow_solution(self):
        run = self.run_case(job="mpirun -np 1 python runScript.py --task runPrimal 2>&1 | "
                            "tee -a logOpt.txt")
        self.assertRanToTheEnd(run)
        self.assertEqual(run.count("Evaluating Objective Functions"), 1)
        self.assertEqual(run.count("Running SolveCL"), 0)
        self.assertEqual(run.count("Evaluating Objective Function Sensitivities"), 0)
        self.assertLogHas(run, "Primal Solution: {'CD': ")
        self.assertEqual(run.monitorCount(self.folder), "1 flow iterations\n")

    def test_iteration_limit_and_print_interval_are_used(self):
        script = self.script.replace("'max_iter': 50,", "'max_iter': 1,")
        script = script.replace("'printInterval': 10,", "'printInterval': 25,")
        run = self.run_case(script)
        self.assertRanToTheEnd(run, printInterval=25)
        self.assertEqual(run.count("Evaluating Objective Function Sensitivities"), 1)
        self.assertEqual(run.monitorCount(self.folder), "2 flow iterations\n")
        times = [int(t) for t in re.findall(r"^Time = (\d+)$", run.log, re.M)]
        self.assertEqual(sorted(set(times))[:3], [1, 25, 50])

    def assertSolutionFolders(self, count):
        """Folders 1 to count, each with the fields of 0 and the mesh points
        byte for byte; no other numbered folder."""
        numbered = sorted((n for n in os.listdir(self.folder) if re.match(r"^[0-9.e+-]+$", n)),
                          key=float)
        self.assertEqual(numbered, ["0"] + [str(n) for n in range(1, count + 1)])
        fields = sorted(n for n in os.listdir(os.path.join(self.folder, "0"))
                        if os.path.isfile(os.path.join(self.folder, "0", n)))
        with open(os.path.join(self.folder, "constant", "polyMesh", "points"), "rb") as stream:
            points = stream.read()
        for number in range(1, count + 1):
            solution = os.path.join(self.folder, str(number))
            self.assertEqual(sorted(os.listdir(solution)), sorted(fields + ["polyMesh"]))
            self.assertEqual(os.listdir(os.path.join(solution, "polyMesh")), ["points"])
            with open(os.path.join(solution, "polyMesh", "points"), "rb") as stream:
                self.assertEqual(stream.read(), points)
            with open(os.path.join(solution, "U")) as stream:
                self.assertIn("uniform (68.6 0 0)", stream.read())

    def test_each_flow_solution_leaves_a_solution_folder(self):
        # 0 holds the copy of 0.orig that the mesh job's cp leaves there; it
        # is no field and must not land in a solution.
        makeCase(self.folder)
        os.makedirs(os.path.join(self.folder, "0", "0.orig"))
        run = Run(self.folder, self.script, "mpirun -np 1 python runScript.py --task runPrimal "
                  "2>&1 | tee -a logOpt.txt")
        self.assertRanToTheEnd(run)
        self.assertSolutionFolders(1)
        shutil.rmtree(os.path.join(self.folder, "1"))
        run = Run(self.folder, self.script)
        self.assertEqual(run.count("Flow Runtime:"), 8)
        self.assertSolutionFolders(7)

    def test_a_failed_flow_solution_leaves_no_solution_folder(self):
        script = self.script.replace("    KVSolver.updateKVOption()\n", "    pass\n")
        run = self.run_case(script)
        self.assertLogHas(run, "updateKVOption not called")
        self.assertSolutionFolders(0)

    def test_a_later_run_appends_to_the_log(self):
        first = self.run_case(job="mpirun -np 1 python runScript.py --task runPrimal 2>&1 | "
                              "tee -a logOpt.txt")
        second = Run(self.folder, self.script)
        self.assertTrue(second.log.startswith(first.log))
        self.assertEqual(second.count("Solution:"), 2)

    # A script that hands the framework something wrong fails, naming it.
    FAULTS = [
        ("another box file", "DVGeometry('./FFD/wingFFD.xyz')", "DVGeometry('./wingFFD.xyz')",
         "the box is './wingFFD.xyz'"),
        ("stations of another chord", "teList = [[0.999, 0, 0.001], [0.999, 0, 0.099]]",
         "teList = [[0.5, 0, 0.001], [0.5, 0, 0.099]]", "do not span the box's chord"),
        ("stations outside the box", "leList = [[0.001, 0, 0.001], [0.001, 0, 0.099]]",
         "leList = [[0.001, 0, 0.001], [0.001, 0, 0.2]]", "lies outside the FFD box"),
        ("a missing option", "    'adjPCLag': 20,\n", "", "the options lack adjPCLag"),
        ("an unknown option", "    'designVar': {},\n",
         "    'designVar': {},\n    'primalMinResTolerance': 1e-9,\n",
         "not valid Korvex options: primalMinResTolerance"),
        ("the compressible normalization", "'p': U0 * U0 / 2.0,", "'p': p0,",
         "normalizeStates holds a value that is not a positive number"),
        ("a speed the case does not start from", "U0 = 68.6", "U0 = 70",
         "does not match the initial field 0/U"),
        ("drag scaled unlike lift", "'scale': 1.0 / (0.5 * U0 * U0 * A0),",
         "'scale': 1.0 / (0.5 * rho0 * U0 * U0 * A0 * 2),", "scaled differently"),
        ("another grid file", "'gridFile': os.getcwd(),", "'gridFile': '/tmp',",
         "is not the case folder"),
        ("an option the optimizer does not have", "'max_iter': 50,", "'maxiter': 50,",
         "'maxiter' is not an option"),
        ("an iteration limit that is no integer", "'max_iter': 50,", "'max_iter': 50.0,",
         "is not a int"),
        ("no hand-over of the constraints", "optFuncs.DVCon = DVCon\n", "",
         "optFuncs.DVCon is not the DVConstraints"),
        ("no coloring", "    KVSolver.runColoring()\n", "", "solveAdjoint before runColoring"),
        ("part of the box selected", "indexList = pts[:, :, :].flatten()",
         "indexList = pts[:, :, 0].flatten()", "10 of the 20 box points are selected"),
        ("constraints paired with themselves", "        indSetB.append(pts[i, j, 0])",
         "        indSetB.append(pts[i, j, 1])", "are not pairs of box points"),
        ("the angle not handed to the solver", "    KVSolver.updateKVOption()\n",
         "    pass\n", "updateKVOption not called"),
    ]

    def test_wrong_scripts_fail(self):
        for name, old, new, message in self.FAULTS:
            with self.subTest(fault=name):
                if os.path.exists(self.folder):
                    shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                self.assertIn(old, self.script)
                run = self.run_case(self.script.replace(old, new, 1))
                self.assertLogHas(run, "StandinError")
                self.assertLogHas(run, message)
                self.assertFalse("Solution:" in run.log)

    def test_wrong_cases_fail(self):
        cases = [
            ("no box file", "FFD/wingFFD.xyz", None, "no FFD box file ./FFD/wingFFD.xyz"),
            ("a box file cut short", "FFD/wingFFD.xyz", "1\n5 2 2\n0.1 0.2\n",
             "holds 2 coordinates"),
            ("no initial fields", "0/U", None, "the case has no 0/U"),
            ("no mesh", "constant/polyMesh/owner", None, "constant/polyMesh/owner"),
            ("no iteration limit", "system/controlDict", "\n", "has no endTime entry"),
        ]
        for name, relative, content, message in cases:
            with self.subTest(case=name):
                if os.path.exists(self.folder):
                    shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                makeCase(self.folder)
                path = os.path.join(self.folder, relative)
                os.remove(path)
                if content is not None:
                    write(path, content)
                run = Run(self.folder, self.script)
                self.assertLogHas(run, "StandinError")
                self.assertLogHas(run, message)

    def test_a_scaled_box_needs_scaled_stations(self):
        # A box twice the size (a geometry scaled by 2) with the stations of
        # the unscaled chord fails; with the stations of the scaled chord it runs.
        run = self.run_case(boxScale=2.0)
        self.assertLogHas(run, "do not span the box's chord")
        shutil.rmtree(self.folder)
        os.makedirs(self.folder)
        scaled = self.script.replace(
            "leList = [[0.001, 0, 0.001], [0.001, 0, 0.099]]",
            "leList = [[0.002, 0, 0.002], [0.002, 0, 0.198]]").replace(
            "teList = [[0.999, 0, 0.001], [0.999, 0, 0.099]]",
            "teList = [[1.998, 0, 0.002], [1.998, 0, 0.198]]")
        self.assertRanToTheEnd(self.run_case(scaled, boxScale=2.0))

    def test_the_box_must_enclose_the_wing(self):
        # The wing's mesh points are embedded in the box: a box that leaves
        # any of them out (a geometry scaled without its box, a box laid out
        # for a smaller chord) stops the run before its first flow solution,
        # for both tasks. A point on a face, or beyond it by less than the
        # box file's rounding, is inside.
        points = os.path.join("constant", "polyMesh", "points")
        cases = [
            ("box half the wing's size", 0.5, None, "--task opt", False),
            ("box half the wing's size, flow only", 0.5, None, "--task runPrimal", False),
            ("one wing point 2e-6 past the span", 1.0, ("(1 0.05 0.1)", "(1 0.05 0.100002)"),
             "--task opt", False),
            ("one wing point 5e-7 past the span", 1.0, ("(1 0.05 0.1)", "(1 0.05 0.1000005)"),
             "--task opt", True),
        ]
        for name, boxScale, edit, task, accepted in cases:
            with self.subTest(case=name):
                if os.path.exists(self.folder):
                    shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                makeCase(self.folder, boxScale)
                if edit is not None:
                    path = os.path.join(self.folder, points)
                    with open(path) as stream:
                        text = stream.read()
                    self.assertIn(edit[0], text)
                    write(path, text.replace(edit[0], edit[1]))
                run = Run(self.folder, self.script,
                          "mpirun -np 1 python runScript.py %s 2>&1 | tee -a logOpt.txt" % task)
                if accepted:
                    self.assertRanToTheEnd(run)
                    continue
                self.assertLogHas(run, "Traceback (most recent call last):")
                self.assertLogHas(run, "StandinError: DVGeometry: ")
                self.assertLogHas(run, " of the 8 points of korvexSurface lie outside the FFD box "
                                  "and cannot be embedded")
                self.assertFalse("Evaluating Objective Functions" in run.log)

    def test_a_compressed_mesh_is_read(self):
        # OpenFOAM writes the mesh as name.gz when the case asks for compression.
        makeCase(self.folder)
        polyMesh = os.path.join(self.folder, "constant", "polyMesh")
        for name in os.listdir(polyMesh):
            subprocess.run(["gzip", os.path.join(polyMesh, name)], check=True)
        self.assertRanToTheEnd(Run(self.folder, self.script))

    def test_several_ranks_need_the_case_decomposed_for_them(self):
        # Debian's Open MPI runs the ranks; a case that is not split into one
        # part per rank stops every one of them, before the framework prints.
        run = self.run_case(job="mpirun -np 2 python runScript.py 2>&1 | tee -a logOpt.txt")
        self.assertLogHas(run, "StandinError: the run has 2 ranks, but the case is decomposed "
                          "into 0 parts (none): decompose it for 2")
        self.assertEqual(run.count("Traceback"), 1)
        self.assertFalse("Korvex options" in run.log)

    def test_mpirun_takes_a_whole_number_of_ranks(self):
        for ranks in ("0", "two", "-1", ""):
            with self.subTest(ranks=ranks):
                if os.path.exists(self.folder):
                    shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                run = self.run_case(job="mpirun -np '%s' python runScript.py 2>&1 | "
                                    "tee -a logOpt.txt" % ranks)
                self.assertLogHas(run, "mpirun (stand-in): ")
                self.assertFalse("Korvex options" in run.log)

if __name__ == "__main__":
    unittest.main(verbosity=2)
