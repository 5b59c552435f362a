// The results leaving and entering the real window, offscreen: pictures and CSV
// of the results, and a dropped result file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include "resultfile/csv_export.h"
#include "simulation/base/text_formats.h"
#include "simulation/views/chart_readout.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "tests/window/window_fakes.h"
#include "window/charts/chart_export.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/form1.h"
#include "window/views/arrhenius_view.h"
#include "window/views/result_views.h"

using carrier::ChartPoint;
using carrier::testing::BoxAnswerer;
using carrier::testing::Drag;
using carrier::testing::ReadAll;
using carrier::testing::SameRecords;
using carrier::testing::ScriptedExport;
using carrier::testing::ScriptedPrompt;

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

class ChartFilesTest : public QObject, carrier::testing::ChartWindow {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void exportedPictures_data();
  void exportedPictures();
  void pictureErrors();
  void picturesForPapers();
  void picturesPutTheNotesBelowTheChart();
  void csvOfPresetOneRun();
  void droppedFileOpensAsOpen();
  void onlyOneDatFileIsTaken();
};

void ChartFilesTest::init() {
  ShowNewWindow();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void ChartFilesTest::cleanup() { form_.reset(); }

// On screen the Arrhenius note sits on the canvas, top right; in a picture it goes
// below the chart, and the canvas there shows the data alone.
void ChartFilesTest::picturesPutTheNotesBelowTheChart() {
  Run(*form_, 1);
  form_->PageControl1->setCurrentIndex(1);
  form_->Views().ArrheniusNt->setChecked(true);
  form_->Views().NtArrhenius->FitRange(30, 70);
  QTest::qWait(50);
  carrier::SeriesChart& chart = *form_->Chart2;
  // Dark pixels (text) in the canvas's top right, where the note is drawn on screen.
  auto textInTopRight = [&](const QImage& image) {
    const QRect canvas = chart.canvas()->geometry();
    const QRect corner(canvas.left() + canvas.width() * 2 / 5, canvas.top() + 4, canvas.width() * 3 / 5 - 8,
                       canvas.height() / 6);
    int dark = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
      for (int x = corner.left(); x <= corner.right(); ++x) dark += image.pixelColor(x, y).lightness() < 110;
    return dark;
  };
  QVERIFY(textInTopRight(chart.grab().toImage()) > 100);
  const QImage picture = QImage::fromData(carrier::RenderChart(chart, carrier::ImageFormat::Png), "PNG");
  QCOMPARE(picture.size(), chart.size());
  QCOMPARE(textInTopRight(picture), 0);
  // Moved, not dropped: the picture holds about as much text as the screen.
  auto dark = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).lightness() < 110;
    return count;
  };
  const int onScreen = dark(chart.grab().toImage());
  QVERIFY2(dark(picture) > onScreen * 8 / 10, qPrintable(QStringLiteral("%1 %2").arg(dark(picture)).arg(onScreen)));
  // The chart on screen is as it was.
  QVERIFY(chart.footer().isEmpty());
  QVERIFY(textInTopRight(chart.grab().toImage()) > 100);
}

void ChartFilesTest::exportedPictures_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("PNG") << "chart.png";
  QTest::newRow("SVG") << "chart.svg";
  QTest::newRow("PDF") << "chart.PDF";
}

void ChartFilesTest::exportedPictures() {
  QFETCH(QString, name);
  Run(*form_, 1);
  form_->PageControl1->setCurrentIndex(1);
  const QString path = dir_.filePath(name);
  export_.path = path.toStdString();
  form_->ImageExport1->trigger();
  QCOMPARE(export_.suggested, QStringList{QStringLiteral("nT-T")});
  QVERIFY(prompt_.events.size() == 2);  // Run's two messages, no error
  const QByteArray bytes = ReadAll(path);
  QVERIFY(!bytes.isEmpty());

  if (name.endsWith(QStringLiteral(".png"))) {
    const QImage image = QImage::fromData(bytes, "PNG");
    QCOMPARE(image.size(), form_->Chart2->size());
    int red = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        dark += c.lightness() < 60;
      }
    }
    QVERIFY2(red > 200, "the red curve");
    QVERIFY2(dark > 200, "axes, labels and titles");
  } else if (name.endsWith(QStringLiteral(".svg"))) {
    QXmlStreamReader xml(bytes);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
    int paths = 0;
    bool title = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == QLatin1String("path")) ++paths;
      if (xml.isCharacters() && xml.text().contains(QLatin1String("nT[cm^-3]"))) title = true;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(paths > 0);
    QVERIFY(title);
  } else {
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
  }
  // What is exported is the view: a zoomed chart gives another picture.
  Drag(form_->Chart2->canvas(), QPoint(30, 30), QPoint(120, 120), Qt::LeftButton);
  form_->ImageExport1->trigger();
  // A PDF carries the time it was made, so it differs anyway.
  if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) QVERIFY(ReadAll(path) != bytes);

  // Any chart tab in front is taken: the ionisation chart too.
  QFile::remove(path);
  form_->PageControl1->setCurrentWidget(form_->Views().IonisationSheet);
  form_->ImageExport1->trigger();
  QCOMPARE(export_.suggested.last(), QStringLiteral("電離率-T"));
  QVERIFY(ReadAll(path).size() > 1000);
  QCOMPARE(prompt_.events.size(), std::size_t{2});
}

