// The exports of the main window: the chart in front as a picture, the result
// table as CSV.
#include <string>

#include <qwt_plot.h>
#include <qwt_text.h>
#include <QAction>
#include <QFile>
#include <QTabWidget>

#include "resultfile/atomic_write.h"
#include "resultfile/csv_export.h"
#include "simulation/base/errors.h"
#include "simulation/base/messages.h"
#include "window/charts/chart_export.h"
#include "window/main_window/form1.h"

// Both exports ask ExportChooser() where to write, and a cancelled question returns with nothing
// written. Failures leave as a NoticeError that carries the path and the cause, so the handlers
// show no message themselves. The picture is rendered fully in memory before the file is touched.
void TForm1::SetExportChooser(carrier::ExportFileChooser* chooser) { exportChooser_ = chooser; }

void TForm1::ImageExport1Click() {
  // The chart on the tab in front, as it is shown.
  QWidget* page = PageControl1->currentWidget();
  // Searches the page's whole subtree, so the plot need not be a direct child; null also covers a
  // tab without a plot.
  auto* chart = page != nullptr ? page->findChild<QwtPlot*>() : nullptr;
  if (chart == nullptr) {
    throw carrier::NoticeError(tr("画像で保存するグラフのタブを選んでから、もう一度実行してください。").toStdString(),
                               carrier::messages::Shown(carrier::messages::kCaption));
  }
  std::string path;
  if (!ExportChooser().ChooseImageFile(chart->title().text(), path)) return;
  carrier::ImageFormat format;
  if (!carrier::ImageFormatOfPath(QFile::decodeName(path.c_str()), format)) {
    throw carrier::NoticeError(
        tr("画像の形式はファイル名の拡張子で選びます。\n.png、.svg、.pdf のいずれかを付けてください。").toStdString(),
        carrier::messages::Shown(carrier::messages::kCaption));
  }
  carrier::PrintSize size;
  // Asked after the format is known, because the size question depends on it; the chart's size on
  // screen is passed along.
  if (!ExportChooser().ChooseImageSize(format, carrier::ScreenSizeMm(*chart), size)) return;
  const QByteArray bytes = carrier::RenderChart(*chart, format, size);
  carrier::FileFault fault;
  // Empty bytes mean that rendering failed: the write is then skipped, and fault holds no cause to
  // report.
  if (!bytes.isEmpty() && carrier::WriteFileAtomically(path, bytes.toStdString(), &fault)) return;
  const std::string reason = bytes.isEmpty() ? tr("画像を作れませんでした。").toStdString()
                                             : carrier::CauseOf(fault, carrier::FileAccess::Write);
  throw carrier::NoticeError(tr("グラフを画像で保存できませんでした。").toStdString() + "\n" + path + "\n" + reason,
                             carrier::messages::Shown(carrier::messages::kCaption));
}

void TForm1::CsvExport1Click() {
  std::string path;
  if (!ExportChooser().ChooseCsvFile(path)) return;
  carrier::FileFault fault;
  // Filled by position, and all three are bools, so a changed order would still compile but mix up
  // the columns.
  const carrier::CsvOptions options{CsvWithParameters1->isChecked(), CsvWithDerived1->isChecked(),
                                    CsvWithTransport1->isChecked()};
  if (carrier::WriteResultTableCsv(*state_, path, &fault, options)) return;
  const std::string reason = carrier::CauseOf(fault, carrier::FileAccess::Write);
  throw carrier::NoticeError(tr("CSVファイルを書き出せませんでした。").toStdString() + "\n" + path + "\n" + reason,
                             carrier::messages::Shown(carrier::messages::kCaption));
}
