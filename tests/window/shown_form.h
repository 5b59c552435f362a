#pragma once
// What the chart tests share: a TForm1 laid out and shown offscreen, so that the
// axes map onto real pixels, with a scripted prompt; and a Run with given texts.
#include <memory>
#include <utility>
#include <vector>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "tests/fakes.h"
#include "window/main_window/form1.h"

namespace carrier::testing {

class ShownForm {
 protected:
  // False when the window never showed.
  bool OpenForm() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) return false;
    prompt_ = ScriptedPrompt();
    form_->SetUserPrompt(&prompt_);
    return true;
  }
  void CloseForm() { form_.reset(); }

  // The texts of Edit1..Edit8 given as pairs, then Run, answering Yes if asked.
  void RunWith(const std::vector<std::pair<QLineEdit*, const char*>>& fields = {}) {
    for (const auto& [edit, text] : fields) edit->setText(QString::fromLatin1(text));
    prompt_.answers = {kAnswerYes};
    form_->Button1->click();
  }
  void RunPreset(QAction* preset) {
    preset->trigger();
    RunWith();
  }

  std::unique_ptr<TForm1> form_;
  ScriptedPrompt prompt_;
};

}  // namespace carrier::testing
