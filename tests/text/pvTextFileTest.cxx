// Writing and reading the case's files: a write replaces what stands at its
// path (a link is replaced, never written through), a failed write leaves
// the old file, and only regular files are read.
#include "text/pvTextFile.h"

#include "pvTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using pvTest::bytes;
using pvTest::readFile;
using pvTest::writeFile;

namespace
{
/// Runs `read` and gives up after a while: a reader that opened a FIFO
/// would wait for a writer for ever. The FIFO is then opened for writing
/// once, so that the test ends either way.
bool readsWithin(const QString& fifo, const std::function<bool()>& read, bool& result)
{
  std::future<bool> done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
  {
    result = done.get();
    return true;
  }
  const int fd = ::open(bytes(fifo).c_str(), O_WRONLY);
  ::close(fd);
  done.wait();
  return false;
}
}

class pvTextFileTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void aWriteReplacesALinkAndLeavesItsTarget();
  void aWriteKeepsTheFileModeOrGivesTheUsualOne();
  void aFolderInTheWayIsLeftAlone();
  void onlyRegularFilesAreRead();
  void linksAreTold();
};

void pvTextFileTest::aWriteReplacesALinkAndLeavesItsTarget()
{
  QTemporaryDir outside;
  QTemporaryDir caseDir;
  const QString target = outside.path() + "/bashrc";
  QVERIFY(writeFile(target, "the user's own\n"));
  const QString linked = caseDir.path() + "/runScript.py";
  QVERIFY(QFile::link(target, linked));
  // Read through the link first: reading follows links.
  std::string text;
  QVERIFY(pvReadTextFile(bytes(linked), text));
  QCOMPARE(text, std::string("the user's own\n"));

  QVERIFY(pvWriteTextFile(bytes(linked), "print('case')\n"));
  QCOMPARE(readFile(target), QByteArray("the user's own\n"));
  QVERIFY(!QFileInfo(linked).isSymLink());
  QCOMPARE(readFile(linked), QByteArray("print('case')\n"));

  // A dangling link: its target is not created.
  const QString dangling = caseDir.path() + "/caseSettings.json";
  QVERIFY(QFile::link(outside.path() + "/new-file", dangling));
  QVERIFY(pvWriteTextFile(bytes(dangling), "{}"));
  QVERIFY(!QFileInfo::exists(outside.path() + "/new-file"));
  QCOMPARE(readFile(dangling), QByteArray("{}"));

  // Nothing but the two files is left behind, in either folder.
  QCOMPARE(pvTest::fileNames(caseDir.path()), QStringList({ "caseSettings.json", "runScript.py" }));
  QCOMPARE(pvTest::fileNames(outside.path()), QStringList({ "bashrc" }));
}

void pvTextFileTest::aWriteKeepsTheFileModeOrGivesTheUsualOne()
{
  QTemporaryDir dir;
  const mode_t mask = ::umask(022);
  const QString script = dir.path() + "/preProcessing.sh";
  QVERIFY(pvWriteTextFile(bytes(script), "#!/bin/bash\n"));
  struct stat info;
  QCOMPARE(::stat(bytes(script).c_str(), &info), 0);
  QCOMPARE(info.st_mode & 07777, mode_t(0644));

  // A script made executable stays so when it is written again.
  QCOMPARE(::chmod(bytes(script).c_str(), 0755), 0);
  QVERIFY(pvWriteTextFile(bytes(script), "#!/bin/bash\necho again\n"));
  QCOMPARE(::stat(bytes(script).c_str(), &info), 0);
  QCOMPARE(info.st_mode & 07777, mode_t(0755));
  QCOMPARE(readFile(script), QByteArray("#!/bin/bash\necho again\n"));

  // A file written where there was none follows the process's mask.
  ::umask(077);
  QVERIFY(pvWriteTextFile(bytes(dir.path() + "/private"), "x"));
  QCOMPARE(::stat(bytes(dir.path() + "/private").c_str(), &info), 0);
  QCOMPARE(info.st_mode & 07777, mode_t(0600));
  ::umask(mask);
}

void pvTextFileTest::aFolderInTheWayIsLeftAlone()
{
  QTemporaryDir dir;
  QVERIFY(QDir().mkpath(dir.path() + "/system/controlDict/inside"));
  QVERIFY(!pvWriteTextFile(bytes(dir.path() + "/system/controlDict"), "text"));
  QVERIFY(QFileInfo(dir.path() + "/system/controlDict/inside").isDir());
  QCOMPARE(pvTest::fileNames(dir.path() + "/system"), QStringList());
  // A folder that does not exist cannot take the file.
  QVERIFY(!pvWriteTextFile(bytes(dir.path() + "/missing/file"), "text"));
  QVERIFY(!pvWriteTextFile("", "text"));
}

void pvTextFileTest::onlyRegularFilesAreRead()
{
  QTemporaryDir dir;
  const QString fifo = dir.path() + "/profile.dat";
  QCOMPARE(::mkfifo(bytes(fifo).c_str(), 0600), 0);
  bool result = true;
  QVERIFY2(readsWithin(fifo, [&] {
    std::string text;
    return pvReadTextFile(bytes(fifo), text);
  }, result), "reading a FIFO waited for a writer");
  QVERIFY(!result);
  QVERIFY(readsWithin(fifo, [&] { return pvIsReadableRegularFile(bytes(fifo)); }, result));
  QVERIFY(!result);

  // Through a link to the FIFO, the same.
  QVERIFY(QFile::link(fifo, dir.path() + "/link.dat"));
  QVERIFY(readsWithin(fifo, [&] {
    std::string text;
    return pvReadTextFile(bytes(dir.path() + "/link.dat"), text);
  }, result));
  QVERIFY(!result);

  std::string text = "left over";
  QVERIFY(!pvReadTextFile(bytes(dir.path()), text));
  QVERIFY(text.empty());
  QVERIFY(!pvReadTextFile("/dev/zero", text));
  QVERIFY(!pvReadTextFile(bytes(dir.path() + "/missing"), text));

  // A regular file of any size is read whole, zero bytes included.
  const QByteArray content = QByteArray(300000, 'a') + QByteArray(1, '\0') + "end";
  QVERIFY(writeFile(dir.path() + "/big", content));
  QVERIFY(pvReadTextFile(bytes(dir.path() + "/big"), text));
  QCOMPARE(QByteArray::fromStdString(text), content);
  QVERIFY(pvIsReadableRegularFile(bytes(dir.path() + "/big")));
}

void pvTextFileTest::linksAreTold()
{
  QTemporaryDir dir;
  QVERIFY(QDir().mkpath(dir.path() + "/real"));
  QVERIFY(QFile::link(dir.path() + "/real", dir.path() + "/linked"));
  QVERIFY(QFile::link(dir.path() + "/gone", dir.path() + "/dangling"));
  QVERIFY(pvIsLink(bytes(dir.path() + "/linked")));
  QVERIFY(pvIsLink(bytes(dir.path() + "/dangling")));
  QVERIFY(!pvIsLink(bytes(dir.path() + "/real")));
  QVERIFY(!pvIsLink(bytes(dir.path() + "/missing")));
}

QTEST_GUILESS_MAIN(pvTextFileTest)
#include "pvTextFileTest.moc"
