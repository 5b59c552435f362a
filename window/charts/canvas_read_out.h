#pragma once
// The cursor read-out of every chart: as the cursor moves over a chart's canvas
// the chart is asked what it reads there, and an empty text is reported when the
// cursor leaves.
#include <functional>

#include <QObject>
#include <QPoint>
#include <QString>

namespace carrier {

class CanvasReadOut : public QObject {
 public:
  using ReadOutAt = std::function<QString(const QPoint& canvasPosition)>;
  using Report = std::function<void(const QString& text)>;

  // Installs itself on the canvas, which owns it.
  CanvasReadOut(QWidget& canvas, ReadOutAt readOutAt, Report report);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ReadOutAt readOutAt_;
  Report report_;
};

}  // namespace carrier
