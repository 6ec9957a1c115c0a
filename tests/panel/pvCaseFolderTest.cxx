// The case folder, the profiles, the Docker probe and the About box of the
// panel, answered the way a user answers them.
#include "pqPellunorUnderTest.h"

#include "pvTestSupport.h"
#include "pvModalAnswerer.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
const char* const NeedDocker =
  "Without Docker, mesh generation/transformation and running optimization is not possible";
// The padding spaces belong to the expected text, since QCOMPARE compares the whole string;
// trimming them here breaks the tests.
const char* const Found = "       Docker Successfully Found       ";
const char* const NotFound = "      Docker Not Found     ";
const char* const NoInfo = "       Error -- No Docker Info       ";
const char* const NoFolder = "       No Case Folder Chosen       ";

using pvTest::readFile;

/// What the panel shows in one of its labels of the chosen case (the places
/// where a long name may wrap show nothing), and its tool tip.
QStringList shown(const pqPellunorUnderTest& panel, const char* label)
{
  // Labels are found by object name, so renaming one in the form ends up in the branch below.
  const QLabel* widget = panel.findChild<QLabel*>(label);
  if (!widget)
  {
    // One entry instead of two can't equal an expected text and tool tip, so the comparison fails
    // and prints the missing label's name rather than crashing on a null pointer.
    return { QString("no label %1").arg(label) };
  }
  // Only a copy of the text loses its zero-width spaces (U+200B); the label keeps them.
  return { QString(widget->text()).remove(QChar(0x200B)), widget->toolTip() };
}

/// What a file at the root looks like, to see that a test left it alone.
QString rootFileState(const QString& path)
{
  // Size and modification time together also catch a file rewritten with the same length. A file
  // that was there before the test is fine as long as both stay the same.
  const QFileInfo info(path);
  return info.exists()
    ? QString("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch())
    : QString("absent");
}
}

// One object runs all the tests, so Root and the two Last... lists live on from one test to the
// next. Root deletes its folders when the object is destroyed.
class pvCaseFolderTest : public QObject
{
  Q_OBJECT

  QTemporaryDir Root;

  /// Chooses `folder` in the folder dialog (or cancels for "") and answers
  /// the box that follows (the probe's, or the one that says no folder is
  /// chosen), which is returned.
  pvShownBox chooseFolder(pqPellunorUnderTest& panel, const QString& folder)
  {
    // Both answers must be queued before the click, because the dialog and the box run inside it
    // and the code after it already reads the results.
    pvModalAnswerer answerer;
    answerer.answerNextFileDialog(folder);
    answerer.clickInNextBox("OK");
    panel.click("selectFolderButton");
    // An unused answer, an unplanned dialog or a number of boxes other than one gives back an
    // empty pvShownBox, so a caller that compares the text fails there. LastCaptions and
    // LastDirectories then keep the values of the choice before.
    if (answerer.pending() != 0 || answerer.unexpected != 0 || answerer.boxes.size() != 1)
    {
      qWarning("folder choice of %s: %d answers left, %d unexpected", qPrintable(folder),
        answerer.pending(), answerer.unexpected);
      return pvShownBox();
    }
    // Copied out because the answerer is gone once this method returns. They are replaced, not
    // appended to, so tests can compare them with a list of one entry.
    this->LastCaptions = answerer.fileDialogCaptions;
    this->LastDirectories = answerer.fileDialogDirectories;
    return answerer.boxes.first();
  }
  // What the folder dialog of the latest complete choice had as caption and as starting folder.
  QStringList LastCaptions;
  QStringList LastDirectories;

  // mkpath() also succeeds for a folder that already exists, so a repeated name would silently
  // share its files with an earlier test.
  QString newCaseFolder(const QString& name)
  {
    const QString folder = this->Root.path() + "/" + name;
    if (!QDir().mkpath(folder))
    {
      // QVERIFY can't be used here: it returns without a value, which a method returning a QString
      // does not allow. qFatal() ends the whole run instead.
      qFatal("cannot make %s", qPrintable(folder));
    }
    return folder;
  }

private Q_SLOTS:
  // Qt Test runs this once, before all other slots. Root is checked first because the working
  // folder is made inside it.
  void initTestCase()
  {
    QVERIFY(this->Root.isValid());
    // Nothing may be written into the working folder either.
    QVERIFY(QDir::setCurrent(this->newCaseFolder("working folder")));
  }