void ChartFilesTest::pictureErrors() {
  Run(*form_, 1);
  prompt_.events.clear();
  const struct {
    int page;
    QString path;
    std::string message;
  } cases[] = {
      {3, dir_.filePath("a.png"), "画像で保存するグラフのタブを選んでから、もう一度実行してください。"},
      {0, dir_.filePath("a.jpg"),
       "画像の形式はファイル名の拡張子で選びます。\n.png、.svg、.pdf のいずれかを付けてください。"},
      {0, dir_.filePath("missing/a.svg"),
       "グラフを画像で保存できませんでした。\n" + dir_.filePath("missing/a.svg").toStdString() +
           "\n保存先のフォルダがありません。"},
  };
  for (const auto& c : cases) {
    form_->PageControl1->setCurrentIndex(c.page);
    export_.path = c.path.toStdString();
    prompt_.events.clear();
    form_->ImageExport1->trigger();
    QCOMPARE(prompt_.events.size(), std::size_t{1});
    QCOMPARE(Q(prompt_.events[0].text), Q(c.message));
    QCOMPARE(Q(prompt_.events[0].caption), QStringLiteral("メッセージ"));
    QVERIFY(!QFile::exists(c.path));
  }
  QCOMPARE(export_.suggested.size(), 2);  // the option tab asks for no file

  // Cancel in the dialog: nothing at all.
  export_.path.reset();
  prompt_.events.clear();
  form_->ImageExport1->trigger();
  form_->CsvExport1->trigger();
  QVERIFY(prompt_.events.empty());
}

void ChartFilesTest::picturesForPapers() {
  // Heavy doping: EF stays within 3 kT of Ec up to 700 K, shaded to the end.
  form_->N2->trigger();
  form_->Edit5->setText(QStringLiteral("1E19"));
  form_->Button1->click();
  QCoreApplication::processEvents();
  form_->PageControl1->setCurrentIndex(0);
  carrier::SeriesChart& chart = *form_->Chart1;
  chart.replot();

  // PNG at 300 dpi, 80 x 60 mm: 945 x 709 pixels, marked 300 dpi.
  export_.size = carrier::PrintSize{80, 60, 300};
  export_.path = dir_.filePath(QStringLiteral("ef.png")).toStdString();
  form_->ImageExport1->trigger();
  QCOMPARE(export_.shownMm, carrier::ScreenSizeMm(chart));
  const QImage png = QImage::fromData(ReadAll(dir_.filePath(QStringLiteral("ef.png"))), "PNG");
  QCOMPARE(png.size(), QSize(945, 709));
  QCOMPARE(png.dotsPerMeterX(), 11811);
  int red = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const QColor c = png.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  QVERIFY2(red > 600, "the red curve, drawn at the scale of the picture");

  // SVG: well formed, naming only installed fonts, shaded to 700 K.
  export_.size = carrier::PrintSize();
  const QString svgPath = dir_.filePath(QStringLiteral("ef.svg"));
  export_.path = svgPath.toStdString();
  form_->ImageExport1->trigger();
  const QByteArray svg = ReadAll(svgPath);
  QXmlStreamReader xml(svg);
  const QStringList installed = QFontDatabase().families();
  QStringList named;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.attributes().hasAttribute(QStringLiteral("font-family")))
      named << xml.attributes().value(QStringLiteral("font-family")).toString();
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(!named.isEmpty());
  for (const QString& family : named) QVERIFY2(installed.contains(family, Qt::CaseInsensitive), qPrintable(family));
  QSvgRenderer drawn(svg);
  QImage picture(chart.size(), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  drawn.render(&painter, QRectF(QPointF(0, 0), QSizeF(chart.size())));
  painter.end();
  const QwtScaleMap x = chart.canvasMap(QwtPlot::xBottom);
  const QPoint canvasAt = chart.canvas()->mapTo(&chart, QPoint(qRound(x.transform(699)), chart.canvas()->height() / 2));
  const QColor shade = picture.pixelColor(canvasAt);
  QVERIFY2(shade.blue() > shade.red() + 20, qPrintable(shade.name()));
}

