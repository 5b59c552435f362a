/*
 * Draws a chart into the bytes of a picture in memory and asks in dialogs for its path and size;
 * no file is written here. The formats share one layout in logical pixels at 96 dpi, and only PNG
 * enlarges it, through the painter's scale. While it is drawn, the chart's notes move into its
 * footer, so the chart is changed and then put back. The dialogs remember an answer only when
 * accepted, so a cancelled one leaves the next proposal as it was.
 */
#include "window/charts/chart_export.h"

#include <vector>

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>
#include <qwt_plot_textlabel.h>
#include <qwt_text.h>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFormLayout>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include "window/app/program_settings.h"

namespace carrier {

namespace {

// Both the dialog's filters and the recognition of a path's extension come from this table. A
// translated filter must keep its "(*.png)" part, because SuffixOfFilter reads the extension out
// of the translated text.
const struct {
  ImageFormat format;
  const char* suffix;
  const char* filter;
} kImageFormats[] = {
    {ImageFormat::Png, "png", QT_TRANSLATE_NOOP("carrier::DialogExportChooser", "PNG 画像 (*.png)")},
    {ImageFormat::Svg, "svg", QT_TRANSLATE_NOOP("carrier::DialogExportChooser", "SVG 画像 (*.svg)")},
    {ImageFormat::Pdf, "pdf", QT_TRANSLATE_NOOP("carrier::DialogExportChooser", "PDF 文書 (*.pdf)")},
};

// The screen's 96 dpi: the chart's fonts are sized in pixels.
constexpr int kDotsPerInch = 96;

// On screen a chart's notes (the Arrhenius reading, the validity zones') sit on
// the canvas, where the user can move the view from under them. A picture is
// fixed: there they go below the chart, as its footer, and cover nothing.
class NotesBelowChart {
 public:
  explicit NotesBelowChart(QwtPlot& chart) : chart_(chart), footer_(chart.footer()) {
    QStringList notes;
    QFont font;
    for (QwtPlotItem* item : chart.itemList(QwtPlotItem::Rtti_PlotTextLabel)) {
      auto* label = static_cast<QwtPlotTextLabel*>(item);
      if (!label->isVisible() || label->text().isEmpty()) continue;
      notes << label->text().text();
      // The footer has a single font, so the last visible note decides it for all of them.
      font = label->text().font();
      label->setVisible(false);
      // Lists only labels that were visible, so that the destructor does not bring up one that was
      // hidden before.
      hidden_.push_back(label);
    }
    if (notes.isEmpty()) return;
    QwtText footer(notes.join(QLatin1Char('\n')));
    footer.setFont(font);
    footer.setRenderFlags(Qt::AlignLeft | Qt::AlignTop);
    chart.setFooter(footer);
  }
  // With no note found the footer was not replaced, and there is nothing to restore. Otherwise the
  // chart must still exist here, as it is held by reference.
  ~NotesBelowChart() {
    if (hidden_.empty()) return;
    for (QwtPlotTextLabel* label : hidden_) label->setVisible(true);
    chart_.setFooter(footer_);
  }
  NotesBelowChart(const NotesBelowChart&) = delete;
  NotesBelowChart& operator=(const NotesBelowChart&) = delete;

 private:
  QwtPlot& chart_;
  QwtText footer_;
  std::vector<QwtPlotTextLabel*> hidden_;
};

// Lays the chart out in `area` (logical pixels at 96 dpi) and draws it scaled by `scale`.
bool Paint(QPaintDevice& device, QwtPlot& chart, const QRectF& area, double scale = 1) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.scale(scale, scale);
  {
    const NotesBelowChart notes(chart);
    QwtPlotRenderer().render(&chart, &painter, area);
  }
  return painter.end();
}

constexpr double kMmPerInch = 25.4;

// font-family="ＭＳ Ｐゴシック" names a font this machine does not have; a viewer
// then picks one of its own with other widths, and the texts overlap. Name the
// family Qt drew with instead.
QByteArray WithInstalledFontNames(const QByteArray& svg) {
  QString text = QString::fromUtf8(svg);
  const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
  QString out;
  int last = 0;
  for (auto it = family.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // What lies outside the font names is copied unchanged. `last` marks where the previous name
    // ended, so its closing quote goes out with the next piece.
    out += text.mid(last, m.capturedStart(1) - last);
    // Escaped because the name goes into an XML attribute, where a quote or an ampersand would
    // break the file.
    out += QFontInfo(QFont(m.captured(1))).family().toHtmlEscaped();
    last = m.capturedEnd(1);
  }
  out += text.mid(last);
  return out.toUtf8();
}

// The extension that the name filter "PNG 画像 (*.png)" stands for.
QString SuffixOfFilter(const QString& filter) {
  // The closing bracket must follow the extension directly, so a filter with several patterns
  // would give its last one. Without a match the result is empty, and a typed name gets no
  // extension.
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)\\)")).match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

