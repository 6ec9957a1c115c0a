// Choosing a profile with the panel's buttons: a Selig or Lednicer file of an
// airfoil database is split into the two profiles of the case, a file that is
// no usable profile is named in a warning and still chosen.
#include "pqPellunorUnderTest.h"
#include "pvTestCase.h"
#include "pvModalAnswerer.h"

#include <QLabel>
#include <QtTest>

using namespace pvTest;

namespace
{
const char* const UpperButton = "selectUpperSurfaceButton";
const char* const LowerButton = "selectLowerSurfaceButton";
// The blanks around these titles belong to the box texts, and the comparisons are exact.
const QString SplitText = "       Airfoil Split Into Profiles       ";
const QString UnexpectedText = "       Unexpected Profile File       ";
const QString NotSplitText = "       Airfoil Not Split       ";
// Starts with a blank because it is appended directly to the warning sentence.
const QString GoOn = " The profile is set to this file as it is; mesh generation may fail with it.";
}

// Each test sets up a temporary case and a panel, queues the answers for the coming dialogs,
// clicks, and then compares the boxes shown, the panel's paths and the files on disk. The answers
// have to be queued before the click, since the dialogs it opens wait for them.
class pvProfileChoiceTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void databaseFilesSplit_data();
  void databaseFilesSplit();
  void faultyProfilesWarn_data();
  void faultyProfilesWarn();
  void usableProfileAndCancelShowNothing();
  void databaseFileBeforeAnyCaseFolder_data();
  void databaseFileBeforeAnyCaseFolder();

private:
  /// On a shown panel of `folder`'s case, chooses `chosen` with the button
  /// and answers the one box that follows; `boxes` gets what was shown.
  void chooseInCase(pqPellunorUnderTest& panel, const CaseFolder& folder, const char* button,
    const QString& chosen, QList<pvShownBox>& boxes);
  /// A real mouse click on the button; the answerer handles the dialogs.
  void clickButton(pqPellunorUnderTest& panel, const char* button, pvModalAnswerer& answerer);

  // A member, so that the folder outlives every test: the environment variable set in initTestCase
  // keeps pointing into it.
  QTemporaryDir Settings;
};

void pvProfileChoiceTest::initTestCase()
{
  // Runs once before the other slots, and so before any of them can open a dialog.
  keepSettingsIn(this->Settings);
  pvTest::usePath({ pvTest::standinBin() });
}

void pvProfileChoiceTest::clickButton(
  pqPellunorUnderTest& panel, const char* button, pvModalAnswerer& answerer)
{
  panel.mouseClick(button);
  // Pending reaches 0 when every queued answer has been used; until then the event loop keeps
  // running, for up to a minute. A dialog that never appears therefore fails here.
  QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 60000);
  // The opposite case: a dialog nobody queued an answer for.
  QCOMPARE(answerer.unexpected, 0);
}

void pvProfileChoiceTest::chooseInCase(pqPellunorUnderTest& panel, const CaseFolder& folder,
  const char* button, const QString& chosen, QList<pvShownBox>& boxes)
{
  panel.useCaseFolder(folder.path());
  // A failed check leaves only this helper, not the test that called it. `boxes` is then still
  // empty, and the caller's check for one box fails as well.
  QVERIFY(panel.showActive());
  pvModalAnswerer answerer;
  answerer.answerNextFileDialog(chosen);
  answerer.clickInNextBox("OK");
  this->clickButton(panel, button, answerer);
  // Handed out because the answerer ends with this function.
  boxes = answerer.boxes;
}

void pvProfileChoiceTest::databaseFilesSplit_data()
{
  QTest::addColumn<QByteArray>("button");
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QString>("form");

  // Each form is tried with both buttons, since either one has to set both profiles, not just its
  // own side.
  QTest::newRow("selig, upper button") << QByteArray(UpperButton) << "naca0012_selig.dat" << "Selig";
  QTest::newRow("selig, lower button") << QByteArray(LowerButton) << "naca0012_selig.dat" << "Selig";
  QTest::newRow("lednicer, upper button") << QByteArray(UpperButton) << "naca0012_lednicer.dat"
                                          << "Lednicer";
  QTest::newRow("lednicer, lower button") << QByteArray(LowerButton) << "naca0012_lednicer.dat"
                                          << "Lednicer";
}

