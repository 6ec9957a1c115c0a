#include "run/pvRunLaunch.h"

#include "case/pvDecomposition.h"
#include "run/pvRunLaunchCheck.h"
#include "run/pvRunScript.h"
#include "text/pvExcerpt.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"

//-----------------------------------------------------------------------------
pvReport pvRunScriptCompileReport(const std::string& scriptPath)
{
  const pvScriptCompilation compiled = pvCompileScript(scriptPath);
  // Without a python3 on the host nothing is known; the run's own python
  // still reports in the log.
  if (!compiled.checked || compiled.valid)
  {
    return pvReport();
  }
  std::string script;
  pvReadTextFile(scriptPath, script);
  return pvReport::warning(pvText::tr("       Run Script Not Valid Python       "),
    pvText::tr("%1, line %2: %3 (\"%4\"). Python cannot compile the run script, so no job was "
               "started and nothing else of the case was written. The custom options are the "
               "likely cause: correct them and write the run script again.")
      .arg(QString::fromLatin1(pvRunScriptName))
      .arg(compiled.line)
      .arg(pvExcerpt(QString::fromUtf8(compiled.message.c_str()), 200),
        pvExcerpt(QString::fromUtf8(compiled.lineText.c_str()))),
    QString::fromUtf8(script.c_str()));
}

//-----------------------------------------------------------------------------
int pvReadCoresOrReport(const QString& text, const QString& consequence, pvReport& report)
{
  int cores = 0;
  if (!pvReadCores(text, cores))
  {
    report = pvReport::warning(pvText::tr("       Number of Cores is not a whole number       "),
      pvText::tr("\"%1\" is no number of cores. Enter a whole number from 1 up in Number of "
                 "Cores; %2.")
        .arg(pvExcerpt(text), consequence));
    return 0;
  }
  return cores;
}