void ChartFilesTest::csvOfPresetOneRun() {
  Run(*form_, 1);
  const QString path = dir_.filePath(QStringLiteral("kekka01.csv"));
  export_.path = path.toStdString();
  form_->CsvExport1->trigger();
  QCOMPARE(export_.csvCalls, 1);
  QCOMPARE(prompt_.events.size(), std::size_t{2});

  const QList<QByteArray> lines = ReadAll(path).split('\n');
  QCOMPARE(lines.size(), 6902 + 1);  // the last line ends with a line feed too
  QVERIFY(lines.last().isEmpty());
  QCOMPARE(lines[0], QByteArray("T[K],EF[eV],nT[cm^-3],pT[cm^-3]"));
  const carrier::SimulationState& s = form_->State();
  QCOMPARE(s.recordCount, 6901);
  for (int i = 0; i < s.recordCount; ++i) {
    const carrier::ResultRecord& r = s.resultTable[i];
    const std::string row = carrier::FormatGeneral(r.T) + "," + carrier::FormatGeneral(r.EF) + "," +
                            carrier::FormatGeneral(r.nT) + "," + carrier::FormatGeneral(r.pT);
    QCOMPARE(lines[i + 1].toStdString(), row);
  }
  QCOMPARE(lines[1], QByteArray("10,1.14889826731842,4376198.38023726,0"));

  // A folder that does not exist: the file is not written and the user is told why.
  export_.path = dir_.filePath(QStringLiteral("missing/kekka01.csv")).toStdString();
  form_->CsvExport1->trigger();
  QCOMPARE(prompt_.events.size(), std::size_t{3});
  QCOMPARE(Q(prompt_.events[2].text),
           "CSVファイルを書き出せませんでした。\n" + Q(*export_.path) + "\n保存先のフォルダがありません。");

  // The options of the menu: off by default, and when checked the export is the
  // one the batch program writes with --with-parameters --with-derived.
  QVERIFY(!form_->CsvWithParameters1->isChecked() && !form_->CsvWithDerived1->isChecked());
  form_->CsvWithParameters1->trigger();
  form_->CsvWithDerived1->trigger();
  export_.path = path.toStdString();
  form_->CsvExport1->trigger();
  QCOMPARE(ReadAll(path).toStdString(), carrier::ResultTableCsv(s, carrier::CsvOptions{true, true}));
  QVERIFY(ReadAll(path).startsWith("# carrier statistics against temperature\n"));

  // With a mobility model the third option adds the transport columns, as --with-transport does.
  QVERIFY(!form_->CsvWithTransport1->isChecked());
  form_->CsvWithTransport1->trigger();
  form_->ModelOptions->MobilityBox->setCurrentIndex(1);
  prompt_.answers = {carrier::kAnswerYes};
  Run(*form_, 1);
  form_->CsvExport1->trigger();
  QCOMPARE(ReadAll(path).toStdString(), carrier::ResultTableCsv(form_->State(), carrier::CsvOptions{true, true, true}));
  QVERIFY(ReadAll(path).contains(",mu_n[cm^2/Vs],mu_p[cm^2/Vs],rho[Ohm cm],RH[cm^3/C],muH[cm^2/Vs]\n"));
}

// Drags `file` onto the window and drops it there.
void DropFile(TForm1& form, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent dropped(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &dropped);
  QVERIFY(dropped.isAccepted());
  QCoreApplication::processEvents();  // Open starts once the drag is over
}

