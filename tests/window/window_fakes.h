#pragma once
// Stand-ins for the window's export dialogs and message boxes, shared by the
// window tests.
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "simulation/state.h"
#include "tests/fakes.h"
#include "window/charts/chart_export.h"
#include "window/main_window/form1.h"

namespace carrier::testing {

class ScriptedExport : public ExportFileChooser {
 public:
  bool ChooseImageFile(const QString& suggestedName, std::string& chosen) override {
    suggested.append(suggestedName);
    return Answer(chosen);
  }
  bool ChooseCsvFile(std::string& chosen) override {
    ++csvCalls;
    return Answer(chosen);
  }
  bool ChooseImageSize(ImageFormat, const QSizeF& screenMm, PrintSize& chosen) override {
    shownMm = screenMm;
    chosen = size;
    return true;
  }
  std::optional<std::string> path;
  PrintSize size;  // as on screen unless a test sets it
  QSizeF shownMm;
  QStringList suggested;
  int csvCalls = 0;

 private:
  bool Answer(std::string& chosen) {
    if (!path) return false;
    chosen = *path;
    return true;
  }
};

// Hands each real modal window to `answer` as it comes up.
class ModalWatcher : public QObject {
 public:
  explicit ModalWatcher(std::function<void(QWidget*)> answer) {
    connect(&timer_, &QTimer::timeout, this, [answer = std::move(answer)] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != nullptr && modal->isVisible()) answer(modal);
    });
    timer_.start(10);
  }

 private:
  QTimer timer_;
};

// Yes where a box asks, OK where it tells.
inline void AnswerYesOrOk(QMessageBox& box) {
  QAbstractButton* yes = box.button(QMessageBox::Yes);
  (yes != nullptr ? yes : box.button(QMessageBox::Ok))->click();
}

// Answers the real modal message boxes (the error box) as they come up.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts.append(box->text());
      box->button(QMessageBox::Ok)->click();
    });
    timer_.start(10);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool SameRecords(const SimulationState& a, const SimulationState& b) {
  return a.recordCount == b.recordCount && a.resultsPresent == b.resultsPresent &&
         // As bytes, so that records holding NaN compare equal to themselves.
         std::memcmp(a.resultTable.data(), b.resultTable.data(),  // NOLINT(bugprone-suspicious-memory-comparison)
                     sizeof a.resultTable) == 0;
}

inline void Mouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(canvas, &event);
}

inline void Drag(QWidget* canvas, QPoint from, QPoint to, Qt::MouseButton button) {
  Mouse(canvas, QEvent::MouseButtonPress, from, button);
  Mouse(canvas, QEvent::MouseMove, (from + to) / 2, button);
  Mouse(canvas, QEvent::MouseMove, to, button);
  Mouse(canvas, QEvent::MouseButtonRelease, to, button);
}

inline void Click(QWidget* canvas, QPoint at, Qt::MouseButton button,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(canvas, QEvent::MouseButtonPress, at, button, modifiers);
  Mouse(canvas, QEvent::MouseButtonRelease, at, button, modifiers);
}

// A window with scripted prompt and export dialogs, as the chart tests drive it.
class ChartWindow {
 protected:
  std::unique_ptr<TForm1> NewForm(ScriptedPrompt& prompt) {
    auto form = std::make_unique<TForm1>();
    form->SetUserPrompt(&prompt);
    form->SetExportChooser(&export_);
    return form;
  }
  // A fresh window, shown, with fresh stand-ins.
  void ShowNewWindow() {
    prompt_ = ScriptedPrompt();
    export_ = ScriptedExport();
    form_ = NewForm(prompt_);
    form_->show();
  }
  // Runs with the preset, lets the charts take their new ranges, as on screen.
  void Run(TForm1& form, int preset) {
    (preset == 1 ? form.N2 : preset == 2 ? form.N3 : preset == 3 ? form.N4 : form.N5)->trigger();
    form.Button1->click();
    QCoreApplication::processEvents();
  }

  std::unique_ptr<TForm1> form_;
  ScriptedPrompt prompt_;
  ScriptedExport export_;
  QTemporaryDir dir_;
};

}  // namespace carrier::testing