// The caller selects the name filter first, since the initial default extension is taken from it.
// `chosen` and `path` are written only on acceptance: callers pass their remembered file as
// `chosen`, and it survives a cancel.
bool ExecSaveDialog(QFileDialog& dialog, QString& chosen, std::string& path) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(SuffixOfFilter(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOfFilter(filter)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = dialog.selectedFiles().first();
  path = QFile::encodeName(chosen).toStdString();
  return true;
}

}  // namespace

// Only the part after the last dot counts: "a.svg.PNG" is a PNG. When the result is false,
// `format` keeps its value.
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

QSizeF ScreenSizeMm(const QwtPlot& chart) { return QSizeF(chart.size()) * kMmPerInch / kDotsPerInch; }

QByteArray RenderChart(QwtPlot& chart, ImageFormat format, const PrintSize& print) {
  // The layout in logical pixels at 96 dpi; PNG pixels at the chosen resolution.
  const QSize size =
      print.AsOnScreen() ? chart.size() : (QSizeF(print.widthMm, print.heightMm) * kDotsPerInch / kMmPerInch).toSize();
  // For 254 x 127 mm at 300 dpi the layout is 960 x 480, the scale 3.125 and the PNG 3000 x 1500
  // pixels. The SVG and PDF branches do not use the scale, so the resolution does not matter to
  // them.
  const double scale = print.AsOnScreen() || print.dotsPerInch <= 0 ? 1.0 : double(print.dotsPerInch) / kDotsPerInch;
  const QRectF area(QPointF(0, 0), QSizeF(size));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (size.isEmpty() || !buffer.open(QIODevice::WriteOnly)) return QByteArray();
  bool done = false;
  switch (format) {
    case ImageFormat::Png: {
      const QSize pixels = print.AsOnScreen()
                               ? size
                               : (QSizeF(print.widthMm, print.heightMm) * (print.dotsPerInch / kMmPerInch)).toSize();
      // Limits the memory a picture can ask for: 1000 mm at 2400 dpi would be 94488 pixels. A size
      // in mm with a resolution of 0 ends here too, as it leaves no pixels.
      if (pixels.isEmpty() || pixels.width() > 30000 || pixels.height() > 30000) return QByteArray();
      QImage image(pixels, QImage::Format_ARGB32);
      image.fill(Qt::white);
      done = Paint(image, chart, area, scale);
      if (!print.AsOnScreen()) {
        // Marked only now: the renderer would scale the fonts by a resolution it
        // sees, on top of the painter's scale. A viewer or a word processor places
        // the picture at the size asked for.
        const int perMetre = qRound(print.dotsPerInch / kMmPerInch * 1000);
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
      }
      done = done && image.save(&buffer, "PNG");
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
      // The page is measured in points, 72 to the inch: 960 pixels become 720 points, which is 254
      // mm.
      pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / kDotsPerInch, QPageSize::Point));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(chart.title().text());
      done = Paint(pdf, chart, QRectF(0, 0, pdf.width(), pdf.height()));
      break;
    }
  }
  buffer.close();
  // A failed drawing or encoding may have left some bytes behind; they are dropped, so that an
  // empty result means failure.
  if (!done) return QByteArray();
  return format == ImageFormat::Svg ? WithInstalledFontNames(bytes) : bytes;
}

