// What the tests of every folder share: the source tree and its fixtures,
// reading and writing files, the stand-in programs on PATH, the words the
// stand-in docker recorded, and folder names that would run a command if a
// shell ever read them as code.
#ifndef pvTestSupport_h
#define pvTestSupport_h

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QStringList>

#include <string>

namespace pvTest
{
/// A path in the source tree, which the test's environment names.
inline QString sourcePath(const QString& relative)
{
  return QString::fromLocal8Bit(qgetenv("PELLUNOR_SOURCE_DIR")) + "/" + relative;
}

/// The python3 that the build chose for the tests (Debian's, with numpy).
inline QString python()
{
  return QString::fromLocal8Bit(qgetenv("PELLUNOR_PYTHON"));
}

/// The UTF-8 bytes of a text, as the panel keeps paths.
inline std::string bytes(const QString& text)
{
  return text.toUtf8().toStdString();
}

/// The whole file, empty when it cannot be read.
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

/// The names of the files of a folder (hidden ones too), sorted.
inline QStringList fileNames(const QString& folder)
{
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

/// A fixture of the source tree; a test whose fixture is missing stops at
/// once rather than compare against nothing.
inline QByteArray readFixture(const QString& relative)
{
  const QString path = sourcePath(relative);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    qFatal("missing fixture %s", qPrintable(path));
  }
  return file.readAll();
}

/// PATH for the jobs' shells: the given folders, then only the system folders
/// that bash, python3 and the core utilities need. A real docker client that
/// the machine may hold elsewhere (/usr/local/bin) is thus never found.
inline void usePath(const QStringList& firstFolders)
{
  QStringList path = firstFolders;
  path << "/usr/bin" << "/bin";
  qputenv("PATH", path.join(':').toLocal8Bit());
}

inline QString standinBin()
{
  return sourcePath("tests/standin/bin");
}

inline QString standinHost()
{
  return sourcePath("tests/standin/host");
}

/// Every `docker run` the stand-in accepted, as its words ("docker" first).
inline QList<QStringList> recordedDockerWords(const QString& recordFile)
{
  QList<QStringList> runs;
  QFile file(recordFile);
  if (!file.open(QIODevice::ReadOnly))
  {
    return runs;
  }
  for (const QByteArray& line : file.readAll().split('\n'))
  {
    if (line.isEmpty())
    {
      continue;
    }
    QStringList words;
    for (const QJsonValue& word : QJsonDocument::fromJson(line).array())
    {
      words << word.toString();
    }
    runs << words;
  }
  return runs;
}

/// The words of the container command for a mount value and a job line.
inline QStringList containerWords(const QString& mountValue, const QString& jobLine)
{
  return { "docker", "run", "-i", "--rm", "-u", "korvexuser", "--mount", mountValue, "-w",
    "/home/korvexuser/mount", "korvex/opt-packages:v2.2.7", "bash", "-c",
    ". /home/korvexuser/korvex/loadKorvex.sh && " + jobLine };
}

/// Folder names with every kind of shell syntax in them. Each one that a
/// shell took as code would create a file named "canary".
inline QStringList hostileNames(bool withLineBreaks = true)
{
  QStringList names = {
    "case with  blanks",
    "it's a \"quoted\" case",
    "$(touch canary)",
    "`touch canary`",
    "a;touch canary;b",
    "a && touch canary &",
    "a | touch canary",
    "star * ?",
    "-rf",
    "--mount=x",
    "comma,src=,target=x",
    "'$(touch canary)'\"`touch canary`\"",
    "$HOME ${PATH} back\\slash \\n",
    "Flügel ε",
  };
  if (withLineBreaks)
  {
    names << "line\ntouch canary\n" << "\"quoted, with\nbreak\"";
  }
  return names;
}

/// The process is alive: it exists and is no zombie.
inline bool processAlive(long pid)
{
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
  {
    return false;
  }
  const QByteArray fields = stat.readAll();
  // The state follows the command name, which is in parentheses.
  const int close = fields.lastIndexOf(')');
  return close > 0 && fields.size() > close + 2 && fields[close + 2] != 'Z';
}

/// The process ids of this process's children (every job of the panel is
/// one), zombies included: a zombie is a job nobody reaped.
inline QList<long> childProcesses()
{
  QList<long> children;
  const QByteArray self = QByteArray::number(static_cast<qint64>(QCoreApplication::applicationPid()));
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
  {
    bool number = false;
    const long pid = entry.toLong(&number);
    QFile stat("/proc/" + entry + "/stat");
    if (!number || !stat.open(QIODevice::ReadOnly))
    {
      continue;
    }
    const QByteArray fields = stat.readAll();
    const QList<QByteArray> rest = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
    if (rest.size() > 1 && rest[1] == self)
    {
      children << pid;
    }
  }
  return children;
}

/// Waits (at most `milliseconds`) until every job this process started has
/// ended and been reaped.
inline bool jobsEnded(int milliseconds = 240000)
{
  QElapsedTimer clock;
  clock.start();
  while (!childProcesses().isEmpty())
  {
    if (clock.elapsed() > milliseconds)
    {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
  }
  return true;
}

/// The process ids in a file, one a line (the stand-in engine's containers).
inline QList<long> processIds(const QString& path)
{
  QList<long> ids;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly))
  {
    for (const QByteArray& line : file.readAll().split('\n'))
    {
      if (!line.trimmed().isEmpty())
      {
        ids << line.trimmed().toLong();
      }
    }
  }
  return ids;
}

/// Paths of every file called "canary" below `root` (there must be none).
inline QStringList canaries(const QString& root)
{
  QStringList found;
  QDirIterator it(root, { "canary" }, QDir::Files | QDir::Hidden | QDir::System,
    QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    found << it.next();
  }
  return found;
}
}

#endif
