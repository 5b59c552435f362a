/*
 * Renders a chart to picture bytes in memory and runs the save dialogs that choose where exports
 * go. One table ties each format to its extension and its dialog filter, and both the lookup by
 * path and the picture dialog read it. Nothing here writes the file: the caller gets the bytes and
 * the path separately. The chooser keeps the last accepted names, so a later dialog starts from
 * them.
 */
#include "window/chart_export.h"

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>
#include <qwt_text.h>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace carrier {

namespace {

// The filters appear in the dialog in this order. Each must end in "(*.suffix)", because
// SuffixOfFilter takes the default extension from that text.
const struct {
  ImageFormat format;
  const char* suffix;
  const char* filter;
} kImageFormats[] = {
    {ImageFormat::Png, "png", "PNG 画像 (*.png)"},
    {ImageFormat::Svg, "svg", "SVG 画像 (*.svg)"},
    {ImageFormat::Pdf, "pdf", "PDF 文書 (*.pdf)"},
};

// The screen's 96 dpi: the chart's fonts are sized in pixels.
constexpr int kDotsPerInch = 96;

bool Paint(QPaintDevice& device, QwtPlot& chart, const QRectF& area) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  QwtPlotRenderer().render(&chart, &painter, area);
  // end() is called here rather than left to the destructor so that its result counts towards
  // success.
  return painter.end();
}

// The extension that the name filter "PNG 画像 (*.png)" stands for.
QString SuffixOfFilter(const QString& filter) {
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)\\)")).match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

bool ExecSaveDialog(QFileDialog& dialog, QString& chosen, std::string& path) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(SuffixOfFilter(dialog.selectedNameFilter()));
  // Switching the filter while the dialog is open must change the default extension as well, or a
  // name typed without one would get the earlier format's.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOfFilter(filter)); });
  // On cancel neither output is touched, so the caller's remembered file survives.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = dialog.selectedFiles().first();
  path = QFile::encodeName(chosen).toStdString();
  return true;
}

}  // namespace

bool ImageFormatOfPath(const QString& path, ImageFormat& format) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const auto& f : kImageFormats) {
    if (suffix == QLatin1String(f.suffix)) {
      format = f.format;
      return true;
    }
  }
  return false;
}

QByteArray RenderChart(QwtPlot& chart, ImageFormat format) {
  const QSize size = chart.size();
  const QRectF area(QPointF(0, 0), QSizeF(size));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (size.isEmpty() || !buffer.open(QIODevice::WriteOnly)) return QByteArray();
  bool done = false;
  switch (format) {
    case ImageFormat::Png: {
      QImage image(size, QImage::Format_ARGB32);
      // A new QImage holds uninitialised pixels, and the chart need not paint every one.
      image.fill(Qt::white);
      done = Paint(image, chart, area) && image.save(&buffer, "PNG");
      break;
    }
    case ImageFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setViewBox(area);
      svg.setResolution(kDotsPerInch);
      svg.setTitle(chart.title().text());
      done = Paint(svg, chart, area);
      break;
    }
    case ImageFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setResolution(kDotsPerInch);
      // Pixels at 96 to the inch become points at 72: a chart 960 pixels wide gives a page 720
      // points wide.
      pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / kDotsPerInch, QPageSize::Point));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(chart.title().text());
      done = Paint(pdf, chart, QRectF(0, 0, pdf.width(), pdf.height()));
      break;
    }
  }
  buffer.close();
  // A failed paint may leave partial output in the buffer, which is dropped here.
  return done ? bytes : QByteArray();
}

bool DialogExportChooser::ChooseImageFile(const QString& suggestedName, std::string& path) {
  QFileDialog dialog(owner_, QStringLiteral("グラフを画像で保存"));
  QStringList filters;
  for (const auto& f : kImageFormats) filters << QString::fromUtf8(f.filter);
  dialog.setNameFilters(filters);
  if (!lastImageFilter_.isEmpty()) dialog.selectNameFilter(lastImageFilter_);
  if (lastImage_.isEmpty()) {
    dialog.selectFile(suggestedName + QLatin1Char('.') + SuffixOfFilter(dialog.selectedNameFilter()));
  } else {
    // The folder of the last picture, the name of this chart.
    dialog.setDirectory(QFileInfo(lastImage_).absolutePath());
    // With the earlier picture saved as PDF, a chart suggested as EF-T is offered as EF-T.pdf.
    dialog.selectFile(suggestedName + QLatin1Char('.') + QFileInfo(lastImage_).suffix());
  }
  if (!ExecSaveDialog(dialog, lastImage_, path)) return false;
  lastImageFilter_ = dialog.selectedNameFilter();
  return true;
}

bool DialogExportChooser::ChooseCsvFile(std::string& path) {
  QFileDialog dialog(owner_, QStringLiteral("CSVで書き出し"));
  dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
  dialog.selectFile(lastCsv_.isEmpty() ? QStringLiteral("kekka01.csv") : lastCsv_);
  return ExecSaveDialog(dialog, lastCsv_, path);
}

}  // namespace carrier