bool DialogExportChooser::ChooseImageFile(const QString& suggestedName, std::string& path) {
  QFileDialog dialog(owner_, tr("グラフを画像で保存"));
  QStringList filters;
  for (const auto& f : kImageFormats) filters << tr(f.filter);
  dialog.setNameFilters(filters);
  if (!lastImageFilter_.isEmpty()) dialog.selectNameFilter(lastImageFilter_);
  if (lastImage_.isEmpty()) {
    OpenInRememberedFolder(dialog, settings_, QStringLiteral("image"));
    dialog.selectFile(suggestedName + QLatin1Char('.') + SuffixOfFilter(dialog.selectedNameFilter()));
  } else {
    // The folder of the last picture, the name of this chart.
    dialog.setDirectory(QFileInfo(lastImage_).absolutePath());
    // The extension comes from the last file and not from the filter, so a name typed as .svg
    // under another filter leads to .svg again.
    dialog.selectFile(suggestedName + QLatin1Char('.') + QFileInfo(lastImage_).suffix());
  }
  if (!ExecSaveDialog(dialog, lastImage_, path)) return false;
  lastImageFilter_ = dialog.selectedNameFilter();
  RememberFolder(settings_, QStringLiteral("image"), lastImage_);
  return true;
}

bool DialogExportChooser::ChooseImageSize(ImageFormat format, const QSizeF& screenMm, PrintSize& size) {
  QDialog dialog(owner_);
  dialog.setWindowTitle(tr("画像の大きさ"));
  auto* form = new QFormLayout(&dialog);
  auto* asShown = new QCheckBox(tr("画面のとおり"));
  auto makeBox = [](double value, double low, double high, int decimals, const QString& suffix) {
    auto* box = new QDoubleSpinBox();
    // Range and decimals come before the value: a new spin box ends at 99.99 and would cut 300 dpi
    // down to that.
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setValue(value);
    return box;
  };
  const PrintSize last = lastSize_.AsOnScreen() ? PrintSize{screenMm.width(), screenMm.height(), 300} : lastSize_;
  QDoubleSpinBox* width = makeBox(last.widthMm, 10, 1000, 1, QStringLiteral(" mm"));
  QDoubleSpinBox* height = makeBox(last.heightMm, 10, 1000, 1, QStringLiteral(" mm"));
  QDoubleSpinBox* dpi = makeBox(last.dotsPerInch, 50, 2400, 0, QStringLiteral(" dpi"));
  asShown->setChecked(lastSize_.AsOnScreen());
  form->addRow(asShown);
  form->addRow(tr("幅"), width);
  form->addRow(tr("高さ"), height);
  form->addRow(tr("解像度 (PNG)"), dpi);
  dpi->setEnabled(format == ImageFormat::Png);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto follow = [=] {
    for (QWidget* w : {static_cast<QWidget*>(width), static_cast<QWidget*>(height)})
      w->setEnabled(!asShown->isChecked());
    dpi->setEnabled(!asShown->isChecked() && format == ImageFormat::Png);
  };
  QObject::connect(asShown, &QCheckBox::toggled, &dialog, follow);
  // The check box was set before the connection was made, so its first state has to be applied by
  // a direct call.
  follow();
  if (dialog.exec() != QDialog::Accepted) return false;
  // A default PrintSize stands for the size on screen. It is remembered as such, so the next
  // dialog opens with the box checked.
  size = asShown->isChecked() ? PrintSize() : PrintSize{width->value(), height->value(), int(dpi->value())};
  lastSize_ = size;
  return true;
}

bool DialogExportChooser::ChooseCsvFile(std::string& path) {
  QFileDialog dialog(owner_, tr("CSVで書き出し"));
  dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
  if (lastCsv_.isEmpty()) OpenInRememberedFolder(dialog, settings_, QStringLiteral("csv"));
  // The remembered name is a full path, so it brings back the folder as well.
  dialog.selectFile(lastCsv_.isEmpty() ? QStringLiteral("kekka01.csv") : lastCsv_);
  if (!ExecSaveDialog(dialog, lastCsv_, path)) return false;
  RememberFolder(settings_, QStringLiteral("csv"), lastCsv_);
  return true;
}

}  // namespace carrier
