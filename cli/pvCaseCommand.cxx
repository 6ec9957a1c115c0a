/*
 * Turns the words of a command line into a case state that is ready to be written.
 * pvReadCaseCommandLine sorts the words and has each setting looked up and checked;
 * pvLoadCaseState fills a state from the case folder; pvPrepareCaseWrite then measures the chord,
 * applies the changes, settles the custom options and has the result checked. Problems travel back
 * as a pvRefusal holding a message and an exit code, and a default-constructed one means go on.
 * The state is changed in place along the way, so after a refusal it may be half changed.
 */
#include "cli/pvCaseCommand.h"

#include "cli/pvCommand.h"

#include "case/pvCaseFolder.h"
#include "case/pvDecomposition.h"
#include "case/pvFlowRules.h"
#include "jobs/pvDockerProbe.h"
#include "mesh/pvMeshGeneration.h"
#include "mesh/pvMeshSize.h"
#include "mesh/pvReynoldsScaling.h"
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"
#include "text/pvText.h"
#include "write/pvCaseWrite.h"

#include <QDir>
#include <QFileInfo>

//-----------------------------------------------------------------------------
std::string pvCommandCaseDir(const QString& argument)
{
  // A relative path is taken from the current directory: in /work, "a/../b/" becomes "/work/b".
  // Symbolic links are not resolved.
  QString path = QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
  return path.toUtf8().toStdString();
}

//-----------------------------------------------------------------------------
QString pvNothingWritten()
{
  return pvText::tr("Nothing was written.");
}

//-----------------------------------------------------------------------------
pvRefusal pvLoadCaseState(const std::string& caseDir, pvCaseState& state, const QString& notDone)
{
  const QString folder = QString::fromUtf8(caseDir.c_str());
  // Tested before the settings file is read, so that a mistyped path gets its own message instead
  // of one about a lacking file. Each message ends with notDone, the caller's sentence on what was
  // left undone.
  if (!QFileInfo(folder).isDir())
  {
    return { pvText::tr("\"%1\" is no case folder: there is no folder of that name. %2")
               .arg(folder, notDone),
      pvExitFailed };
  }
  const pvCaseStateReading reading = pvReadCaseState(caseDir);
  const QString file = QString::fromUtf8(pvCaseStatePath(caseDir).c_str());
  // Kept apart from the other problems because the way out differs: here the user has to create or
  // copy a file, not repair one.
  if (reading.problem == pvCaseStateProblem::NoFile)
  {
    return { pvText::tr("The case folder \"%1\" holds no %2: choose the folder in the panel and "
                        "write the case there once, or copy the file of another case. %3")
               .arg(folder, QLatin1String(pvCaseStateFileName), notDone),
      pvExitFailed };
  }
  const QString problem = pvCaseStateProblemText(reading);
  if (!problem.isEmpty())
  {
    return { pvText::tr("The case settings file \"%1\" %2. %3").arg(file, problem, notDone),
      pvExitFailed };
  }
  // The caller's state is assigned only at this point, so a refusal leaves it as it was.
  state = reading.state;
  return {};
}

//-----------------------------------------------------------------------------
bool pvSplitSetting(const QString& word, QString& name, QString& value)
{
  const int equals = word.indexOf(QLatin1Char('='));
  // Refuses a word without "=" (index -1) and one with an empty name (index 0). The split is at
  // the first "=", so "a=b=c" gives the value "b=c", and "a=" gives an empty value.
  if (equals <= 0)
  {
    return false;
  }
  name = word.left(equals);
  value = word.mid(equals + 1);
  return true;
}

//-----------------------------------------------------------------------------
pvRefusal pvFindSetting(const QString& name, const pvNamedSetting*& setting)
{
  // Collects the names passed on the way, so that the list in the message is complete when the
  // search fails.
  QStringList names;
  for (const pvNamedSetting& named : pvNamedSettings())
  {
    if (name == QLatin1String(named.name))
    {
      // The pointer refers to an entry of the table of named settings, so that table must outlive
      // every use of it. The match is exact, including upper and lower case.
      setting = &named;
      return {};
    }
    names << QString::fromLatin1(named.name);
  }
  return { pvText::tr("\"%1\" is no setting of %2. The settings are: %3.")
             .arg(pvExcerpt(name), QLatin1String(pvCaseStateFileName), names.join(", ")),
    pvExitUsage };
}

