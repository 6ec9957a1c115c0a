#include "write/pvCaseWrite.h"

#include "case/pvCaseFolder.h"
#include "case/pvConstantDictionaries.h"
#include "case/pvDecomposition.h"
#include "case/pvFieldFiles.h"
#include "case/pvFreeStream.h"
#include "case/pvSystemDictionaries.h"
#include "ffd/pvFFDBox.h"
#include "jobs/pvShell.h"
#include "run/pvRunLaunch.h"
#include "run/pvRunScript.h"
#include "text/pvNumberText.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"

namespace
{
/// The settings of `state` with what its combo texts select.
pvCaseSettings resolved(const pvCaseState& state)
{
  pvCaseSettings settings = state.form;
  pvResolveComboChoices(settings);
  return settings;
}

pvReport coresReport(const pvCaseSettings& settings, int& cores)
{
  pvReport refused;
  cores = pvReadCoresOrReport(settings.cores,
    pvText::tr("%1 was not written").arg(QLatin1String(pvRunScriptName)), refused);
  return refused;
}
}

//-----------------------------------------------------------------------------
pvReport pvCheckCaseWrite(const pvCaseSettings& settings)
{
  const pvRunScript script = pvComposeRunScript(settings, pvComputeFreeStream(settings));
  if (!script.unusableValue.empty())
  {
    return pvReport::warning(pvText::tr("       Run Script Not Written       "),
      pvText::tr("The run script would hold %1, which is no finite number: python would stop on "
                 "it in the container. Check the fields it comes from (a Reynolds number of 0, "
                 "say, gives an infinite viscosity); %2 was not written.")
        .arg(QString::fromUtf8(script.unusableValue.c_str()), QLatin1String(pvRunScriptName)));
  }
  if (!script.valid)
  {
    return pvNotWholeNumberReport(pvText::tr("Maximum Optimization Iterations"),
      pvText::tr("optimization iterations"), settings.maxOptIter, QLatin1String(pvRunScriptName));
  }
  // The run needs the flow count as well: without it the system writer
  // leaves out controlDict, and the run would fail in the container.
  int flowIterations = 0;
  if (!pvLeadingInteger(settings.maxFlowIter, flowIterations))
  {
    return pvNotWholeNumberReport(pvText::tr("Maximum Flow Iterations"),
      pvText::tr("flow iterations"), settings.maxFlowIter, QLatin1String(pvRunScriptName));
  }
  int cores = 0;
  return coresReport(settings, cores);
}

//-----------------------------------------------------------------------------
pvCaseWriteOutcome pvWriteCase(
  const std::string& caseDir, pvCaseState& state, bool dockerFound, const pvJobWaiter& waiter)
{
  pvCaseWriteOutcome outcome;
  outcome.report = pvLinkedCaseFolderReport(caseDir);
  if (outcome.report.empty())
  {
    outcome.report = pvCheckCaseWrite(resolved(state));
  }
  if (!outcome.report.empty())
  {
    return outcome;
  }
  pvCaseSettings settings = resolved(state);
  coresReport(settings, outcome.cores);
  const pvRunScript script = pvComposeRunScript(settings, pvComputeFreeStream(settings));
  outcome.referenceArea = script.referenceArea;
  const std::string scriptPath = pvCasePath(caseDir, pvRunScriptName);
  pvWriteTextFile(scriptPath, script.text);
  state.runScriptSeal = pvUserSeal(QByteArray::fromStdString(script.text));
  outcome.report = pvRunScriptCompileReport(scriptPath);
  if (!outcome.report.empty())
  {
    return outcome;
  }

  if (dockerFound)
  {
    // Without a box the run cannot work: the case stays as it was.
    outcome.report = pvGenerateFFDBox(caseDir, state, waiter);
    if (!outcome.report.empty())
    {
      return outcome;
    }
    outcome.boxMade = true;
    pvScaleFFDBox(caseDir, state);
  }
  state.runScriptWritten = true;
  settings = resolved(state);

  // From now on the initial-field writer fills "0" as well; removing it first
  // drops the field files of a solver chosen earlier.
  pvRemoveDirectory(pvCasePath(caseDir, "0"));
  pvWriteFieldFiles(caseDir, pvComputeFreeStream(settings), settings.isIncompressible(), true);
  if (!settings.isIncompressible())
  {
    pvRemoveFile(pvCasePath(caseDir, "constant/transportProperties"));
  }
  pvWriteConstantDictionaries(caseDir, settings);
  pvWriteSystemDictionaries(caseDir, settings);
  if (outcome.cores > 1)
  {
    pvWriteDecomposeParDict(caseDir, outcome.cores);
  }

  std::string written;
  const bool readBack = pvReadTextFile(scriptPath, written);
  const QString informative = !dockerFound
    ? pvText::tr("Docker not Found -- Run Optimization Disabled")
    : outcome.cores == 1 ? pvText::tr("click 'Run Case' to run with one core")
                         : pvText::tr("click 'Run Case' to run with %1 cores").arg(outcome.cores);
  outcome.report = readBack
    ? pvReport::information(pvText::tr("       Write Run Script Complete       "), informative,
        QString::fromStdString(written))
    : pvReport::warning(pvText::tr("       Error -- No Output File       "), informative,
        QString::fromStdString(written));
  outcome.written = true;
  return outcome;
}

