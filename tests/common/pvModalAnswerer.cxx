#include "pvModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace
{
void pickInFileDialog(QFileDialog* dialog, const QString& path)
{
  dialog->selectFile(path);
  // selectFile() leaves the name field alone while it has the focus, and
  // that field reads double quotes as separators: select the entry in the
  // list as well, which the dialog prefers over the typed name.
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
  const QModelIndex entry =
    model ? model->index(QFileInfo(path).absoluteFilePath()) : QModelIndex();
  if (entry.isValid())
  {
    view->selectionModel()->select(
      entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  else if (!path.contains(QLatin1Char('"')))
  {
    // Not listed (a FIFO or a device, which the dialog does not list, or a
    // list still being filled), while the name field may have the focus:
    // the path is typed into it, as a user would.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    {
      name->setText(QFileInfo(path).absoluteFilePath());
    }
  }
  QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}
}

pvModalAnswerer::pvModalAnswerer(QObject* parent)
  : QObject(parent)
{
  this->Timer.setInterval(10);
  QObject::connect(&this->Timer, &QTimer::timeout, this, &pvModalAnswerer::poll);
  this->Timer.start();
}

pvModalAnswerer::~pvModalAnswerer() = default;

void pvModalAnswerer::clickInNextBox(const QString& buttonText)
{
  this->Answers.enqueue({ false, false, buttonText });
}

void pvModalAnswerer::pressInNextBox(int key)
{
  this->Answers.enqueue({ false, false, QString(), key });
}

void pvModalAnswerer::answerNextFileDialog(const QString& path)
{
  this->Answers.enqueue({ true, false, path });
}

void pvModalAnswerer::cancelNextJob(const QString& whenShown)
{
  this->Answers.enqueue({ false, true, whenShown });
}

void pvModalAnswerer::poll()
{
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible())
  {
    return;
  }
  if (auto* progress = qobject_cast<QProgressDialog*>(modal))
  {
    const QString label = progress->labelText();
    if (this->progressTexts.isEmpty() || this->progressTexts.last() != label)
    {
      this->progressTexts << label;
    }
    if (!this->Answers.isEmpty() && this->Answers.head().cancelJob &&
      label.contains(this->Answers.head().value))
    {
      this->Answers.dequeue();
      QMetaObject::invokeMethod(progress, "cancel", Qt::QueuedConnection);
    }
    return;
  }
  if (modal == this->LastHandled)
  {
    // A busy machine can leave a file dialog open after its answer (the
    // dialog was still filling its list): give it the same answer again.
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog && !this->LastFileAnswer.isEmpty() && this->HandledAt.elapsed() > 1000)
    {
      this->HandledAt.restart();
      pickInFileDialog(dialog, this->LastFileAnswer);
    }
    return;
  }
  this->LastFileAnswer.clear();
  this->LastHandled = modal;

  if (this->Answers.isEmpty())
  {
    ++this->unexpected;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
    {
      pvShownBox shown;
      shown.text = box->text();
      shown.informativeText = box->informativeText();
      shown.detailedText = box->detailedText();
      shown.icon = box->icon();
      this->boxes.append(shown);
    }
    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    return;
  }
  const Answer answer = this->Answers.dequeue();

  if (auto* box = qobject_cast<QMessageBox*>(modal))
  {
    pvShownBox shown;
    shown.text = box->text();
    shown.informativeText = box->informativeText();
    shown.detailedText = box->detailedText();
    shown.windowTitle = box->windowTitle();
    shown.icon = box->icon();
    shown.hasParent = box->parentWidget() != nullptr;
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* button : box->buttons())
    {
      QString label = button->text();
      label.remove('&');
      shown.buttons << label;
      if (label == answer.value)
      {
        chosen = button;
      }
    }
    this->boxes.append(shown);
    if (answer.key != 0)
    {
      const int key = answer.key;
      QTimer::singleShot(0, box, [box, key] { QTest::keyClick(box, Qt::Key(key)); });
    }
    else if (chosen)
    {
      QMetaObject::invokeMethod(chosen, "click", Qt::QueuedConnection);
    }
    else
    {
      ++this->unexpected;
      QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
    }
    return;
  }

  if (auto* dialog = qobject_cast<QFileDialog*>(modal))
  {
    this->fileDialogCaptions << dialog->windowTitle();
    this->fileDialogDirectories << dialog->directory().absolutePath();
    if (answer.value.isEmpty())
    {
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    }
    else
    {
      this->LastFileAnswer = answer.value;
      this->HandledAt.start();
      pickInFileDialog(dialog, answer.value);
    }
    return;
  }

  ++this->unexpected;
  QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
}
