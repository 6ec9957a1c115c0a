// What the mesh and FFD tests share: a case folder with the NACA 0012
// profiles in profiles/, file reading, and the stand-ins on PATH.
#ifndef pvMeshTestSupport_h
#define pvMeshTestSupport_h

#include "../jobs/pvJobsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pvMeshTest
{
using pvJobsTest::bytes;

inline QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    return false;
  }
  file.write(content);
  return true;
}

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
      QFile::copy(pvJobsTest::sourcePath("tests/fixtures/profiles/" + file),
        this->Path + "/profiles/" + file);
    }
  }
  QString path() const { return this->Path; }
  QString file(const QString& relative) const { return this->Path + "/" + relative; }
  bool exists(const QString& relative) const { return QFileInfo::exists(this->file(relative)); }
  QString upperProfile() const { return this->file("profiles/naca0012_upper.dat"); }
  QString lowerProfile() const { return this->file("profiles/naca0012_lower.dat"); }
  /// Where a test may put things of its own (stand-ins, records) outside the case.
  QString scratch(const QString& relative) const { return this->Root.path() + "/" + relative; }

private:
  QTemporaryDir Root;
  QString Path;
};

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
