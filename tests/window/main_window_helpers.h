#pragma once
// What the main window's tests share: real message boxes answered and recorded,
// and the read-out's lines.
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include "simulation/base/text_formats.h"
#include "simulation/state.h"
#include "window/dialogs/fit_dialog.h"
#include "window/main_window/fit_runner.h"
#include "window/main_window/form1.h"

namespace carrier::testing::main_window {

inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Clicks the fit dialog's Fit and lets the event loop turn until the fit has
// ended and its result (or its error) is shown.
inline bool FitAndWait(TForm1& form, int timeoutMs = 120000) {
  form.FitWindow()->FitButton->click();
  return QTest::qWaitFor([&form] { return !form.FitWorker()->Running(); }, timeoutMs);
}

struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  bool applicationModal;
  QWidget* owner;
};

// Answers the real modal message boxes as they come up and records each one.
// A box beyond the scripted answers is rejected, so a test fails instead of hanging.
class BoxAnswerer : public QObject {
 public:
  explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
    timer_.start(10);
  }
  QList<SeenBox> seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                 box->windowModality() == Qt::ApplicationModal, box->parentWidget()});
    QAbstractButton* button = answers_.isEmpty() ? nullptr : box->button(answers_.takeFirst());
    if (button != nullptr)
      button->click();
    else
      box->reject();
  }
  QList<QMessageBox::StandardButton> answers_;
  QTimer timer_;
};

// The texts of every box the answerer has seen, each on its own line.
inline QString SeenTexts(const BoxAnswerer& answerer) {
  QString all;
  for (const SeenBox& box : answerer.seen) all += box.text + "\n";
  return all;
}

inline QStringList MemoLines(const TForm1& form) {
  const QString text = form.Memo2->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

inline const char* const kHeader = "T[K]     EF[eV]              nT[cm^-3]            pT[cm^-3]";

// A read-out line: T, then each value where its title starts in the header (two
// spaces after the value before at least).
inline QString ValueLine(const carrier::ResultRecord& r, char sep) {
  const std::string header = kHeader;
  std::string line = " " + carrier::FormatFixed1(r.T);
  const struct {
    const char* title;
    double value;
  } cells[] = {{"EF[eV]", r.EF}, {"nT[cm^-3]", r.nT}, {"pT[cm^-3]", r.pT}};
  for (const auto& cell : cells) {
    const std::size_t column = header.find(cell.title);
    line +=
        std::string(column > line.size() + 2 ? column - line.size() : 2, ' ') + carrier::FormatGeneral(cell.value, sep);
  }
  return QString::fromStdString(line);
}

}  // namespace carrier::testing::main_window