  // Runs before each test and before each data row, so a changed path or version line does not
  // reach the next one.
  void init()
  {
    pvTest::usePath({ pvTest::standinBin() });
    qunsetenv("PELLUNOR_DOCKER_VERSION_LINE");
  }

  // Runs after the last test. Hidden entries are listed too, so a stray dot file in the working
  // folder also counts.
  void cleanupTestCase()
  {
    const QDir workingFolder(this->Root.path() + "/working folder");
    QCOMPARE(workingFolder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
      QStringList());
  }

  void choosingAFolderWritesTheMonitorAndProbes()
  {
    const QString folder = this->newCaseFolder("wing case");
    pqPellunorUnderTest panel;
    const pvShownBox box = this->chooseFolder(panel, folder);
    QCOMPARE(this->LastCaptions, QStringList{ "Select Optimization Folder" });
    // A new panel's dialog opens at the user's home.
    QCOMPARE(this->LastDirectories, QStringList{ QDir::homePath() });
    QCOMPARE(panel.caseFolder, folder);
    // caseDir holds the same path as caseFolder, as a UTF-8 std::string; the two must change
    // together.
    QCOMPARE(panel.caseDir, folder.toStdString());

    // The script must match the fixture byte for byte, plus one newline at its end.
    QCOMPARE(readFile(folder + "/pvGUI.py"), pvTest::readFixture("monitor/pvGUI.py") + "\n");
    QCOMPARE(panel.monitorScriptPath, (folder + "/pvGUI.py").toStdString());

    QCOMPARE(box.text, QString(Found));
    QCOMPARE(box.informativeText, QString("Docker version 20.10.7, build f0df350\n"));
    QCOMPARE(box.buttons, QStringList{ "OK" });
    QVERIFY(!box.hasParent);
    QCOMPARE(box.windowTitle, QString());
    QVERIFY(panel.dockerFound);
    // The probe must not leave checkDocker.txt behind in the user's case folder.
    QVERIFY(!QFileInfo::exists(folder + "/checkDocker.txt"));
  }

  // The rows fix which version lines count as a usable engine. 19.03.12 is accepted and 18.09.7
  // refused, so the limit lies between 18.09 and 19.03.
  void probeResults_data()
  {
    QTest::addColumn<QString>("versionLine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informativeText");
    QTest::addColumn<bool>("found");
    QTest::newRow("20.10.7") << "Docker version 20.10.7, build f0df350" << Found
                             << "Docker version 20.10.7, build f0df350\n" << true;
    QTest::newRow("19.03.12") << "Docker version 19.03.12, build 48a66213fe" << Found
                              << "Docker version 19.03.12, build 48a66213fe\n" << true;
    // An engine that is too old gets the same box as a missing one, and its version is not shown.
    QTest::newRow("18.09.7") << "Docker version 18.09.7, build 2d0083d" << NotFound << NeedDocker
                             << false;
    // Set but empty differs from unset: in the first test the unset variable leads to 20.10.7,
    // here nothing usable is printed.
    QTest::newRow("engine prints nothing") << "" << NotFound << NeedDocker << false;
    QTest::newRow("version without a number")
      << "Docker version unknown, build x" << NotFound << NeedDocker << false;
    // The number would be high enough, but the line does not begin with "Docker version".
    QTest::newRow("no version line") << "Podman 20.1" << NotFound << NeedDocker << false;
    QTest::newRow("case matters") << "docker version 20.10.7" << NotFound << NeedDocker << false;
    // The version is judged by the "Docker version" line, while the box shows the last line of the
    // output. That last line holds no number, yet the engine counts as found.
    QTest::newRow("the last line is shown")
      << "Docker version 20.10.7, build f0df350\nWARNING: old client" << Found
      << "WARNING: old client\n" << true;
  }

