#ifndef pvModalAnswerer_h
#define pvModalAnswerer_h

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QQueue>
#include <QStringList>
#include <QTimer>

/// What a message box showed when the test answered it.
struct pvShownBox
{
  QString text;
  QString informativeText;
  QString detailedText;
  QString windowTitle;
  QStringList buttons;
  int icon = 0; ///< QMessageBox::Icon
  bool hasParent = false;
};

/// Answers the modal widgets that the code under test opens, in order, the way
/// a user would: it clicks a button of a message box or picks a path in a file
/// dialog. What each box showed is recorded in `boxes`.
class pvModalAnswerer : public QObject
{
  Q_OBJECT
public:
  explicit pvModalAnswerer(QObject* parent = nullptr);
  ~pvModalAnswerer() override;

  /// The next modal message box is answered by clicking the button with this text.
  void clickInNextBox(const QString& buttonText = QStringLiteral("OK"));

  /// The next modal message box is answered by the key `key` (Qt::Key_Escape,
  /// Qt::Key_Return) pressed in it, as a user answers without the mouse.
  void pressInNextBox(int key);

  /// The next modal file dialog returns `path`; an empty path cancels it.
  void answerNextFileDialog(const QString& path);

  /// The next job progress dialog is cancelled once it shows a label text
  /// that contains `whenShown`. Progress dialogs are otherwise left alone:
  /// they close when their job ends.
  void cancelNextJob(const QString& whenShown = QString());

  /// Answers still expected.
  int pending() const { return this->Answers.size(); }

  /// Modal widgets that appeared without an expected answer (they were
  /// rejected so that the test does not hang).
  int unexpected = 0;

  QList<pvShownBox> boxes;
  QStringList fileDialogCaptions;
  /// Every label text that a job progress dialog showed, in order, each once.
  QStringList progressTexts;
  QStringList fileDialogDirectories;

private Q_SLOTS:
  void poll();

private:
  struct Answer
  {
    bool fileDialog = false;
    bool cancelJob = false;
    QString value;
    /// A key pressed in a message box rather than a button clicked.
    int key = 0;
  };
  QQueue<Answer> Answers;
  QTimer Timer;
  QPointer<QWidget> LastHandled;
  QString LastFileAnswer;
  QElapsedTimer HandledAt;
};

#endif