// The state, fields and charts of `form` are those of `opened`.
void VerifySameAsOpened(const TForm1& form, const TForm1* opened) {
  QVERIFY(SameRecords(form.State(), opened->State()));
  const carrier::EnteredParameters& e = form.State().entered;
  const carrier::EnteredParameters& o = opened->State().entered;
  const double mine[] = {e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2};
  const double theirs[] = {o.Ed1, o.Ed2, o.Ea1, o.Ea2, o.Nd1, o.Nd2, o.Na1, o.Na2};
  for (int k = 0; k < 8; ++k) QCOMPARE(mine[k], theirs[k]);
  const QList<QLineEdit*> a = {form.Edit1, form.Edit2, form.Edit3, form.Edit4,
                               form.Edit5, form.Edit6, form.Edit7, form.Edit8};
  const QList<QLineEdit*> b = {opened->Edit1, opened->Edit2, opened->Edit3, opened->Edit4,
                               opened->Edit5, opened->Edit6, opened->Edit7, opened->Edit8};
  for (int k = 0; k < 8; ++k) QCOMPARE(a[k]->text(), b[k]->text());
  const carrier::SeriesChart* charts[][2] = {
      {form.Chart1, opened->Chart1}, {form.Chart2, opened->Chart2}, {form.Chart3, opened->Chart3}};
  for (const auto& pair : charts) {
    const auto& p = pair[0]->Points().points();
    const auto& q = pair[1]->Points().points();
    QCOMPARE(p.size(), q.size());
    QVERIFY(std::equal(p.begin(), p.end(), q.begin(),
                       [](const ChartPoint& u, const ChartPoint& v) { return u.x == v.x && u.y == v.y; }));
  }
}

void ChartFilesTest::droppedFileOpensAsOpen() {
  // A result file of preset 4, as Save writes it.
  const QString path = dir_.filePath(QStringLiteral("preset4.dat"));
  carrier::testing::ScriptedChooser chooser(path.toStdString());
  {
    ScriptedPrompt prompt;
    auto writer = NewForm(prompt);
    writer->SetFileChooser(&chooser);
    Run(*writer, 4);
    writer->Save1->trigger();
  }

  ScriptedPrompt openPrompt;
  auto opened = NewForm(openPrompt);
  opened->SetFileChooser(&chooser);
  opened->Open1->trigger();
  QCOMPARE(opened->State().recordCount, 6901);

  // On a fresh window: no question, the same state as Open.
  DropFile(*form_, path);
  QVERIFY(prompt_.events.empty());
  VerifySameAsOpened(*form_, opened.get());
  QCOMPARE(form_->Edit5->text(), QStringLiteral("2E15"));

  // With results present the overwrite question comes first; No keeps them.
  prompt_.answers = {carrier::kAnswerYes};
  Run(*form_, 1);
  QVERIFY(form_->State().resultTable[100].nT != opened->State().resultTable[100].nT);
  prompt_.events.clear();
  prompt_.answers = {carrier::kAnswerNo};
  DropFile(*form_, path);
  QCOMPARE(prompt_.events.size(), std::size_t{1});
  QCOMPARE(Q(prompt_.events[0].text), QStringLiteral("先程のデータが消えますがよろしいですか？"));
  QCOMPARE(form_->Edit5->text(), QStringLiteral("1E16"));
  QCOMPARE(form_->State().resultTable[100].nT, form_->Chart2->Points()[100].y);
  prompt_.answers = {carrier::kAnswerYes};
  DropFile(*form_, path);
  VerifySameAsOpened(*form_, opened.get());

  // A file that cannot be read ends Open with the error box, as the menu's Open does.
  BoxAnswerer answerer;
  QFile bad(dir_.filePath(QStringLiteral("bad.dat")));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write("abc\r\n");
  bad.close();
  prompt_.answers = {carrier::kAnswerYes};
  DropFile(*form_, bad.fileName());
  QCOMPARE(answerer.texts.size(), 1);
  QVERIFY(answerer.texts[0].contains(QStringLiteral("abc")));
}

void ChartFilesTest::onlyOneDatFileIsTaken() {
  const QString dat = dir_.filePath(QStringLiteral("a.dat"));
  const struct {
    const char* what;
    QList<QUrl> urls;
    bool accepted;
  } cases[] = {
      {"one .dat", {QUrl::fromLocalFile(dat)}, true},
      {"upper case", {QUrl::fromLocalFile(dir_.filePath(QStringLiteral("A.DAT")))}, true},
      {"a .csv", {QUrl::fromLocalFile(dir_.filePath(QStringLiteral("a.csv")))}, false},
      {"two files", {QUrl::fromLocalFile(dat), QUrl::fromLocalFile(dat)}, false},
      {"not local", {QUrl(QStringLiteral("https://example.org/a.dat"))}, false},
      {"none", {}, false},
  };
  for (const auto& c : cases) {
    QMimeData data;
    data.setUrls(c.urls);
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY2(enter.isAccepted() == c.accepted, c.what);
  }
  // The text fields do not take the file's name as text: the window gets the drop.
  for (QLineEdit* edit : {form_->Edit1, form_->Edit11}) QVERIFY(!edit->acceptDrops());
}

QTEST_MAIN(ChartFilesTest)
#include "chart_files_test.moc"
