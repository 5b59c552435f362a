// Files dropped on the main window: one local result file (".dat") is opened as
// Open opens it, an analysis (".carriersim") as Open analysis does.
#include <string>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include "resultfile/result_commands.h"
#include "window/main_window/form1.h"

void TForm1::AcceptFileDrops() {
  setAcceptDrops(true);
  // A file dropped on a text field would otherwise be typed into it as its name.
  for (QLineEdit* edit : fields_->Edits())
    if (edit != nullptr) edit->setAcceptDrops(false);
  Memo2->setAcceptDrops(false);
}

// The one local ".dat" or ".carriersim" file of a drag; empty for anything else.
std::string TForm1::DroppedResultFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::string();
  const QUrl url = data->urls().first();
  if (!url.isLocalFile() || !(url.toLocalFile().endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive) ||
                              url.toLocalFile().endsWith(QStringLiteral(".carriersim"), Qt::CaseInsensitive)))
    return std::string();
  return QFile::encodeName(url.toLocalFile()).toStdString();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedResultFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedResultFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::string path = DroppedResultFile(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  // Once the drag has ended: the overwrite question is a modal box.
  QMetaObject::invokeMethod(
      this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
}
