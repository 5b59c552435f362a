#pragma once
// The curves of one run kept in grey on the charts, so that the next Run or Open
// can be compared with them. They are a picture only: copies of the chart points,
// outside the table, the read-out and the files.
#include <vector>

#include <QPointer>
#include <QString>

#include "window/series_chart.h"

class QwtPlotCurve;

namespace carrier {

class ReferenceCurves {
 public:
  static const QString kTitle;  // the curves' title, "比較用"

  explicit ReferenceCurves(const std::vector<SeriesChart*>& charts);
  ~ReferenceCurves();
  ReferenceCurves(const ReferenceCurves&) = delete;
  ReferenceCurves& operator=(const ReferenceCurves&) = delete;

  // Copies what each chart shows now, replacing an earlier reference.
  void Keep();
  void Remove();
  bool Present() const;

 private:
  void Drop(bool replot);

  struct Kept {
    QPointer<SeriesChart> chart;
    QwtPlotCurve* curve = nullptr;  // owned by the chart while attached
  };
  std::vector<Kept> kept_;
};

}  // namespace carrier
