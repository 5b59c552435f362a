#pragma once
// A chart as a picture file: PNG, SVG or PDF, drawn by Qwt's renderer at the
// chart's size on screen and in its current zoom. And the file dialogs of the two
// export commands (the picture and the CSV table).
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QSizeF>
#include <QString>

class QWidget;
class QwtPlot;

namespace carrier {

enum class ImageFormat { Png, Svg, Pdf };

// By the file name's extension (".png", ".svg", ".pdf", in any case); false for
// any other name.
bool ImageFormatOfPath(const QString& path, ImageFormat& format);

// The picture's size for print: width and height in mm and, for PNG, the
// resolution. The default (all 0) is the chart as on screen, at 96 dpi.
struct PrintSize {
  double widthMm = 0, heightMm = 0;
  int dotsPerInch = 0;
  bool AsOnScreen() const { return !(widthMm > 0 && heightMm > 0); }
};

// The chart's size on screen in mm, at 96 dpi.
QSizeF ScreenSizeMm(const QwtPlot& chart);

// The bytes of the picture file; empty when it could not be made. At another
// size the chart is laid out as on a screen of that size in mm and scaled to
// the resolution, so that its text keeps its size relative to the picture. An
// SVG names the fonts that were drawn with (the installed ones Qt chose), never
// the window's font names that no machine here has.
QByteArray RenderChart(QwtPlot& chart, ImageFormat format, const PrintSize& print = PrintSize());

// Tests answer these instead of the dialogs. Each returns false when the user
// cancels; the path is in the file system's encoding.
class ProgramSettings;

class ExportFileChooser {
 public:
  virtual ~ExportFileChooser() = default;
  // suggestedName: what the dialog proposes before a file has been chosen ("EF-T").
  virtual bool ChooseImageFile(const QString& suggestedName, std::string& path) = 0;
  virtual bool ChooseCsvFile(std::string& path) = 0;
  // Size and resolution for the picture; screenMm is the chart's size as shown.
  // As on screen unless a chooser asks.
  virtual bool ChooseImageSize(ImageFormat, const QSizeF& screenMm, PrintSize& size) {
    (void)screenMm;
    size = PrintSize();
    return true;
  }
};

// The save dialogs: each offers its formats, adds the extension of the chosen
// format to a name typed without one, asks before replacing a file, and reopens
// where the last file was saved.
class DialogExportChooser : public ExportFileChooser {
  Q_DECLARE_TR_FUNCTIONS(carrier::DialogExportChooser)

 public:
  explicit DialogExportChooser(QWidget* owner) : owner_(owner) {}
  bool ChooseImageFile(const QString& suggestedName, std::string& path) override;
  bool ChooseCsvFile(std::string& path) override;
  // A small dialog: width and height in mm, and dpi for PNG; the last answer is proposed again.
  bool ChooseImageSize(ImageFormat format, const QSizeF& screenMm, PrintSize& size) override;
  // Where the dialogs first open, and what they remember; null remembers nothing.
  void SetSettings(ProgramSettings* settings) { settings_ = settings; }

 private:
  ProgramSettings* settings_ = nullptr;
  PrintSize lastSize_;
  QWidget* owner_;
  QString lastImage_;
  QString lastImageFilter_;
  QString lastCsv_;
};

}  // namespace carrier