//-----------------------------------------------------------------------------
pvRefusal pvCheckSettingValue(const pvNamedSetting& setting, const QString& value)
{
  if (setting.kind == pvSettingKind::Number && !pvIsUsableFieldNumber(value))
  {
    return { pvText::tr("\"%1\" for %2 reads as a number that no case file can hold (not a "
                        "number, an infinity or a negative zero): give a finite number.")
               .arg(pvExcerpt(value), QLatin1String(setting.name)),
      pvExitUsage };
  }
  // The counts that the case's files need as whole numbers: the writers
  // refuse a text without one, so the command line does at once.
  int whole = 0;
  // Settings are told apart by the form member they point to, not by name, so renaming one leaves
  // these rules in force. The number read into "whole" is dropped; only whether it could be read
  // counts.
  if (setting.member == &pvCaseSettings::cores && !pvReadCores(value, whole))
  {
    return { pvText::tr("\"%1\" is no number of cores: give a whole number from 1 up.")
               .arg(pvExcerpt(value)),
      pvExitUsage };
  }
  const bool count = setting.member == &pvCaseSettings::maxOptIter ||
    setting.member == &pvCaseSettings::maxFlowIter ||
    setting.member == &pvCaseSettings::extrudePoints ||
    setting.member == &pvCaseSettings::bluntTePoints;
  // Only the start of the text has to be a number: "200 steps" passes as 200.
  if (count && !pvLeadingInteger(value, whole))
  {
    return { pvText::tr("\"%1\" for %2 does not start with a whole number between -2147483648 "
                        "and 2147483647.")
               .arg(pvExcerpt(value), QLatin1String(setting.name)),
      pvExitUsage };
  }
  if (setting.kind == pvSettingKind::Choice)
  {
    // The value must equal one of the combo box texts exactly, because the form stores the text
    // itself.
    const QStringList items = pvComboTexts(setting.member);
    if (!items.contains(value))
    {
      return { pvText::tr("\"%1\" is none of the choices of %2: %3.")
                 .arg(pvExcerpt(value), QLatin1String(setting.name),
                   QLatin1Char('"') + items.join(QStringLiteral("\", \"")) + QLatin1Char('"')),
        pvExitUsage };
    }
  }
  return {};
}

//-----------------------------------------------------------------------------
void pvApplySetting(pvCaseState& state, const pvNamedSetting& setting, const QString& value)
{
  pvCaseSettings& form = state.form;
  // Stores the text first and then brings the fields that depend on it into line. Those are
  // assigned directly, not through this function, so a Reynolds number that changes the viscosity
  // does not set off the opposite update.
  form.*setting.member = value;
  // Has to come before the branches, which read form.optimize and, through pvPressureForSolver,
  // whether the solver is incompressible.
  pvResolveComboChoices(form);
  if (setting.member == &pvCaseSettings::solverText ||
    setting.member == &pvCaseSettings::turbulenceText)
  {
    // A switch to the incompressible solver turns "90000" into "0.0", and a switch back then gives
    // "101325": the typed pressure is not remembered.
    form.pressure = pvPressureForSolver(form);
  }
  else if (setting.member == &pvCaseSettings::runTypeText && form.optimize)
  {
    form.alpha = pvFixedNumber(form.angleOfAttack);
  }
  else if (setting.member == &pvCaseSettings::reynolds)
  {
    const pvReynoldsInputs in = pvReadReynoldsInputs(form);
    // When the inputs do not allow scaling, the viscosity stays as it is and the new Reynolds text
    // is kept.
    if (pvCanScaleToReynolds(in))
    {
      form.viscosity = pvFixedNumber(pvScaledViscosity(in));
    }
  }
  else if (setting.member == &pvCaseSettings::viscosity)
  {
    // The opposite direction: a given viscosity is kept and the Reynolds number follows from it.
    form.reynolds = pvFixedNumber(pvReynoldsNumber(form));
  }
  else if (setting.member == &pvCaseSettings::totalCells ||
    setting.member == &pvCaseSettings::extrudePoints)
  {
    // In the advanced mode the spacings drive the total, else the total the
    // spacings.
    if (state.advancedMeshShown)
    {
      // A total given in the advanced mode is therefore overwritten by the one that the spacings
      // yield.
      form.totalCells = pvTotalCellsText(form);
    }
    else
    {
      pvSetSpacingsFromTotal(form);
    }
  }
  else if (setting.member == &pvCaseSettings::lowerLeDx ||
    setting.member == &pvCaseSettings::lowerTeDx || setting.member == &pvCaseSettings::lowerMaxDx ||
    setting.member == &pvCaseSettings::upperLeDx || setting.member == &pvCaseSettings::upperTeDx ||
    setting.member == &pvCaseSettings::upperMaxDx)
  {
    // A single spacing updates the total in both modes; the other spacings are left alone.
    form.totalCells = pvTotalCellsText(form);
  }
  else if (setting.member == &pvCaseSettings::customOptions)
  {
    // Options given on the command line are the user's own, so pvSettleCustomOptions lets them
    // through even when neither of its two options was given.
    state.customOptionsConfirmed = true;
  }
}

