// Command lines of the jobs, taken apart by a real shell: every word from
// outside reaches the program as exactly that word, and nothing in it runs.
#include "jobs/pvDockerProbe.h"
#include "jobs/pvShell.h"

#include "pvTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>


namespace
{
using pvTest::bytes;

/// Runs `line` with /bin/sh -c in `folder`, as the C library's system() does.
QByteArray runShell(const std::string& line, const QString& folder)
{
  // The exit status is not looked at: callers judge a line by its output or by the files it leaves
  // behind.
  QProcess shell;
  // Relative paths in the line resolve here, so a stray command hidden in a word leaves its file
  // below the folder that the tests later search with canaries().
  shell.setWorkingDirectory(folder);
  // The line is one argument of its own, so Qt splits nothing and the shell alone interprets
  // quotes and blanks.
  shell.start("/bin/sh", { "-c", QString::fromStdString(line) });
  // After a minute only a warning is given, and the output read so far is returned for the
  // caller's comparison to judge.
  if (!shell.waitForFinished(60000))
  {
    qWarning("shell did not end: %s", line.c_str());
  }
  return shell.readAllStandardOutput();
}
}

class pvShellTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test runs no test function when this slot fails, so a missing docker program ends the run
  // here. The command lines name docker and python without a path, hence PATH must be set first.
  void initTestCase()
  {
    QVERIFY(QFileInfo(pvTest::standinBin() + "/docker").isExecutable());
    pvTest::usePath({ pvTest::standinBin(), pvTest::standinHost() });
  }

  // The exact lines for plain paths: the words of the engine and host programs.
  void commandLines()
  {
    // The blank in the path stays inside the quoted mount value. The job line is joined to the
    // loading script with &&, so it runs only if that script succeeds.
    QCOMPARE(pvContainerCommand("/home/user/wing case", "./preProcessing.sh"),
      std::string("docker run -i --rm -u korvexuser --mount "
                  "'type=bind,src=/home/user/wing case,target=/home/korvexuser/mount' "
                  "-w /home/korvexuser/mount korvex/opt-packages:v2.2.7 bash -c "
                  "'. /home/korvexuser/korvex/loadKorvex.sh && ./preProcessing.sh'"));
    // A third argument adds --name; the call above without one has no such option.
    QCOMPARE(pvContainerCommand("/c", "true", "pellunor-run-c-12345678"),
      std::string("docker run -i --rm --name 'pellunor-run-c-12345678' -u korvexuser --mount "
                  "'type=bind,src=/c,target=/home/korvexuser/mount' "
                  "-w /home/korvexuser/mount korvex/opt-packages:v2.2.7 bash -c "
                  "'. /home/korvexuser/korvex/loadKorvex.sh && true'"));
    QCOMPARE(pvContainerStopCommand("pellunor-run-c-12345678"),
      std::string("docker stop 'pellunor-run-c-12345678'"));
    QCOMPARE(pvChmodCommand("/home/user/case/preProcessing.sh"),
      std::string("chmod -R 755 '/home/user/case/preProcessing.sh'"));
    QCOMPARE(pvDockerProbeCommand("/home/user/case/checkDocker.txt"),
      std::string("docker -v > '/home/user/case/checkDocker.txt'"));
    // The program goes into the line unquoted and its arguments quoted, even a plain 0.
    // quotedWordsSurviveTheShell relies on this to pass a printf format along with the program.
    QCOMPARE(pvHostCommand("python", { "/c/pvGUI.py", "/c/logOpt.txt", "0" }),
      std::string("python '/c/pvGUI.py' '/c/logOpt.txt' '0'"));
  }

  // The engine takes [a-zA-Z0-9][a-zA-Z0-9_.-]+ as a container name; every
  // case folder gets one, its own, the same each time.
  void containerNamesSuitTheEngine()
  {
    const QRegularExpression engineName("^[a-zA-Z0-9][a-zA-Z0-9_.-]+$");
    QStringList folders = pvTest::hostileNames();
    // These add a pair that differs only in a trailing slash, a last part of 200 characters for
    // the length limit, and the same last part below another parent.
    folders << "home/user/naca0012_case" << "home/user/naca0012_case/"
            << "cases/" + QString(200, QChar('x')) << "other/naca0012_case";
    QSet<QString> names;
    for (const QString& folder : folders)
    {
      const QString name = QString::fromStdString(pvContainerName("run", bytes("/tmp/" + folder)));
      QVERIFY2(engineName.match(name).hasMatch(), qPrintable(name));
      QVERIFY2(name.startsWith("pellunor-run-"), qPrintable(name));
      QVERIFY2(name.size() <= 70, qPrintable(name));
      QCOMPARE(QString::fromStdString(pvContainerName("run", bytes("/tmp/" + folder))), name);
      names << name;
    }
    // A trailing slash names the same folder; everything else differs.
    QCOMPARE(names.size(), folders.size() - 1);
    // The 27 characters are 13 for "pellunor-run-", 13 for "naca0012_case" and the dash; what
    // follows them is left open here.
    QCOMPARE(QString::fromStdString(pvContainerName("run", "/home/user/naca0012_case")).left(27),
      QString("pellunor-run-naca0012_case-"));
    // The root folder has no last part to build a name from, and still needs a valid one.
    QVERIFY(engineName.match(QString::fromStdString(pvContainerName("run", "/"))).hasMatch());
  }

  void quotedWordsSurviveTheShell()
  {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QStringList words = pvTest::hostileNames();
    words << "" << "'" << "''" << "\\'" << "\n" << "a\tb";
    std::vector<std::string> pieces;
    for (const QString& word : words)
    {
      pieces.push_back(bytes(word));
    }
    // printf repeats its format for each argument and ends each with a NUL. No argument can
    // contain a NUL, so words with line breaks still come apart correctly.
    const QByteArray output = runShell(pvHostCommand("printf '%s\\0'", pieces), root.path());
    QList<QByteArray> received = output.split('\0');
    // The NUL after the last word leaves one empty piece behind it: "a", "b" gives a, b and an
    // empty piece. It must go before the count is compared.
    QCOMPARE(received.takeLast(), QByteArray());
    // An empty word counts as a piece too. Equal counts also keep the index in the loop below
    // within range.
    QCOMPARE(received.size(), words.size());
    for (int i = 0; i < words.size(); ++i)
    {
      QCOMPARE(QString::fromUtf8(received[i]), words[i]);
    }
    QCOMPARE(pvTest::canaries(root.path()), QStringList());
  }

  void canariesAreFound()
  {
    // The guard of the other tests: a canary in a nested folder is seen.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("a b/c"));
    QFile canary(root.path() + "/a b/c/canary");
    QVERIFY(canary.open(QIODevice::WriteOnly));
    canary.close();
    QCOMPARE(pvTest::canaries(root.path()).size(), 1);
  }

  void hostCommandsInHostileFolders_data()
  {
    QTest::addColumn<QString>("name");
    for (const QString& name : pvTest::hostileNames())
    {
      // Only the row's title shows a line break as \n, to stay on one line of the report; the data
      // keeps the real one. The copy is needed because replace() changes the string in place.
      QTest::newRow(qPrintable(QString(name).replace('\n', "\\n"))) << name;
    }
  }

  void hostCommandsInHostileFolders()
  {
    QFETCH(QString, name);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.path() + "/" + name;
    QVERIFY(QDir().mkpath(folder));
    const std::string caseDir = bytes(folder);

    // chmod reaches exactly the file in the folder.
    const QString script = folder + "/preProcessing.sh";
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Starting from read and write for the owner alone makes the effect of chmod visible.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    runShell(pvChmodCommand(bytes(script)), root.path());
    // Qt reports the rights of the owner and of the current user separately, and here they are the
    // same person. Mode 755 therefore reads back as 0x7755.
    QCOMPARE(int(QFileInfo(script).permissions() & 0x7777),
      int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
        QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup |
        QFile::ReadOther | QFile::ExeOther));

    // The probe's output lands in the folder.
    runShell(pvDockerProbeCommand(caseDir + "/checkDocker.txt"), root.path());
    QFile probe(folder + "/checkDocker.txt");
    QVERIFY(probe.open(QIODevice::ReadOnly));
    QCOMPARE(probe.readAll(), QByteArray("Docker version 20.10.7, build f0df350\n"));

    // The monitor's words reach the host python one by one.
    QFile program(folder + "/words.py");
    QVERIFY(program.open(QIODevice::WriteOnly));
    // The program writes beside itself, found through its own path, because the shell runs in the
    // root folder and not in this one. JSON keeps line breaks and quotes in the words intact.
    program.write("import json, os, sys\n"
                  "with open(os.path.join(os.path.dirname(sys.argv[0]), 'words.json'), 'w') as f:\n"
                  "    json.dump(sys.argv[1:], f)\n");
    program.close();
    const QStringList words = { folder + "/logOpt.txt", "1",
      "CL Solution\nAlpha0: 3.000000, target CL: " + name, "Optimization\nMach Number: " + name };
    // The script's path comes first and is cut off again by argv[1:], so only the words after it
    // are compared.
    std::vector<std::string> pieces = { bytes(folder + "/words.py") };
    for (const QString& word : words)
    {
      pieces.push_back(bytes(word));
    }
    runShell(pvHostCommand("python", pieces), root.path());
    QFile received(folder + "/words.json");
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(received.readAll()).toVariant().toStringList(), words);

    QCOMPARE(pvTest::canaries(root.path()), QStringList());
  }

  // Qt Test finds the rows of a test by its name with _data added, so sharing them takes this
  // forwarding slot.
  void containerJobsInHostileFolders_data() { this->hostCommandsInHostileFolders_data(); }

  void containerJobsInHostileFolders()
  {
    QFETCH(QString, name);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString record = root.path() + "/docker-words.jsonl";
    // The shell inherits the variable when it starts, so it is set before the runs. The record
    // lies in this row's own folder, which makes the count of two below exact.
    qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
    const QString folder = root.path() + "/" + name;
    QVERIFY(QDir().mkpath(folder + "/FFD"));

    // pwd -P resolves symbolic links, as canonicalFilePath() does, so the two agree even if the
    // temporary folder is reached through a link.
    const QString jobLine = "pwd -P > where.txt";
    for (const QString& source : { folder, folder + "/FFD" })
    {
      runShell(pvContainerCommand(bytes(source), bytes(jobLine)), root.path());
      QFile where(source + "/where.txt");
      QVERIFY2(where.open(QIODevice::ReadOnly), qPrintable(source));
      QCOMPARE(QString::fromUtf8(where.readAll()), QFileInfo(source).canonicalFilePath() + "\n");
    }
    const QList<QStringList> runs = pvTest::recordedDockerWords(record);
    QCOMPARE(runs.size(), 2);
    // The expected mount value comes from pvMountValue itself: this checks that it passes the
    // shell unchanged, while mountValues checks its form.
    QCOMPARE(runs[0],
      pvTest::containerWords(QString::fromStdString(pvMountValue(bytes(folder))), jobLine));
    QCOMPARE(runs[1], pvTest::containerWords(
                        QString::fromStdString(pvMountValue(bytes(folder + "/FFD"))), jobLine));
    QCOMPARE(pvTest::canaries(root.path()), QStringList());
    qunsetenv("PELLUNOR_DOCKER_RECORD");
  }

  void mountValues_data()
  {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("mountValue");
    QTest::newRow("plain") << "/home/user/case"
                           << "type=bind,src=/home/user/case,target=/home/korvexuser/mount";
    QTest::newRow("FFD") << "/home/user/case/FFD"
                         << "type=bind,src=/home/user/case/FFD,target=/home/korvexuser/mount";
    // Quotes for the shell are added later by pvContainerCommand, so shell syntax alone changes
    // nothing in the value.
    QTest::newRow("shell syntax stays as it is")
      << "/home/u/$(x) 'a' ;b=c"
      << "type=bind,src=/home/u/$(x) 'a' ;b=c,target=/home/korvexuser/mount";
    // The value is read as comma-separated fields, so a comma in the path puts the whole field,
    // src= included, in double quotes.
    QTest::newRow("comma") << "/home/u/a,b"
                           << "type=bind,\"src=/home/u/a,b\",target=/home/korvexuser/mount";
    // Inside a quoted field a double quote is doubled: the closing quote of "a" becomes two, and
    // the end of the field makes three.
    QTest::newRow("double quote")
      << "/home/u/\"a\"" << "type=bind,\"src=/home/u/\"\"a\"\"\",target=/home/korvexuser/mount";
    QTest::newRow("line break")
      << "/home/u/a\nb" << "type=bind,\"src=/home/u/a\nb\",target=/home/korvexuser/mount";
  }

  void mountValues()
  {
    QFETCH(QString, source);
    QFETCH(QString, mountValue);
    QCOMPARE(QString::fromStdString(pvMountValue(bytes(source))), mountValue);
  }
};

// Without a GUI application the test needs no display; QProcess works with the core application
// alone.
QTEST_GUILESS_MAIN(pvShellTest)
#include "pvShellTest.moc"
