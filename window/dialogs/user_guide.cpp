/*
 * Shows a built-in HTML page in a dialog with a close button. The page is picked once, in the
 * constructor, so a guide that already exists keeps its language.
 */
#include "window/dialogs/user_guide.h"

#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "window/app/language.h"
#include "window/app/screen_fit.h"

// The guide's pages are built into the library as a resource.
static void InitHelpResources() { Q_INIT_RESOURCE(help); }

namespace carrier {

UserGuide::UserGuide(QWidget* parent) : QDialog(parent) {
  // Has to come before setSource, since a qrc: address resolves only once its resource is
  // registered. The helper stands outside the namespace because Q_INIT_RESOURCE cannot be used
  // inside one.
  InitHelpResources();
  setObjectName(QStringLiteral("UserGuide"));
  setWindowTitle(tr("使い方"));
  auto* layout = new QVBoxLayout(this);
  GuideText = new QTextBrowser(this);
  GuideText->setObjectName(QStringLiteral("GuideText"));
  GuideText->setOpenExternalLinks(false);
  const bool english = InstalledLanguage() == InterfaceLanguage::kEnglish;
  GuideText->setSource(
      QUrl(english ? QStringLiteral("qrc:/help/guide_en.html") : QStringLiteral("qrc:/help/guide_ja.html")));
  layout->addWidget(GuideText);
  auto* close = new QPushButton(tr("閉じる"), this);
  close->setObjectName(QStringLiteral("GuideCloseButton"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(620, 560);
}

void UserGuide::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at each showing, because the size set in the constructor takes no account of the screen.
  FitIntoAvailableArea(*this);
}

}  // namespace carrier