void pvProfileChoiceTest::databaseFilesSplit()
{
  QFETCH(QByteArray, button);
  QFETCH(QString, fixture);
  QFETCH(QString, form);

  // The database file lies outside the case, where a download would.
  CaseFolder folder("case");
  QDir().mkpath(folder.scratch("downloads"));
  const QString chosen = folder.scratch("downloads/" + fixture);
  QVERIFY(QFile::copy(pvTest::sourcePath("tests/fixtures/profiles/" + fixture), chosen));

  pqPellunorUnderTest panel;
  QList<pvShownBox> boxes;
  this->chooseInCase(panel, folder, button.constData(), chosen, boxes);

  // The file names come from the airfoil's name inside the file, with blanks turned into
  // underscores, and not from the name of the chosen file. They differ from the naca0012 pair that
  // CaseFolder copied, which therefore stays intact as the reference for the comparisons below.
  const QString upper = folder.file("profiles/NACA_0012_AIRFOILS_upper.dat");
  const QString lower = folder.file("profiles/NACA_0012_AIRFOILS_lower.dat");
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].text, SplitText);
  QCOMPARE(boxes[0].informativeText,
    QString("\"%1\" holds both surfaces of the airfoil \"NACA 0012 AIRFOILS\" (%2 form). The upper "
            "profile is now \"%3\" and the lower profile \"%4\".")
      .arg(chosen, form, upper, lower));
  QCOMPARE(panel.upperProfilePath, upper);
  // The name fields are compared with the whole path, not with the bare file name.
  QCOMPARE(panel.upperProfileName, bytes(upper));
  QCOMPARE(panel.lowerProfilePath, lower);
  QCOMPARE(panel.lowerProfileName, bytes(lower));
  // The profiles hold the points of the case's own pair of NACA 0012 files.
  QCOMPARE(readFile(upper), readFile(folder.upperProfile()));
  // (A Selig file holds the leading edge once, as the upper surface has it.)
  const auto afterLeadingEdge = [](const QByteArray& text) { return text.mid(text.indexOf('\n')); };
  // Everything before the first newline is left out, so the two files may write the leading edge
  // differently but must agree byte for byte from the second point on.
  QCOMPARE(afterLeadingEdge(readFile(lower)), afterLeadingEdge(readFile(folder.lowerProfile())));
  // Splitting only reads the database file; it must be unchanged afterwards.
  QCOMPARE(readFile(chosen), readFile(pvTest::sourcePath("tests/fixtures/profiles/" + fixture)));
}

void pvProfileChoiceTest::faultyProfilesWarn_data()
{
  QTest::addColumn<QByteArray>("button");
  QTest::addColumn<QByteArray>("content");
  // %1 is the chosen file.
  QTest::addColumn<QString>("warning");

  QTest::newRow("header") << QByteArray(UpperButton) << QByteArray("x y\n0 0\n0.5 0.05\n1 0\n")
                          << "\"%1\", line 1: \"x y\" is not a pair of numbers. A profile file has "
                             "no header or name line: every line holds x and y.";
  QTest::newRow("text") << QByteArray(LowerButton) << QByteArray("0 0\n0.5 -0.05\n1 0 end\nend\n")
                        << "\"%1\", line 4: \"end\" is not a pair of numbers; every line of a "
                           "profile holds x and y.";
  QTest::newRow("one column") << QByteArray(LowerButton) << QByteArray("0\n0.5\n1\n")
                              << "\"%1\", line 1: \"0\" holds one number; every line of a profile "
                                 "holds x and y.";
  QTest::newRow("fewer than 3 points") << QByteArray(UpperButton) << QByteArray("0 0\n1 0\n")
                                       << "\"%1\" holds only 2 points; a profile needs at least 3.";
  QTest::newRow("blank line") << QByteArray(UpperButton) << QByteArray("0 0\n0.5 0.05\n\n1 0\n")
                              << "\"%1\", line 3 is blank; the mesh program reads every line of a "
                                 "profile as a point.";
  // The warning quotes x as the file writes it, 1.000 and not 1, and compares the first line with
  // the last.
  QTest::newRow("reversed") << QByteArray(LowerButton)
                            << QByteArray("1.000 0\n0.500 -0.05\n0.000 0\n")
                            << "\"%1\", line 1: x runs backwards, from 1.000 on line 1 to 0.000 on "
                               "line 3: the file goes from the trailing edge to the leading edge. "
                               "A profile runs from the leading edge, at the smallest x, to the "
                               "trailing edge.";
  // The counts line marks this as a Lednicer file, but 61 and 61 are announced while 3 and 3
  // points follow. It is warned about like any other faulty profile and not split.
  QTest::newRow("lednicer counts") << QByteArray(UpperButton)
                                   << QByteArray("L\n61. 61.\n0 0\n0.5 0.05\n1 0\n\n0 0\n0.5 -0.05\n1 0\n")
                                   << "\"%1\", line 2: the point counts \"61. 61.\" announce 61 "
                                      "points on the upper and 61 on the lower surface, but 6 "
                                      "points follow.";
  // A number of 30,000 digits reads (as an infinite x) and is quoted by a
  // line's worth; so is a word of as many.
  const QByteArray digits(30000, '1');
  QTest::newRow("a number of 30,000 digits")
    << QByteArray(UpperButton) << "0 0\n" + digits + " 0.05\n1 0\n"
    << "\"%1\", line 2: x = " + QString(80, '1') +
      "... lies behind the last point (x = 1 on line 3). A profile ends at the trailing edge, "
      "its point of largest x.";
  // The x at the end makes the same digits a word, which leads to the other message with the same
  // cut.
  QTest::newRow("a word of 30,000 digits")
    << QByteArray(LowerButton) << "0 0\n" + digits + "x 0\n1 0\n"
    << "\"%1\", line 2: \"" + QString(80, '1') +
      "...\" is not a pair of numbers; every line of a profile holds x and y.";
}

