// A case as the tests set it up: a folder with the NACA 0012 profiles in
// profiles/, the field files a case holds, a failing engine.
#ifndef pvTestCase_h
#define pvTestCase_h

#include "pvTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pvTest
{
/// A temporary case folder (optionally under a name of its own inside the
/// temporary folder) that holds profiles/naca0012_upper.dat and _lower.dat.
class CaseFolder
{
public:
  explicit CaseFolder(const QString& name = QStringLiteral("case"))
  {
    this->Path = this->Root.path() + "/" + name;
    QDir().mkpath(this->Path + "/profiles");
    for (const char* side : { "upper", "lower" })
    {
      const QString file = QString("naca0012_%1.dat").arg(side);
      QFile::copy(sourcePath("tests/fixtures/profiles/" + file),
        this->Path + "/profiles/" + file);
    }
  }
  QString path() const { return this->Path; }
  QString file(const QString& relative) const { return this->Path + "/" + relative; }
  bool exists(const QString& relative) const { return QFileInfo::exists(this->file(relative)); }
  /// The names of the files in a folder of the case, sorted.
  QStringList filesIn(const QString& relative) const { return fileNames(this->file(relative)); }
  QString upperProfile() const { return this->file("profiles/naca0012_upper.dat"); }
  QString lowerProfile() const { return this->file("profiles/naca0012_lower.dat"); }
  /// Where a test may put things of its own (stand-ins, records) outside the case.
  QString scratch(const QString& relative) const { return this->Root.path() + "/" + relative; }

private:
  QTemporaryDir Root;
  QString Path;
};

/// The FFD box file of a 2 x 1 x 2 lattice around a chord of 1 m, as the
/// box job leaves it (without the writer's last line breaks).
inline QByteArray unitChordBox()
{
  return "1\n2 1 2 \n-0.010000 1.010000 -0.010000 1.010000 \n"
         "-0.070000 -0.070000 -0.070000 -0.070000 \n"
         "0.000000 0.000000 0.100000 0.100000 ";
}

/// Puts unitChordBox() into the case as its FFD/wingFFD.xyz.
inline bool writeUnitChordBox(const CaseFolder& folder)
{
  return QDir().mkpath(folder.file("FFD")) &&
    writeFile(folder.file("FFD/wingFFD.xyz"), unitChordBox());
}

/// Field files of the initial conditions, per solver class, sorted by name.
inline QStringList incompressibleFields()
{
  return { "U", "epsilon", "k", "nuTilda", "nut", "omega", "p" };
}
inline QStringList compressibleFields()
{
  return { "T", "U", "alphat", "epsilon", "k", "nuTilda", "nut", "omega", "p" };
}

/// Points Qt's own settings (the file dialogs keep their history there) into
/// `folder`, so that the tests leave nothing in the home folder. Call before
/// the first dialog opens.
inline void keepSettingsIn(const QTemporaryDir& folder)
{
  qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
}

/// A `docker` that accepts anything and does nothing, like an engine whose
/// image cannot be pulled: the job leaves no files. Returns its folder.
inline QString failingDockerFolder(const CaseFolder& where)
{
  const QString folder = where.scratch("failing-docker");
  QDir().mkpath(folder);
  writeFile(folder + "/docker", "#!/bin/sh\necho 'Unable to find image' >&2\nexit 125\n");
  QFile::setPermissions(folder + "/docker",
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return folder;
}
}

#endif
