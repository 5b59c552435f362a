/*
 * Watches a canvas's mouse events and reports the read-out text under the pointer, or an empty
 * text once it leaves.
 */
#include "window/charts/canvas_read_out.h"

#include <utility>

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace carrier {

CanvasReadOut::CanvasReadOut(QWidget& canvas, ReadOutAt readOutAt, Report report)
    : QObject(&canvas), readOutAt_(std::move(readOutAt)), report_(std::move(report)) {
  canvas.installEventFilter(this);
}

bool CanvasReadOut::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove)
    report_(readOutAt_(static_cast<QMouseEvent*>(event)->pos()));
  else if (event->type() == QEvent::Leave)
    report_(QString());
  // The base class returns false, so the canvas still handles the event itself.
  return QObject::eventFilter(watched, event);
}

}  // namespace carrier
