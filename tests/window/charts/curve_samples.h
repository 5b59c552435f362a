/*
 * Header-only helpers that copy a curve's points into plain values, compare two such copies
 * exactly, and look up a plot's curves by title.
 */
#pragma once
// What the chart tests read back from Qwt curves.
#include <cstddef>
#include <vector>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <QString>

#include "simulation/base/series_points.h"

namespace carrier::testing {

inline std::vector<ChartPoint> Samples(const QwtPlotCurve& curve) {
  std::vector<ChartPoint> points;
  for (std::size_t i = 0; i < curve.dataSize(); ++i) {
    const QPointF p = curve.sample(static_cast<int>(i));
    points.push_back({p.x(), p.y()});
  }
  return points;
}

inline bool SamePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
  // Equal sizes keep b[i] in range below; the comparison has no tolerance, so a NaN coordinate
  // makes a list differ even from itself.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

// The pointers are borrowed from the plot's items and dangle once those are deleted; curves
// sharing a title all come back.
inline std::vector<const QwtPlotCurve*> CurvesTitled(const QwtPlot& plot, const QString& title) {
  std::vector<const QwtPlotCurve*> found;
  // Filtering by Rtti_PlotCurve is what makes the static_cast below valid.
  for (const QwtPlotItem* item : plot.itemList(QwtPlotItem::Rtti_PlotCurve))
    if (item->title().text() == title) found.push_back(static_cast<const QwtPlotCurve*>(item));
  return found;
}

}  // namespace carrier::testing
