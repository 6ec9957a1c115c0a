/*
 * Handles the split of a case into parts for a parallel run: reads the core count, writes the
 * dictionary that decomposePar follows, gives its command line, and inspects or removes the
 * resulting processor folders. No state is kept between calls; what counts as decomposed is read
 * from the case folder each time. The dictionary has to be in place before the job line runs.
 */
#include "case/pvDecomposition.h"

#include "case/pvCaseFolder.h"
#include "text/pvFoamHeader.h"
#include "text/pvScriptTemplate.h"
#include "text/pvTextFile.h"

#include <QDir>
#include <QRegularExpression>

#include <climits>

const char* const pvDecomposeParDictName = "system/decomposeParDict";
const char* const pvDecomposeLogName = "logDecomposePar.txt";

static std::string decomposeParDictTemplate()
{
  // Qt's macro cannot be used inside a namespace, which is why this function is static and stands
  // outside the unnamed one.
  Q_INIT_RESOURCE(case);
  return pvReadResourceText(QStringLiteral(":/pellunor/case/decomposeParDict"));
}

namespace
{
// The numbers after "processor" in the case folder's processor folders.
QStringList processorFolders(const std::string& caseDir)
{
  // Anchored at both ends: processor12 matches, processor0.bak does not.
  static const QRegularExpression name(QStringLiteral("^processor[0-9]+$"));
  const QDir folder(QString::fromUtf8(caseDir.c_str()));
  return folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
    .filter(name);
}

bool hasPartMesh(const std::string& caseDir, int part)
{
  return pvIsFile(pvCasePath(
    caseDir, "processor" + std::to_string(part) + "/constant/polyMesh/boundary"));
}
}

bool pvReadCores(const QString& text, int& cores)
{
  static const QRegularExpression digits(QStringLiteral("^\\s*([0-9]+)\\s*$"));
  const QRegularExpressionMatch match = digits.match(text);
  if (!match.hasMatch())
  {
    return false;
  }
  // Digits alone may still be too large: 99999999999999999999 clears `fits`, while 3000000000 fits
  // 64 bits but exceeds INT_MAX.
  bool fits = false;
  const qlonglong value = match.captured(1).toLongLong(&fits);
  if (!fits || value < 1 || value > INT_MAX)
  {
    return false;
  }
  cores = static_cast<int>(value);
  return true;
}

std::string pvDecomposeParDictText(int subdomains)
{
  return pvFoamHeader("dictionary", "system", "decomposeParDict") +
    pvFillTemplate(decomposeParDictTemplate(), { { "__SUBDOMAINS__", std::to_string(subdomains) } });
}

bool pvWriteDecomposeParDict(const std::string& caseDir, int subdomains)
{
  return pvMakeDirectory(pvCasePath(caseDir, "system")) &&
    pvWriteTextFile(pvCasePath(caseDir, pvDecomposeParDictName), pvDecomposeParDictText(subdomains));
}

std::string pvDecomposeJobLine()
{
  // The order matters: errors follow standard output only once that points to the log.
  return std::string("decomposePar > ") + pvDecomposeLogName + " 2>&1";
}

void pvRemoveProcessorFolders(const std::string& caseDir)
{
  for (const QString& name : processorFolders(caseDir))
  {
    pvRemoveDirectory(pvCasePath(caseDir, name.toStdString()));
  }
}

bool pvHasDecomposition(const std::string& caseDir, int subdomains)
{
  // With the count equal, checking 0 to N-1 rules out strays: processor0, 1 and 5 pass the count
  // for 3 but fail at part 2.
  if (processorFolders(caseDir).size() != subdomains)
  {
    return false;
  }
  for (int part = 0; part < subdomains; ++part)
  {
    if (!hasPartMesh(caseDir, part))
    {
      return false;
    }
  }
  return true;
}

bool pvIsDecomposed(const std::string& caseDir)
{
  return hasPartMesh(caseDir, 0);
}

std::string pvSolutionsFolder(const std::string& caseDir)
{
  return pvIsDecomposed(caseDir) ? pvCasePath(caseDir, "processor0") : caseDir;
}
