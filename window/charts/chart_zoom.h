#pragma once
// How a chart zooms: a dragged rectangle, kept exact on logarithmic axes.
#include <qwt_plot_zoomer.h>

class QwtPlot;

namespace carrier {

// The zoomer of a chart. Qwt 6.1 turns the dragged rectangle into a QRectF with
// its upper edge as origin and the height as a difference, which on a logarithmic
// axis spanning decades rounds the lower edge to zero; here the lower edge is the
// origin, kept exactly. Qwt's widening of a tiny rectangle to a fraction of the
// whole range is kept on linear axes only, where it means something.
class ChartZoomer : public QwtPlotZoomer {
 public:
  ChartZoomer(QWidget* canvas, bool logarithmicLeftAxis)
      : QwtPlotZoomer(canvas, false), logarithmicLeftAxis_(logarithmicLeftAxis) {}

 protected:
  bool end(bool ok) override;

 private:
  bool logarithmicLeftAxis_;
};

// The same navigation on every chart: a left drag zooms, a right click steps back,
// Ctrl and a right click return to the zoom base, a middle drag pans (and a panned
// view goes on the zoom stack, so that a right click steps back to the view before
// it). The canvas tracks the mouse for a read-out and takes focus by a click only;
// a zoomed chart leaves room for the labels at its axis ends.
ChartZoomer* InstallChartNavigation(QwtPlot& chart, bool logarithmicLeftAxis);

}  // namespace carrier