//-----------------------------------------------------------------------------
pvRefusal pvSettleCustomOptions(pvCaseState& state, pvCustomOptionsChoice choice)
{
  // Only options that came with the file and are still unconfirmed need a decision.
  if (state.customOptionsConfirmed || state.form.customOptions.isEmpty())
  {
    return {};
  }
  switch (choice)
  {
    case pvCustomOptionsChoice::Refuse:
      return { pvText::tr("The case settings file holds the custom options \"%1\". They are "
                          "python code that runScript.py runs with the case, and nobody has "
                          "confirmed them here (they are not sealed with your key). Give "
                          "--keep-custom-options to keep them, only if you know what they do, "
                          "or --clear-custom-options to write the case without them. Nothing "
                          "was written.")
                 .arg(pvExcerpt(state.form.customOptions)),
        pvExitFailed };
    case pvCustomOptionsChoice::Clear:
      state.form.customOptions.clear();
      break;
    case pvCustomOptionsChoice::Keep:
      break;
  }
  // Reached by both Keep and Clear, so a later call on the same state returns at once.
  state.customOptionsConfirmed = true;
  return {};
}

//-----------------------------------------------------------------------------
pvReport pvMeasureCaseChord(pvCaseState& state)
{
  // The measurement is made once per state, and later calls return an empty report, so a warning
  // about it appears only once.
  if (state.chordMeasured)
  {
    return pvReport();
  }
  // A failed measurement counts as made too.
  state.chordMeasured = true;
  const pvReferenceChord measured =
    pvMeasureReferenceChord(state.form.upperProfilePath, state.form.lowerProfilePath);
  // Both lengths get the same value, so the current chord starts out equal to the initial one.
  // After a failed measurement they take whatever chord came with the report.
  state.form.chordLength = measured.chord;
  state.form.initialChordLength = measured.chord;
  return measured.report;
}

//-----------------------------------------------------------------------------
bool pvCommandFindsDocker(const std::string& caseDir)
{
  return pvProbeDocker(pvCasePath(caseDir, "checkDocker.txt")).found;
}

//-----------------------------------------------------------------------------
QString pvReportText(const pvReport& report, bool withDetails)
{
  QString text = report.text.trimmed();
  if (!report.informativeText.isEmpty())
  {
    text += QStringLiteral(": ") + report.informativeText;
  }
  if (withDetails && !report.detailedText.trimmed().isEmpty())
  {
    // A job's output can be long; its end says why it failed.
    QStringList lines = report.detailedText.trimmed().split(QLatin1Char('\n'));
    if (lines.size() > 40)
    {
      // Of 100 lines this keeps the last 40, from the 61st on, and the "..." in front makes 41.
      // The text was trimmed before, so blank lines at its end do not use up the 40.
      lines = lines.mid(lines.size() - 40);
      lines.prepend(QStringLiteral("..."));
    }
    // The join indents every line but the first, which gets its two blanks from the leading
    // string.
    text += QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "));
  }
  return text;
}

//-----------------------------------------------------------------------------
pvRefusal pvReadSettingWord(
  const QString& word, bool values, const pvNamedSetting*& setting, QStringList& valueList)
{
  QString name;
  QString value;
  if (!pvSplitSetting(word, name, value))
  {
    return { pvText::tr("\"%1\" after --set is no NAME=VALUE.").arg(pvExcerpt(word)), pvExitUsage };
  }
  const pvRefusal unknown = pvFindSetting(name, setting);
  if (unknown.refused())
  {
    return unknown;
  }
  // With value lists on, "0,2,4" gives three values, and a trailing comma adds an empty one that
  // is checked like the rest. Otherwise commas stay part of the single value.
  valueList = values ? value.split(QLatin1Char(',')) : QStringList{ value };
  for (const QString& one : valueList)
  {
    // One bad value refuses the whole word. The setting and the list are filled by then, so the
    // caller must not use them after a refusal.
    const pvRefusal refused = pvCheckSettingValue(*setting, one);
    if (refused.refused())
    {
      return refused;
    }
  }
  return {};
}

