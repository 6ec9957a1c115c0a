// What the restart tests share: the panel's form and state as lines of
// text, so that two panels compare with a readable diff.
#ifndef pvRestartSupport_h
#define pvRestartSupport_h

#include "pvRunTestSupport.h"

#include <QtTest>

namespace pvRestartTest
{
/// Every field and combo (text, and whether it is editable), the profile
/// paths, and the numbers and flags that the case files depend on. The case
/// folder and the probe's result are left out: they come from the choice.
inline QStringList formAndState(const pqPellunorUnderTest& panel)
{
  QStringList lines;
  for (const QLineEdit* edit : panel.findChildren<QLineEdit*>())
  {
    lines << QString("%1 \"%2\"%3")
               .arg(edit->objectName(), edit->text(), edit->isEnabled() ? "" : " disabled");
  }
  for (const QComboBox* combo : panel.findChildren<QComboBox*>())
  {
    lines << QString("%1 \"%2\"%3")
               .arg(combo->objectName(), combo->currentText(),
                 combo->isEnabled() ? "" : " disabled");
  }
  lines << "upperProfile " + panel.upperProfilePath + " " +
      QString::fromStdString(panel.upperProfileName)
        << "lowerProfile " + panel.lowerProfilePath + " " +
      QString::fromStdString(panel.lowerProfileName);
  const std::pair<const char*, double> numbers[] = { { "chordLength", panel.chordLength },
    { "initialChordLength", panel.initialChordLength }, { "scaleFactor", panel.scaleFactor },
    { "ffdBoxRatio", panel.ffdBoxRatio } };
  for (const auto& number : numbers)
  {
    lines << QString::asprintf("%s %.17g", number.first, number.second);
  }
  const std::pair<const char*, bool> flags[] = { { "meshGenerated", panel.meshGenerated },
    { "runScriptWritten", panel.runScriptWritten }, { "chordMeasured", panel.chordMeasured },
    { "runLaunched", panel.runLaunched }, { "advancedMeshShown", panel.advancedMeshShown },
    { "advancedTurbulenceShown", panel.advancedTurbulenceShown },
    { "advancedRunscriptShown", panel.advancedRunscriptShown } };
  for (const auto& flag : flags)
  {
    lines << QString("%1 %2").arg(flag.first).arg(flag.second);
  }
  return lines;
}
}

#endif