  void probeResults()
  {
    QFETCH(QString, versionLine);
    QFETCH(QString, text);
    QFETCH(QString, informativeText);
    QFETCH(bool, found);
    // Must be set before the folder is chosen, because choosing it already runs the probe.
    qputenv("PELLUNOR_DOCKER_VERSION_LINE", versionLine.toUtf8());
    // The row's tag names the folder, so no row can see files that another row's probe left.
    const QString folder = this->newCaseFolder(QTest::currentDataTag());
    pqPellunorUnderTest panel;
    const pvShownBox box = this->chooseFolder(panel, folder);
    QCOMPARE(box.text, text);
    QCOMPARE(box.informativeText, informativeText);
    QCOMPARE(box.buttons, QStringList{ "OK" });
    QCOMPARE(panel.dockerFound, found);
    QVERIFY(!QFileInfo::exists(folder + "/checkDocker.txt"));
  }

  void noEngineOnThePath()
  {
    // Stays alive until the test returns, so the path keeps pointing at an existing but empty
    // folder. init() replaces the path before the next test.
    QTemporaryDir emptyFolder;
    pvTest::usePath({ emptyFolder.path() });
    const QString folder = this->newCaseFolder("no engine");
    pqPellunorUnderTest panel;
    const pvShownBox box = this->chooseFolder(panel, folder);
    QCOMPARE(box.text, QString(NotFound));
    QCOMPARE(box.informativeText, QString(NeedDocker));
    QVERIFY(!panel.dockerFound);
    QVERIFY(!QFileInfo::exists(folder + "/checkDocker.txt"));
    // Writing the monitor script does not depend on the engine: it is there although the probe
    // failed.
    QVERIFY(QFileInfo::exists(folder + "/pvGUI.py"));
  }

  // Choosing the same folder again with the same panel must probe again and take back dockerFound,
  // not keep the first result.
  void engineGoneAfterASuccessfulProbe()
  {
    const QString folder = this->newCaseFolder("engine gone");
    pqPellunorUnderTest panel;
    QCOMPARE(this->chooseFolder(panel, folder).text, QString(Found));
    QVERIFY(panel.dockerFound);

    QTemporaryDir emptyFolder;
    pvTest::usePath({ emptyFolder.path() });
    const pvShownBox box = this->chooseFolder(panel, folder);
    QCOMPARE(box.text, QString(NotFound));
    QCOMPARE(box.informativeText, QString(NeedDocker));
    QVERIFY(!panel.dockerFound);
    QVERIFY(!QFileInfo::exists(folder + "/checkDocker.txt"));
  }

  void folderNotChosenWritesNothingAnywhere_data()
  {
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancelled") << "";
    QTest::newRow("root folder") << "/";
  }

