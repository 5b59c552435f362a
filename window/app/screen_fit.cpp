/*
 * Shrinks a window only if its frame exceeds the screen's available area, then clamps the frame's
 * position into it.
 */
#include "window/app/screen_fit.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

namespace carrier {

void FitIntoAvailableArea(QWidget& window) {
  const QScreen* shown = window.screen();
  if (shown == nullptr) return;
  const QRect available = shown->availableGeometry();
  QRect frame = window.frameGeometry();
  if (available.contains(frame)) return;
  const QSize decoration = frame.size() - window.size();
  if (frame.width() > available.width() || frame.height() > available.height()) {
    window.resize(std::min(window.width(), available.width() - decoration.width()),
                  std::min(window.height(), available.height() - decoration.height()));
    // Read again, since a minimum size can stop the window from shrinking as far as asked.
    frame = window.frameGeometry();
  }
  // A frame larger than the area (a least size beyond it) starts at its top left.
  const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
  // QRect's bottom() is top + height - 1, hence the 1: with bottom 1039, a 700 high frame starts
  // at 340 at most.
  const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
  window.move(x, y);
}

}  // namespace carrier
