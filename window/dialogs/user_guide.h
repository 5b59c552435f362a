#pragma once
// The user guide inside the program (Help, F1): the window's own words, in the
// interface language, beside the window rather than in front of it.
#include <QDialog>

class QTextBrowser;

namespace carrier {

class UserGuide : public QDialog {
  Q_OBJECT

 public:
  explicit UserGuide(QWidget* parent);

  QTextBrowser* GuideText;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace carrier