  void folderNotChosenWritesNothingAnywhere()
  {
    QFETCH(QString, answer);
    // The paths that come from adding "/pvGUI.py" to the answer: "" gives "/pvGUI.py" and "/"
    // gives "//pvGUI.py". checkDocker.txt stands for the probe's file.
    const QStringList rootFiles = { "/pvGUI.py", "/checkDocker.txt", "//pvGUI.py" };
    QStringList before;
    for (const QString& file : rootFiles)
    {
      before << rootFileState(file);
    }

    // A panel that had found the engine in a real case folder first.
    const QString folder = this->newCaseFolder(QString("chosen before ") + QTest::currentDataTag());
    pqPellunorUnderTest panel;
    QCOMPARE(this->chooseFolder(panel, folder).text, QString(Found));
    // Kept to show at the end that the failed choices did not touch the script of the earlier
    // case.
    const QByteArray program = readFile(folder + "/pvGUI.py");

    const pvShownBox box = this->chooseFolder(panel, answer);
    // The panel keeps the refused answer as it was given, so caseFolder can be "/" while the label
    // below says "not chosen".
    QCOMPARE(panel.caseFolder, answer);
    QCOMPARE(panel.caseDir, answer.toStdString());
    // The box names the cause: no folder, not a missing Docker.
    QCOMPARE(box.text, QString(NoFolder));
    QVERIFY2(box.informativeText.contains(answer.isEmpty()
                 ? "The folder dialog was cancelled, so no case folder is chosen."
                 : "\"/\" cannot be a case folder"),
      qPrintable(box.informativeText));
    QVERIFY(box.informativeText.contains("\"Select Optimization Folder\""));
    QCOMPARE(box.icon, int(QMessageBox::Warning));
    // The earlier successful probe must not carry over to a panel without a case.
    QVERIFY(!panel.dockerFound);
    QCOMPARE(shown(panel, "caseFolderLabel"), QStringList({ "not chosen", "" }));
    // The dialog opens again where the last case was chosen.
    this->chooseFolder(panel, "");
    // caseFolder is "" or "/" by now, so the starting folder has to come from the last usable
    // choice, which the panel remembers apart from it.
    QCOMPARE(this->LastDirectories, QStringList{ folder });
    // Emptied too, so nothing can start the monitor script of the case chosen before.
    QCOMPARE(panel.monitorScriptPath, std::string());

    QStringList after;
    for (const QString& file : rootFiles)
    {
      after << rootFileState(file);
    }
    QCOMPARE(after, before);
    QCOMPARE(readFile(folder + "/pvGUI.py"), program);
    QVERIFY(!QFileInfo::exists(folder + "/checkDocker.txt"));
  }

  void missingCaseFolder()
  {
    pqPellunorUnderTest panel;
    // Set by hand, since the dialog path would go through the folder choice first. Both forms of
    // the path are filled in, as the panel's methods may read either.
    panel.caseFolder = this->Root.path() + "/never made";
    panel.caseDir = panel.caseFolder.toStdString();
    // Has to cope with the missing folder without creating it, which the last check of this test
    // confirms.
    panel.writePythonGUI();
    pvModalAnswerer answerer;
    answerer.clickInNextBox("OK");
    panel.checkDocker();
    QCOMPARE(answerer.boxes.size(), 1);
    // A probe whose result can't be stored is reported as missing information, not as a missing
    // engine.
    QCOMPARE(answerer.boxes.first().text, QString(NoInfo));
    QVERIFY(!panel.dockerFound);
    QVERIFY(!QFileInfo::exists(panel.caseFolder));
  }

  void hostileFolderNames_data()
  {
    QTest::addColumn<QString>("name");
    for (const QString& name : pvTest::hostileNames())
    {
      // replace() changes the string it is called on, hence the copy. The tag shows a line break
      // as "\n" so that the row's name stays on one line.
      QTest::newRow(qPrintable(QString(name).replace('\n', "\\n"))) << name;
    }
  }

  void hostileFolderNames()
  {
    QFETCH(QString, name);
    // Each name gets a parent folder of its own, with the X's replaced by random characters, so
    // the parent's full listing can be compared further down.
    QTemporaryDir parentFolder(this->Root.path() + "/hostile-XXXXXX");
    const QString parent = parentFolder.path();
    const QString folder = parent + "/" + name;
    QVERIFY(QDir().mkpath(folder));
    pqPellunorUnderTest panel;
    const pvShownBox box = this->chooseFolder(panel, folder);
    QCOMPARE(panel.caseFolder, folder);
    QCOMPARE(box.text, QString(Found));
    QVERIFY(panel.dockerFound);
    QVERIFY(QFileInfo::exists(folder + "/pvGUI.py"));
    QVERIFY(!QFileInfo::exists(folder + "/checkDocker.txt"));
    // A name that was cut or split on its way to a command could leave a second entry beside the
    // folder; exactly one is allowed.
    QCOMPARE(QDir(parent).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{ name });
    QCOMPARE(pvTest::canaries(this->Root.path()), QStringList());
  }

