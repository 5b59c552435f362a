#pragma once
// A chart as a picture file: PNG, SVG or PDF, drawn by Qwt's renderer at the
// chart's size on screen and in its current zoom. And the file dialogs of the two
// export commands (the picture and the CSV table).
#include <string>

#include <QByteArray>
#include <QString>

class QWidget;
class QwtPlot;

namespace carrier {

enum class ImageFormat { Png, Svg, Pdf };

// By the file name's extension (".png", ".svg", ".pdf", in any case); false for
// any other name.
bool ImageFormatOfPath(const QString& path, ImageFormat& format);

// The bytes of the picture file; empty when it could not be made.
QByteArray RenderChart(QwtPlot& chart, ImageFormat format);

// Tests answer these instead of the dialogs. Each returns false when the user
// cancels; the path is in the file system's encoding.
class ExportFileChooser {
 public:
  virtual ~ExportFileChooser() = default;
  // suggestedName: what the dialog proposes before a file has been chosen ("EF-T").
  virtual bool ChooseImageFile(const QString& suggestedName, std::string& path) = 0;
  virtual bool ChooseCsvFile(std::string& path) = 0;
};

// The save dialogs: each offers its formats, adds the extension of the chosen
// format to a name typed without one, asks before replacing a file, and reopens
// where the last file was saved.
class DialogExportChooser : public ExportFileChooser {
 public:
  explicit DialogExportChooser(QWidget* owner) : owner_(owner) {}
  bool ChooseImageFile(const QString& suggestedName, std::string& path) override;
  bool ChooseCsvFile(std::string& path) override;

 private:
  QWidget* owner_;
  QString lastImage_;
  QString lastImageFilter_;
  QString lastCsv_;
};

}  // namespace carrier
