#ifndef pvOpenFoamSupport_h
#define pvOpenFoamSupport_h

// Running Debian's OpenFOAM on cases the panel writes.
#include "pvCasePanel.h"
#include "pvModalAnswerer.h"

#include <QProcess>
#include <QProcessEnvironment>

/// What an OpenFOAM run left: its exit and its two output channels.
struct pvFoamRun
{
  bool finished = false;
  int exitCode = -1;
  QString output;
  QString errors;

  /// Ended by itself with status 0 and without a fatal error.
  bool succeeded() const
  {
    return this->finished && this->exitCode == 0 && !this->output.contains("FOAM FATAL") &&
      !this->errors.contains("FOAM FATAL");
  }
  QString tail(int lines = 40) const
  {
    const QStringList all = (this->output + this->errors).split('\n');
    return all.mid(qMax(0, all.size() - lines)).join('\n');
  }
};

/// Runs an OpenFOAM utility or solver in `folder`, with the environment it
/// needs to find its own configuration.
inline pvFoamRun pvRunFoam(const QString& folder, const QString& program,
  const QStringList& arguments = QStringList(), int timeoutMs = 300000)
{
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("WM_PROJECT_DIR", "/usr/share/openfoam");
  environment.insert("WM_PROJECT", "OpenFOAM");
  // OpenFOAM takes the case path from PWD when it names the working folder.
  const QString workingFolder = QFileInfo(folder).canonicalFilePath();
  environment.insert("PWD", workingFolder);
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(workingFolder);
  process.start(program, arguments);
  pvFoamRun run;
  run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
  if (!run.finished)
  {
    process.kill();
    process.waitForFinished();
  }
  run.exitCode = process.exitCode();
  run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.errors = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

/// The value of one entry as OpenFOAM reads it (foamDictionary -value).
inline QString pvFoamValue(const QString& file, const QString& entry)
{
  const pvFoamRun run =
    pvRunFoam(QFileInfo(file).absolutePath(), "foamDictionary", { "-entry", entry, "-value", file });
  return run.succeeded() ? run.output.trimmed() : "<" + run.tail(5) + ">";
}

/// Puts the panel into the state of a flow case: solver, turbulence model and
/// a Mach number that suits the solver.
inline void pvSetCase(pqPellunorUnderTest& panel, const QString& solver, const QString& model)
{
  panel.choose("solverCombo", solver);
  panel.choose("turbulenceCombo", model);
  panel.edit("machEdit")->setText(solver == "KVSimpleFoam" ? "0.2" : "0.5");
}

/// Writes the case into `folder` as the run launch does once the run script
/// is written: field files into 0 and 0.orig, the constant and the system
/// dictionaries. Returns how many modal boxes came up unasked.
inline int pvWriteRunCase(const QString& folder, const QString& solver, const QString& model)
{
  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder);
  pvSetCase(panel, solver, model);
  panel.runScriptWritten = true;
  pvModalAnswerer answerer;
  panel.writeOrig();
  panel.writeConstant();
  panel.writeSystem();
  return answerer.unexpected;
}

const QStringList pvSolvers = { "KVSimpleFoam", "KVRhoSimpleFoam", "KVRhoSimpleCFoam" };
const QStringList pvModels = { "Spalart Allmaras", "k-omega SST", "k epsilon" };

#endif