void pvProfileChoiceTest::faultyProfilesWarn()
{
  QFETCH(QByteArray, button);
  QFETCH(QByteArray, content);
  QFETCH(QString, warning);

  CaseFolder folder("case");
  const QString chosen = folder.file("profiles/faulty.dat");
  QVERIFY(writeFile(chosen, content));
  pqPellunorUnderTest panel;
  QList<pvShownBox> boxes;
  this->chooseInCase(panel, folder, button.constData(), chosen, boxes);

  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].text, UnexpectedText);
  // The path replaces %1 first and the closing sentence is added afterwards.
  QCOMPARE(boxes[0].informativeText, warning.arg(chosen) + GoOn);
  // The path is set all the same, and only that one.
  const bool upper = button == UpperButton;
  QCOMPARE(upper ? panel.upperProfilePath : panel.lowerProfilePath, chosen);
  QCOMPARE(upper ? panel.upperProfileName : panel.lowerProfileName, bytes(chosen));
  // The other side was never chosen and must still be empty.
  QCOMPARE(upper ? panel.lowerProfilePath : panel.upperProfilePath, QString());
  // The two profiles of CaseFolder and the faulty file: no split has written anything.
  QCOMPARE(QDir(folder.file("profiles")).entryList(QDir::Files).size(), 3);
}

void pvProfileChoiceTest::usableProfileAndCancelShowNothing()
{
  CaseFolder folder("case");
  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  QVERIFY(panel.showActive());
  pvModalAnswerer answerer;
  // Only a file dialog is queued, without a box, because a usable profile is accepted silently.
  answerer.answerNextFileDialog(folder.upperProfile());
  this->clickButton(panel, UpperButton, answerer);
  answerer.answerNextFileDialog(folder.lowerProfile());
  this->clickButton(panel, LowerButton, answerer);
  QCOMPARE(panel.upperProfilePath, folder.upperProfile());
  QCOMPARE(panel.lowerProfilePath, folder.lowerProfile());

  // An empty answer stands for cancelling the dialog.
  answerer.answerNextFileDialog("");
  this->clickButton(panel, LowerButton, answerer);
  // Cancelling clears the earlier choice of that side and leaves the other side alone.
  QCOMPARE(panel.lowerProfilePath, QString());
  QCOMPARE(panel.upperProfilePath, folder.upperProfile());
  // Gives a late box time to appear before the boxes are counted. One answerer serves all three
  // choices, so the count covers them all.
  QTest::qWait(200);
  QCOMPARE(answerer.boxes.size(), 0);
  QCOMPARE(answerer.unexpected, 0);
}