  void profiles()
  {
    const QString folder = this->newCaseFolder("profiles case");
    QVERIFY(QDir().mkpath(folder + "/profiles"));
    // One profile lies in the case and the other outside it, and the names carry spaces, letters
    // beyond ASCII and "$(x)", so storing and showing them must leave each character as it is.
    const QString upper = folder + "/profiles/oberseite é.dat";
    const QString lower = this->Root.path() + "/unterseite ü $(x).dat";
    for (const QString& path : { upper, lower })
    {
      // A usable profile, so that choosing it shows no warning.
      QFile file(path);
      // The QFile is destroyed at the end of each round, which writes its bytes out before the
      // panel opens the profile.
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("0 0\n0.5 0.05\n1 0\n");
    }
    pqPellunorUnderTest panel;
    this->chooseFolder(panel, folder);

    // Made only after chooseFolder() has returned, because that method uses an answerer of its
    // own.
    pvModalAnswerer answerer;
    // No box is queued for these choices, so a warning from the panel would be counted as
    // unexpected and fail the check at the end.
    answerer.answerNextFileDialog(upper);
    panel.click("selectUpperSurfaceButton");
    answerer.answerNextFileDialog(lower);
    panel.click("selectLowerSurfaceButton");
    QCOMPARE(answerer.fileDialogCaptions,
      QStringList({ "Select Upper Surface Profile", "Select Lower Surface Profile" }));
    // Both open in the case's profiles, where the mesh program reads them.
    QCOMPARE(answerer.fileDialogDirectories, QStringList({ folder + "/profiles", folder + "/profiles" }));
    QCOMPARE(panel.upperProfilePath, upper);
    // Despite its name, this field holds the whole path, encoded as UTF-8, and not just the file
    // name.
    QCOMPARE(panel.upperProfileName, std::string(upper.toUtf8().constData()));
    QCOMPARE(panel.lowerProfilePath, lower);
    QCOMPARE(panel.lowerProfileName, std::string(lower.toUtf8().constData()));
    // The panel shows the names, the whole paths as tool tips.
    QCOMPARE(shown(panel, "caseFolderLabel"), QStringList({ "profiles case", folder }));
    QCOMPARE(shown(panel, "upperProfileLabel"), QStringList({ "oberseite é.dat", upper }));
    QCOMPARE(shown(panel, "lowerProfileLabel"), QStringList({ "unterseite ü $(x).dat", lower }));

    // A dialog opens where its profile was chosen.
    answerer.answerNextFileDialog(lower);
    panel.click("selectLowerSurfaceButton");
    // The lower profile came from Root, so its own folder now wins over the case's profiles
    // folder.
    QCOMPARE(answerer.fileDialogDirectories.last(), this->Root.path());

    // A cancelled dialog empties that profile only.
    answerer.answerNextFileDialog("");
    panel.click("selectUpperSurfaceButton");
    QCOMPARE(panel.upperProfilePath, QString());
    QCOMPARE(panel.upperProfileName, std::string());
    QCOMPARE(panel.lowerProfilePath, lower);
    answerer.answerNextFileDialog("");
    panel.click("selectLowerSurfaceButton");
    QCOMPARE(panel.lowerProfilePath, QString());
    QCOMPARE(panel.lowerProfileName, std::string());
    QCOMPARE(shown(panel, "upperProfileLabel"), QStringList({ "not chosen", "" }));
    QCOMPARE(shown(panel, "lowerProfileLabel"), QStringList({ "not chosen", "" }));
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.pending(), 0);
  }

  void profileDialogsFollowTheOtherProfile()
  {
    // A case without a profiles folder: the dialog opens in the case; the
    // lower profile's dialog then where the upper one was chosen.
    const QString folder = this->newCaseFolder("case without profiles");
    const QString library = this->newCaseFolder("airfoil library");
    const QString upper = library + "/e387_upper.dat";
    QFile file(upper);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0 0\n0.5 0.05\n1 0\n");
    // Closed by hand because this QFile lives until the test ends, and bytes still in its buffer
    // would be missing when the panel reads the profile.
    file.close();
    pqPellunorUnderTest panel;
    this->chooseFolder(panel, folder);
    pvModalAnswerer answerer;
    answerer.answerNextFileDialog(upper);
    panel.click("selectUpperSurfaceButton");
    answerer.answerNextFileDialog("");
    panel.click("selectLowerSurfaceButton");
    // The upper dialog starts in the case, the lower one in the library, although no lower profile
    // was chosen yet.
    QCOMPARE(answerer.fileDialogDirectories, QStringList({ folder, library }));
    QCOMPARE(answerer.unexpected, 0);
  }

  void aRestoredCaseIsShown()
  {
    // A case saved by one panel, with profiles in its profiles/ folder.
    const QString folder = this->newCaseFolder("restored case");
    QVERIFY(QDir().mkpath(folder + "/profiles"));
    {
      // The inner block destroys the first panel before the second is made, so the second can only
      // show what was saved. The two profile files are never created; their paths are enough here.
      pqPellunorUnderTest first;
      first.useCaseFolder(folder);
      first.setUpperProfile(folder + "/profiles/rae2822_upper.dat");
      first.setLowerProfile(folder + "/profiles/rae2822_lower.dat");
      first.saveCaseState();
    }
    pqPellunorUnderTest panel;
    // A fresh panel shows no case until the folder is chosen, so the labels below are filled by
    // that choice.
    QCOMPARE(shown(panel, "caseFolderLabel"), QStringList({ "not chosen", "" }));
    QCOMPARE(this->chooseFolder(panel, folder).text, QString(Found));
    QCOMPARE(shown(panel, "caseFolderLabel"), QStringList({ "restored case", folder }));
    QCOMPARE(shown(panel, "upperProfileLabel"),
      QStringList({ "rae2822_upper.dat", folder + "/profiles/rae2822_upper.dat" }));
    QCOMPARE(shown(panel, "lowerProfileLabel"),
      QStringList({ "rae2822_lower.dat", folder + "/profiles/rae2822_lower.dat" }));
  }

  void aboutBox()
  {
    pqPellunorUnderTest panel;
    QString styleSheet;
    QTimer peek;
    // The box exists only while the click runs, so a timer reads its style sheet from inside the
    // box's event loop. The string is declared before the timer and therefore outlives the
    // lambda's reference to it.
    QObject::connect(&peek, &QTimer::timeout, [&styleSheet] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      {
        styleSheet = box->styleSheet();
      }
    });
    peek.start(1);
    pvModalAnswerer answerer;
    // Queued before the click, which does not return until the box is closed.
    answerer.clickInNextBox("OK");
    panel.click("aboutButton");
    QCOMPARE(answerer.boxes.size(), 1);
    const pvShownBox& box = answerer.boxes.first();
    QCOMPARE(box.text, QString("<b><p align='center'><big>pvPellunor<br></b></p></big>"));
    QCOMPARE(box.informativeText,
      QString("<p align='center'>A Paraview Optimization GUI Plugin<br>Version: 0.1.0</p>"));
    QCOMPARE(box.buttons, QStringList{ "OK" });
    QVERIFY(!box.hasParent);
    QCOMPARE(box.windowTitle, QString());
    QCOMPARE(styleSheet, QString("QLabel{width: 400px; min-width: 600px; max-width: 400px;}"));
  }

  void reloadLogsOneLine()
  {
    pqPellunorUnderTest panel;
    // Announced before the call; Qt Test fails the test if the message does not arrive.
    QTest::ignoreMessage(QtDebugMsg, "reload");
    panel.reloadPipeline();
  }

  void extractDoublesOfTheVersionLine()
  {
    pqPellunorUnderTest panel;
    // "20.10.7," gives the single number 20.1: reading stops at the second dot, and "f0df350" adds
    // nothing. The probe's rows agree with this reading, where 19.03 counts as more than 18.09.
    QCOMPARE(panel.extractDoubles("Docker version 20.10.7, build f0df350\n"),
      std::vector<double>{ 20.1 });
    // Brackets around the numbers are no obstacle: "(1.5" gives 1.5 and "2)" gives 2.
    QCOMPARE(panel.extractDoubles("(1.5 and 2)"), std::vector<double>({ 1.5, 2 }));
  }
};

// Supplies main() with a QApplication, which the panel's widgets need. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(pvCaseFolderTest)
#include "pvCaseFolderTest.moc"
