#pragma once
// Items added to or removed from a chart show at the next pass of the event loop,
// together with the chart's own new points: a command never redraws a chart itself.
#include <qwt_plot.h>
#include <QMetaObject>

namespace carrier {

inline void DeferredReplot(QwtPlot& plot) {
  // Dropped if the plot is gone by then.
  QMetaObject::invokeMethod(
      &plot, [&plot] { plot.replot(); }, Qt::QueuedConnection);
}

}  // namespace carrier