void pvProfileChoiceTest::databaseFileBeforeAnyCaseFolder_data()
{
  QTest::addColumn<bool>("folderChosen");
  QTest::addColumn<QStringList>("boxes");

  // The boxes are listed in the order they appear: choosing the folder brings up the Docker box
  // first, and the result of the split follows.
  QTest::newRow("folder chosen at the prompt")
    << true << QStringList({ "       Docker Successfully Found       ", SplitText });
  QTest::newRow("prompt cancelled")
    << false << QStringList({ "       No Case Folder Chosen       ", NotSplitText });
}

void pvProfileChoiceTest::databaseFileBeforeAnyCaseFolder()
{
  // Two profiles in a case folder need the folder: it is asked for, as the
  // action slots ask for it, and the airfoil is split into it.
  QFETCH(bool, folderChosen);
  QFETCH(QStringList, boxes);

  CaseFolder folder("case");
  const QString chosen = folder.scratch("e387.dat");
  // Selig order: from the trailing edge over the upper surface to the leading edge at 0 0, then
  // back along the lower surface. The file lies outside the case folder.
  QVERIFY(writeFile(chosen, "E387 (Eppler)\n1 0.01\n0.5 0.05\n0 0\n0.5 -0.04\n1 -0.01\n"));
  pqPellunorUnderTest panel;
  QVERIFY(panel.showActive());
  pvModalAnswerer answerer;
  answerer.answerNextFileDialog(chosen);
  // Answers are used in order, the profile first and then the folder. An empty one cancels the
  // folder prompt.
  answerer.answerNextFileDialog(folderChosen ? folder.path() : QString());
  answerer.clickInNextBox("OK");
  answerer.clickInNextBox("OK");
  this->clickButton(panel, LowerButton, answerer);

  // The captions show that the folder is asked for only after the file has been chosen.
  QCOMPARE(answerer.fileDialogCaptions,
    QStringList({ "Select Lower Surface Profile", "Select Optimization Folder" }));
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[0].text, boxes[0]);
  QCOMPARE(answerer.boxes[1].text, boxes[1]);
  if (folderChosen)
  {
    QCOMPARE(panel.caseFolder, folder.path());
    // "E387 (Eppler)" becomes E387_Eppler: the parentheses are dropped and the blank turns into an
    // underscore.
    QCOMPARE(panel.upperProfilePath, folder.file("profiles/E387_Eppler_upper.dat"));
    QCOMPARE(panel.lowerProfilePath, folder.file("profiles/E387_Eppler_lower.dat"));
    // The upper half is reversed to run from the leading edge: 1 0.01, 0.5 0.05, 0 0 becomes 0 0,
    // 0.5 0.05, 1 0.01. The lower half already runs that way, and the point 0 0 goes into both
    // files.
    QCOMPARE(readFile(panel.upperProfilePath), QByteArray("0 0\n0.5 0.05\n1 0.01\n"));
    QCOMPARE(readFile(panel.lowerProfilePath), QByteArray("0 0\n0.5 -0.04\n1 -0.01\n"));
    // The panel shows the two profiles the split made.
    for (const auto& shown : { std::make_pair("upperProfileLabel", "E387_Eppler_upper.dat"),
           std::make_pair("lowerProfileLabel", "E387_Eppler_lower.dat") })
    {
      const QLabel* label = panel.findChild<QLabel*>(shown.first);
      QVERIFY(label);
      // The label may carry zero-width spaces, which do not show but would break the comparison.
      // The tooltip holds the full path without them.
      QCOMPARE(QString(label->text()).remove(QChar(0x200B)), QString(shown.second));
      QCOMPARE(label->toolTip(), folder.file(QString("profiles/") + shown.second));
    }
    return;
  }
  QCOMPARE(answerer.boxes[1].informativeText,
    QString("\"%1\" holds both surfaces of an airfoil, which are split into two profiles in the "
            "case folder, but no case folder is chosen. The profile is set to this file as it is; "
            "choose a case folder, then this file again.")
      .arg(chosen));
  // The file stays chosen for the button that was clicked, although it holds both surfaces.
  QCOMPARE(panel.lowerProfilePath, chosen);
  QCOMPARE(panel.upperProfilePath, QString());
  // No profiles folder may appear beside the chosen file when there is no case to split into.
  QVERIFY(!QFileInfo::exists(folder.scratch("profiles")));
}

// The panel consists of widgets, so this test needs the full application object and not the
// guiless one.
QTEST_MAIN(pvProfileChoiceTest)
#include "pvProfileChoiceTest.moc"
