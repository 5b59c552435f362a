#pragma once
// How a chart zooms: a dragged rectangle, kept exact on logarithmic axes.
#include <qwt_plot_zoomer.h>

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

}  // namespace carrier