//-----------------------------------------------------------------------------
pvRefusal pvPrepareCaseWrite(const std::string& caseDir, pvCaseState& state,
  const std::vector<pvSettingChange>& changes, pvCustomOptionsChoice choice,
  QStringList& warnings)
{
  // Comes before anything is changed, so this refusal leaves the state untouched.
  const pvReport linked = pvLinkedCaseFolderReport(caseDir);
  if (!linked.empty())
  {
    return { pvReportText(linked, false), pvExitFailed };
  }
  // Must precede the changes: converting between Reynolds number and viscosity needs the chord
  // length. A failure is only a warning and does not stop the write.
  const pvReport chordWarning = pvMeasureCaseChord(state);
  if (!chordWarning.empty())
  {
    warnings << pvReportText(chordWarning, false);
  }
  for (const pvSettingChange& change : changes)
  {
    // The changes act in the order given, and the order can matter: a pressure applied before a
    // switch to the incompressible solver ends as "0.0", one applied after it stays as typed.
    pvApplySetting(state, *change.setting, change.value);
    // The panel's advice when a Mach number is typed: it writes all the same.
    const QString advice = change.setting->member == &pvCaseSettings::mach
      ? pvMachAdvice(state.form)
      : QString();
    if (!advice.isEmpty())
    {
      // The advice arrives untranslated, so it is looked up here, and its paragraph break becomes
      // a blank to keep the warning on one line. It judges the solver in force at this change, not
      // one set by a later change.
      warnings << pvText::tr(advice.toUtf8().constData()).replace(QStringLiteral("\n\n"), QStringLiteral(" "));
    }
  }
  // Follows the changes because one of them may have replaced, and so confirmed, the custom
  // options.
  const pvRefusal unsealed = pvSettleCustomOptions(state, choice);
  if (unsealed.refused())
  {
    return unsealed;
  }
  // The check gets a copy, so resolving the choices once more does not alter the caller's state.
  pvCaseSettings settings = state.form;
  pvResolveComboChoices(settings);
  const pvReport refused = pvCheckCaseWrite(settings);
  if (!refused.empty())
  {
    return { pvReportText(refused, false), pvExitFailed };
  }
  return {};
}

//-----------------------------------------------------------------------------
pvRefusal pvReadCaseCommandLine(
  const char* command, const QStringList& arguments, bool valueLists, pvCaseCommandLine& line)
{
  for (int i = 0; i < arguments.size(); ++i)
  {
    const QString& word = arguments[i];
    if (word == QLatin1String("--set") || word.startsWith(QLatin1String("--set=")))
    {
      // The bare form takes the next word and moves the index past it; "--set=" is six characters
      // long, hence mid(6). QStringList::value returns an empty string beyond the end, so a final
      // "--set" does no harm before the next test catches it.
      const QString setting = word == QLatin1String("--set") ? arguments.value(++i) : word.mid(6);
      if (i >= arguments.size())
      {
        return { pvText::tr("--set needs NAME=VALUE after it."), pvExitUsage };
      }
      pvSettingValues given;
      const pvRefusal refused = pvReadSettingWord(setting, valueLists, given.setting, given.values);
      if (refused.refused())
      {
        return refused;
      }
      for (const pvSettingValues& earlier : line.settings)
      {
        // Comparing pointers is enough, since the same name leads to the same table entry.
        if (earlier.setting == given.setting)
        {
          return { pvText::tr("%1 is set twice: give it once.").arg(QLatin1String(given.setting->name)),
            pvExitUsage };
        }
      }
      line.settings.push_back(given);
    }
    else if (word == QLatin1String("--keep-custom-options") ||
      word == QLatin1String("--clear-custom-options"))
    {
      const pvCustomOptionsChoice choice = word == QLatin1String("--keep-custom-options")
        ? pvCustomOptionsChoice::Keep
        : pvCustomOptionsChoice::Clear;
      // Refuse stands for "neither option seen yet". Repeating the same option is accepted; only
      // the opposite one is refused.
      if (line.customOptions != pvCustomOptionsChoice::Refuse && line.customOptions != choice)
      {
        return { pvText::tr("--keep-custom-options and --clear-custom-options exclude each other."),
          pvExitUsage };
      }
      line.customOptions = choice;
    }
    else if (word.startsWith(QLatin1Char('-')) && word.size() > 1)
    {
      // A lone "-" does not come here: it is taken as the case folder.
      return { pvText::tr("\"%1\" is no option of pellunor %2.").arg(word, QLatin1String(command)),
        pvExitUsage };
    }
    else if (line.caseArgument.isNull())
    {
      line.caseArgument = word;
    }
    else
    {
      return { pvText::tr("one case folder only: \"%1\" is another.").arg(word), pvExitUsage };
    }
  }
  // Checked after the loop, so a faulty option is reported before a missing folder. The test
  // covers a folder word that was never given as well as an empty one.
  if (line.caseArgument.isEmpty())
  {
    return { pvText::tr("the case folder is missing. \"pellunor %1 --help\" says more.")
               .arg(QLatin1String(command)),
      pvExitUsage };
  }
  return {};
}
