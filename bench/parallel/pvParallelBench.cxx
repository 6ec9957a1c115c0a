// Flow iterations on several cores: real simpleFoam (Debian's OpenFOAM) on a
// generated airfoil O-grid -- the mesh that "Generate Mesh" makes with the
// stand-in image, the dictionaries the panel writes -- for 1, 2 and 4 ranks,
// each decomposed with the panel's own decomposeParDict and run with Debian's
// Open MPI. Prints the run time of each beside the speed-up it should reach.
//
//   bench_parallel [--cells 16000] [--iterations 300] [--ranks 1 2 4]
//
// The exit status is 1 when a speed-up target is missed.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvTestCase.h"
#include "pvTestSupport.h"

#include "case/pvDecomposition.h"
#include "jobs/pvMachineCores.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace
{
struct Run
{
  bool ok = false;
  double seconds = 0.0;
  QString output;
  QString tail() const { return this->output.right(2000); }
};

// A program of Debian's OpenFOAM or Open MPI in `folder`, timed.
Run runIn(const QString& folder, const QString& program, const QStringList& arguments)
{
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("WM_PROJECT_DIR", "/usr/share/openfoam");
  environment.insert("WM_PROJECT", "OpenFOAM");
  environment.insert("PWD", folder);
  // Ranks that wait yield their core; traffic stays on loopback; root may run them.
  environment.insert("OMPI_MCA_mpi_yield_when_idle", "1");
  environment.insert("OMPI_MCA_oob_tcp_if_include", "lo");
  environment.insert("OMPI_MCA_btl_tcp_if_include", "lo");
  environment.insert("OMPI_ALLOW_RUN_AS_ROOT", "1");
  environment.insert("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1");
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  const bool finished = process.waitForFinished(3600000);
  Run run;
  run.seconds = clock.elapsed() / 1000.0;
  const QString output = QString::fromLocal8Bit(process.readAll());
  run.ok = finished && process.exitCode() == 0 && !output.contains("FOAM FATAL");
  run.output = output;
  return run;
}

bool copyCase(const QString& from, const QString& to)
{
  QProcess copy;
  copy.start("cp", { "-r", from + "/0", from + "/constant", from + "/system", to });
  return QDir().mkpath(to) && copy.waitForFinished(600000) && copy.exitCode() == 0;
}

int cellsOf(const QString& folder)
{
  const Run check = runIn(folder, "checkMesh", { "-constant" });
  const QRegularExpressionMatch cells =
    QRegularExpression("\\n\\s*cells:\\s+(\\d+)").match(check.output);
  return cells.hasMatch() ? cells.captured(1).toInt() : 0;
}
}

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QString cells = "16000";
  QString iterations = "300";
  QList<int> ranks = { 1, 2, 4 };
  const QStringList arguments = application.arguments();
  for (int i = 1; i < arguments.size(); ++i)
  {
    if (arguments[i] == "--cells" && i + 1 < arguments.size())
    {
      cells = arguments[++i];
    }
    else if (arguments[i] == "--iterations" && i + 1 < arguments.size())
    {
      iterations = arguments[++i];
    }
    else if (arguments[i] == "--ranks")
    {
      ranks.clear();
      while (i + 1 < arguments.size() && !arguments[i + 1].startsWith("--"))
      {
        ranks << arguments[++i].toInt();
      }
    }
  }

  // The case as the panel makes it: the mesh of "Generate Mesh", the fields
  // and dictionaries of "Write Run Script" for the incompressible solver.
  pvTest::CaseFolder folder("naca0012-bench");
  pvTest::usePath({ pvTest::standinBin() });
  qunsetenv("PELLUNOR_STANDIN_DELAY");
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  panel.type("totalCellsEdit", cells);
  panel.edit("maxFlowIterEdit")->setText(iterations);
  panel.edit("machEdit")->setText("0.2");
  answerer.clickInNextBox("OK");
  panel.click("generateMeshButton");
  if (answerer.boxes.value(1).text != "       Mesh Generation Complete       ")
  {
    std::fprintf(stderr, "no mesh: %s\n", qPrintable(answerer.boxes.value(1).informativeText));
    return 2;
  }
  panel.runScriptWritten = true;
  panel.writeOrig();
  panel.writeConstant();
  panel.writeSystem();
  const int meshCells = cellsOf(folder.path());

  std::printf("simpleFoam, %s iterations on the generated NACA 0012 O-grid of %d cells "
              "(this machine: %d cores)\n",
    qPrintable(iterations), meshCells, pvMachineCores());
  std::printf("%6s %12s %10s %10s %12s %10s\n", "ranks", "decompose", "run [s]", "speed-up",
    "target", "ideal");
  double serial = 0.0;
  bool missed = false;
  for (int n : ranks)
  {
    if (n > pvMachineCores())
    {
      std::printf("%6d %12s  (more ranks than cores: not run)\n", n, "-");
      continue;
    }
    const QString runFolder = folder.scratch(QString("ranks-%1").arg(n));
    if (!copyCase(folder.path(), runFolder))
    {
      std::fprintf(stderr, "could not copy the case\n");
      return 2;
    }
    Run decompose;
    Run run;
    if (n == 1)
    {
      run = runIn(runFolder, "simpleFoam", {});
    }
    else
    {
      pvWriteDecomposeParDict(pvTest::bytes(runFolder), n);
      decompose = runIn(runFolder, "decomposePar", {});
      if (!decompose.ok)
      {
        std::fprintf(stderr, "decomposePar failed:\n%s\n", qPrintable(decompose.tail()));
        return 2;
      }
      run = runIn(runFolder, "mpirun",
        { "-np", QString::number(n), "simpleFoam", "-parallel" });
    }
    if (!run.ok)
    {
      std::fprintf(stderr, "the run on %d ranks failed:\n%s\n", n, qPrintable(run.tail()));
      return 2;
    }
    if (n == 1)
    {
      serial = run.seconds;
    }
    // What this machine gave for the same kind of mesh: 1.8x on 2 ranks,
    // 3.1x on 4; the targets leave room for a busier machine.
    const double target = n == 1 ? 1.0 : n == 2 ? 1.5 : n <= 4 ? 2.5 : 0.6 * n;
    const double speedUp = serial > 0.0 ? serial / run.seconds : 0.0;
    const bool met = serial <= 0.0 || speedUp >= target;
    missed = missed || !met;
    std::printf("%6d %11.2fs %10.2f %9.2fx %11.2fx %9dx%s\n", n, decompose.seconds, run.seconds,
      speedUp, target, n, met ? "" : "   MISSED");
  }
  return missed ? 1 : 0;
}
