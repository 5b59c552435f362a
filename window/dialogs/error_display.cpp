/*
 * Shortens a message to what the screen can hold, shows it in a modal box, and corrects the box's
 * size and position once it is shown. The text is cut in the constructor, and the frame is checked
 * in showEvent, when its real size is known.
 */
#include "window/dialogs/error_display.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>

namespace carrier {

namespace {

QRect AvailableScreenArea(const QWidget* widget) {
  const QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QString FitToScreen(const QString& text, const QFont& font, const QRect& screen) {
  const QFontMetrics metrics(font);
  // Room for the icon, the margins and the window frame beside the text.
  const int maxWidth = qMax(200, screen.width() * 3 / 5);
  // With a screen 1080 pixels high and a line spacing of 18, 1080 / 18 / 2 allows 30 lines. A
  // longer text keeps 29 and ends with the ellipsis as its 30th.
  const int maxLines = qMax(3, screen.height() / qMax(1, metrics.lineSpacing()) / 2);
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > maxLines) {
    lines = lines.mid(0, maxLines - 1);
    lines << QStringLiteral("…");
  }
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideMiddle, maxWidth);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

BoundedMessageBox::BoundedMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                                     QWidget* parent)
    : QMessageBox(icon, title, QString(), buttons, parent) {
  // Plain text, so that a message containing "<" is not taken for markup.
  setTextFormat(Qt::PlainText);
  setText(FitToScreen(text, font(), AvailableScreenArea(parent != nullptr ? parent : this)));
}

void BoundedMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  const QRect screen = AvailableScreenArea(this);
  if (width() > screen.width() || height() > screen.height()) {
    setFixedSize(qMin(width(), screen.width()), qMin(height(), screen.height()));
  }
  QRect frame = frameGeometry();
  if (!screen.contains(frame)) {
    // The inner qMax keeps the upper limit from falling below the lower one when the frame is as
    // wide as the screen; the left edge then wins.
    frame.moveLeft(qBound(screen.left(), frame.left(), qMax(screen.left(), screen.right() - frame.width())));
    frame.moveTop(qBound(screen.top(), frame.top(), qMax(screen.top(), screen.bottom() - frame.height())));
    move(frame.topLeft());
  }
}

QString ApplicationTitle(const QString& programFilePath) {
  QString name = QFileInfo(programFilePath).fileName();
  const int dot = name.indexOf(QLatin1Char('.'));
  // Cut at the first dot, not the last: "PROJECT.v2.exe" becomes "Project".
  if (dot >= 0) name.truncate(dot);
  if (name.size() <= 1) return name;
  return name.left(1) + name.mid(1).toLower();
}

void ShowErrorBox(QWidget* owner, const std::string& message) {
  BoundedMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                        QString::fromStdString(message), QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void ErrorBox::ShowError(const std::string& text) { ShowErrorBox(owner_, text); }

}  // namespace carrier