//-----------------------------------------------------------------------------
pvReport pvGenerateFFDBox(const std::string& caseDir, pvCaseState& state, const pvJobWaiter& waiter)
{
  const pvFFDLattice lattice = pvFFDLatticeFor(pvRequestedFFDPoints(state.form.ffdPoints));
  state.form.ffdPoints = QString::number(lattice.points());
  const pvReport linked = pvLinkedCaseFolderReport(caseDir);
  if (!linked.empty())
  {
    return linked;
  }

  const std::string ffdDir = pvCasePath(caseDir, "FFD");
  pvMakeDirectory(ffdDir);
  // The box is built around the profiles as measured, the geometry as
  // generated; the rescale takes it on to the current chord.
  pvWriteTextFile(
    pvCasePath(ffdDir, "genFFD.py"), pvGenFFDText(lattice, state.form.initialChordLength));
  // An old box, perhaps rescaled already, must not pass for the new one.
  const std::string boxPath = pvCasePath(ffdDir, "wingFFD.xyz");
  pvRemoveFile(boxPath);
  const pvJobResult job = pvRunWaitedJob(waiter,
    pvText::tr("Generating the FFD box in the container"),
    pvContainerCommand(ffdDir, "python genFFD.py"));
  std::string box;
  const bool left = pvReadTextFile(boxPath, box);
  if (!job.succeeded() || !left || !pvIsWholeFFDBox(box, lattice))
  {
    // ffdBoxRatio stays: it still says what the last box was scaled to.
    return pvFailedStepReport(pvText::tr("FFD Box Generation"), job,
      QStringLiteral("FFD/wingFFD.xyz"), {},
      job.succeeded() && left
        ? pvText::tr("The job left FFD/wingFFD.xyz without the whole %1 x %2 x %3 lattice: the "
                     "file is cut short or garbled.")
            .arg(lattice.nx)
            .arg(lattice.ny)
            .arg(pvFFDLattice::nz)
        : QString());
  }
  state.ffdBoxRatio = 1.0;
  return pvReport();
}

//-----------------------------------------------------------------------------
bool pvScaleFFDBox(const std::string& caseDir, pvCaseState& state)
{
  if (!pvLinkedCaseFolder(caseDir).empty())
  {
    return false;
  }
  const double ratio = state.form.chordLength / state.form.initialChordLength;
  // Without a measured chord there is no ratio; the box stays as it is
  // rather than filling with not-a-number coordinates.
  if (!pvIsUsableChordRatio(ratio))
  {
    return false;
  }

  // The box in the file was last scaled to ffdBoxRatio: apply only the change,
  // so that repeated geometry scalings keep it matched to the chord.
  const std::string boxPath = pvCasePath(caseDir, "FFD/wingFFD.xyz");
  std::string box;
  pvReadTextFile(boxPath, box);
  pvRemoveFile(boxPath);
  pvWriteTextFile(boxPath, pvRescaledFFDText(box, ratio / state.ffdBoxRatio));
  state.ffdBoxRatio = ratio;
  return true;
}
