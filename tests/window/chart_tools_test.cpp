// Working with the results in the real window, offscreen: zoom and pan, the cursor
// read-out, pictures and CSV of the results, a dropped result file, and the
// progress bar of a long Run.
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
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include "simulation/text_formats.h"
#include "simulation/views/chart_readout.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"
#include "window/chart_export.h"
#include "window/form1.h"
#include "window/result_views.h"
#include "window/series_chart.h"

using carrier::ChartPoint;
using carrier::testing::ScriptedPrompt;

namespace {

// Drives a real TForm1 with synthetic mouse, drag and drop events and checks the charts, the
// status bar and the files it writes. Before each test init builds and shows a fresh form wired to
// a scripted prompt and a scripted export chooser; cleanup destroys it again. Most tests call Run
// to pick a preset and fill the charts, act on a canvas or a menu entry, then compare the axis
// ranges, the recorded messages or the bytes written with what State holds. Modal boxes that
// bypass the prompt are answered by a timer.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Compared with exact equality on purpose: stepping back must restore the stored range itself, not
// one that was computed again.
struct Range {
  double xLow, xHigh, yLow, yHigh;
  bool operator==(const Range& o) const {
    return xLow == o.xLow && xHigh == o.xHigh && yLow == o.yLow && yHigh == o.yHigh;
  }
};

// Reads the scale divisions the axes currently use, so it reflects the last replot and not a range
// merely requested.
Range ShownRange(const QwtPlot& chart) {
  const QwtScaleDiv& x = chart.axisScaleDiv(QwtPlot::xBottom);
  const QwtScaleDiv& y = chart.axisScaleDiv(QwtPlot::yLeft);
  return {x.lowerBound(), x.upperBound(), y.lowerBound(), y.upperBound()};
}

// Sends the event straight to the canvas and returns after it was handled, so tests need no real
// pointer and no waiting.
void Mouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // On a release the button is named as the cause but is no longer held. Passing NoButton with a
  // move gives plain hovering.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(canvas, &event);
}

// The stop halfway gives the pickers a move between press and final position, as a real drag
// would. The direction matters for panning, while a zoom only takes the rectangle between the two
// points.
void Drag(QWidget* canvas, QPoint from, QPoint to, Qt::MouseButton button) {
  Mouse(canvas, QEvent::MouseButtonPress, from, button);
  Mouse(canvas, QEvent::MouseMove, (from + to) / 2, button);
  Mouse(canvas, QEvent::MouseMove, to, button);
  Mouse(canvas, QEvent::MouseButtonRelease, to, button);
}

void Click(QWidget* canvas, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(canvas, QEvent::MouseButtonPress, at, button, modifiers);
  Mouse(canvas, QEvent::MouseButtonRelease, at, button, modifiers);
}

// Stands in for the export file dialogs. An empty path plays Cancel, a set one is returned for
// pictures and CSV alike, and the calls are recorded even when the answer is Cancel.
class ScriptedExport : public carrier::ExportFileChooser {
 public:
  bool ChooseImageFile(const QString& suggestedName, std::string& chosen) override {
    suggested.append(suggestedName);
    return Answer(chosen);
  }
  bool ChooseCsvFile(std::string& chosen) override {
    ++csvCalls;
    return Answer(chosen);
  }
  std::optional<std::string> path;
  QStringList suggested;
  int csvCalls = 0;

 private:
  // On Cancel the caller's string is left untouched.
  bool Answer(std::string& chosen) {
    if (!path) return false;
    chosen = *path;
    return true;
  }
};

// Answers the real modal message boxes (the error box) as they come up.
class BoxAnswerer : public QObject {
 public:
  // A modal box blocks the code that opened it but keeps events running, so a repeating timer can
  // find it and press OK. The object must therefore exist before the action that raises the box.
  BoxAnswerer() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Skips ticks that come when no message box is in front or it is not on screen yet.
      if (box == nullptr || !box->isVisible()) return;
      texts.append(box->text());
      box->button(QMessageBox::Ok)->click();
    });
    timer_.start(10);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

// A file that cannot be opened gives an empty array, so callers that need content check for it.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole table is compared, including entries past recordCount, so leftovers behind the last
// record would count as a difference.
bool SameRecords(const carrier::SimulationState& a, const carrier::SimulationState& b) {
  return a.recordCount == b.recordCount && a.resultsPresent == b.resultsPresent &&
         // As bytes, so that records holding NaN compare equal to themselves.
         std::memcmp(a.resultTable.data(), b.resultTable.data(),  // NOLINT(bugprone-suspicious-memory-comparison)
                     sizeof a.resultTable) == 0;
}

}  // namespace

class ChartToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void nearestPoint_data();
  void nearestPoint();
  void zoomThenResetGivesTheFullRange();
  void panStepsBackLikeAZoom();
  void newResultsBringBackTheWholeData();
  void readOutNamesTheNearestPoint_data();
  void readOutNamesTheNearestPoint();
  void statusBarLeavesTheControlsInPlace();
  void exportedPictures_data();
  void exportedPictures();
  void pictureErrors();
  void csvOfPresetOneRun();
  void droppedFileOpensAsOpen();
  void onlyOneDatFileIsTaken();
  void progressBarDuringALongRun();

 private:
  // The form keeps pointers to the prompt and to export_, so the prompt passed in must outlive the
  // returned form. All forms of a test share the one export_.
  std::unique_ptr<TForm1> NewForm(ScriptedPrompt& prompt) {
    auto form = std::make_unique<TForm1>();
    form->SetUserPrompt(&prompt);
    form->SetExportChooser(&export_);
    return form;
  }
  // Runs with the preset, lets the charts take their new ranges, as on screen.
  void Run(TForm1& form, int preset) {
    (preset == 1 ? form.N2 : preset == 2 ? form.N3 : preset == 3 ? form.N4 : form.N5)->trigger();
    form.Button1->click();
    QCoreApplication::processEvents();
  }

  // Declared before the prompt and the chooser it points to, so member order alone would destroy
  // it last; cleanup resets it while both still exist.
  std::unique_ptr<TForm1> form_;
  ScriptedPrompt prompt_;
  ScriptedExport export_;
  QTemporaryDir dir_;
};

// The prompt and chooser are reset first, so no answer, path or recorded message leaks from the
// previous test or data row. Showing the form gives the canvases real sizes, which the pixel
// positions in the tests depend on.
void ChartToolsTest::init() {
  prompt_ = ScriptedPrompt();
  export_ = ScriptedExport();
  form_ = NewForm(prompt_);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void ChartToolsTest::cleanup() { form_.reset(); }

void ChartToolsTest::nearestPoint_data() {
  QTest::addColumn<QVector<double>>("xs");
  QTest::addColumn<double>("x");
  QTest::addColumn<int>("index");
  const QVector<double> xs = {10, 10.1, 10.2, 11, 11, 11, 12};
  // In these rows -1 stands for kNoPoint: there is nothing to choose from, or the x cannot be
  // compared.
  QTest::newRow("empty") << QVector<double>() << 10.0 << -1;
  QTest::newRow("not a number") << xs << std::nan("") << -1;
  // Extreme distances must still find the only point there is.
  QTest::newRow("single point, far left") << QVector<double>{300} << -1e300 << 0;
  QTest::newRow("single point, far right") << QVector<double>{300} << 1e300 << 0;
  QTest::newRow("before the first") << xs << 9.0 << 0;
  QTest::newRow("on a point") << xs << 10.1 << 1;
  // 10.14 lies 0.04 from index 1 and 0.06 from index 2; the next row mirrors it.
  QTest::newRow("nearer the left") << xs << 10.14 << 1;
  QTest::newRow("nearer the right") << xs << 10.16 << 2;
  // 10.6 is 0.4 away from both 10.2 and 11, and the tie goes to the lower index.
  QTest::newRow("halfway: the left") << xs << 10.6 << 2;
  QTest::newRow("equal x: the first") << xs << 11.0 << 3;
  // Indices 3, 4 and 5 all have x = 11. Coming from the right, index 5 is the neighbour, yet the
  // first of the equal points must be named.
  QTest::newRow("just right of equal x") << xs << 11.2 << 3;
  QTest::newRow("just left of equal x") << xs << 10.9 << 3;
  QTest::newRow("after the last") << xs << 1e9 << 6;
  // Infinity is ordered like any large number and ends at the last point, unlike NaN.
  QTest::newRow("infinity") << xs << HUGE_VAL << 6;
}

void ChartToolsTest::nearestPoint() {
  QFETCH(QVector<double>, xs);
  QFETCH(double, x);
  QFETCH(int, index);
  std::vector<ChartPoint> points;
  for (double v : xs) points.push_back({v, v * 2});
  // The marker is translated before the cast, since its value need not fit an int.
  const std::size_t found = carrier::NearestPointIndex(points, x);
  QCOMPARE(found == carrier::kNoPoint ? -1 : static_cast<int>(found), index);
}

void ChartToolsTest::zoomThenResetGivesTheFullRange() {
  Run(*form_, 1);
  for (int page = 0; page < 3; ++page) {
    form_->PageControl1->setCurrentIndex(page);
    carrier::SeriesChart* chart = page == 0 ? form_->Chart1 : page == 1 ? form_->Chart2 : form_->Chart3;
    QWidget* canvas = chart->canvas();
    const Range full = ShownRange(*chart);
    QVERIFY(full.xLow <= 10 && full.xHigh >= 700);
    // A copy, so the comparison at the end of the loop is against the points as they were before
    // any zoom.
    const std::vector<ChartPoint> points = chart->Points().points();

    // Two zooms into the middle of the canvas, then right clicks step back.
    const QRect area = canvas->rect();
    // Selects from a quarter to half of the canvas in both directions, so every edge of the range
    // must move inwards.
    Drag(canvas, area.topLeft() + QPoint(area.width() / 4, area.height() / 4), area.center(), Qt::LeftButton);
    const Range once = ShownRange(*chart);
    // The index is the position in the zoomer's stack of views: 0 is the full range, and each zoom
    // adds one.
    QCOMPARE(chart->Zoomer()->zoomRectIndex(), 1u);
    QVERIFY(once.xLow > full.xLow && once.xHigh < full.xHigh && once.yLow > full.yLow && once.yHigh < full.yHigh);
    // Positions are pixels of the view already zoomed, so this second rectangle lies inside the
    // first one.
    Drag(canvas, area.center(), area.bottomRight() - QPoint(area.width() / 4, area.height() / 4), Qt::LeftButton);
    const Range twice = ShownRange(*chart);
    QVERIFY(twice.xLow > once.xLow && twice.xHigh < once.xHigh);

    Click(canvas, area.center(), Qt::RightButton);
    // One right click goes back a single view, not all the way.
    QVERIFY(ShownRange(*chart) == once);
    Click(canvas, area.center(), Qt::RightButton);
    QVERIFY(ShownRange(*chart) == full);

    // Ctrl with a right click, and the menu entry, go back to everything at once.
    Drag(canvas, area.center(), area.bottomRight(), Qt::LeftButton);
    // A second drag makes the stack two deep; with one level, the Ctrl click could not be told
    // from a plain step back.
    Drag(canvas, area.center(), area.bottomRight(), Qt::LeftButton);
    QCOMPARE(chart->Zoomer()->zoomRectIndex(), 2u);
    Click(canvas, area.center(), Qt::RightButton, Qt::ControlModifier);
    QVERIFY(ShownRange(*chart) == full);
    Drag(canvas, area.center(), area.bottomRight(), Qt::LeftButton);
    QVERIFY(!(ShownRange(*chart) == full));
    // The menu entry has no chart argument; it has to act on the chart of the tab in front, which
    // the loop changes.
    form_->ZoomReset1->trigger();
    QVERIFY(ShownRange(*chart) == full);
    QCOMPARE(chart->Zoomer()->zoomRectIndex(), 0u);

    // The points themselves never changed.
    QCOMPARE(chart->Points().size(), points.size());
    QVERIFY(std::equal(points.begin(), points.end(), chart->Points().points().begin(),
                       [](const ChartPoint& a, const ChartPoint& b) { return a.x == b.x && a.y == b.y; }));
  }
}

void ChartToolsTest::panStepsBackLikeAZoom() {
  Run(*form_, 1);
  carrier::SeriesChart* chart = form_->Chart1;
  QWidget* canvas = chart->canvas();
  const Range full = ShownRange(*chart);
  const QRect area = canvas->rect();
  // Zooms in first, so that there is room to pan within the full range.
  Drag(canvas, area.topLeft() + QPoint(40, 40), area.center(), Qt::LeftButton);
  const Range zoomed = ShownRange(*chart);

  // A middle drag to the left moves the view to higher temperatures.
  Drag(canvas, area.center(), area.center() - QPoint(60, 0), Qt::MiddleButton);
  const Range panned = ShownRange(*chart);
  QVERIFY(panned.xLow > zoomed.xLow && panned.xHigh > zoomed.xHigh);
  // The shifted bounds are computed in floating point, so the width may differ by rounding; the
  // tolerance is scaled by the highest temperature shown.
  QVERIFY(std::fabs((panned.xHigh - panned.xLow) - (zoomed.xHigh - zoomed.xLow)) < 1e-9 * full.xHigh);
  // The pan is stored as one more view on top of the zoom, which is why one right click undoes the
  // pan alone.
  QCOMPARE(chart->Zoomer()->zoomRectIndex(), 2u);

  Click(canvas, area.center(), Qt::RightButton);
  QVERIFY(ShownRange(*chart) == zoomed);
  Drag(canvas, area.center(), area.center() + QPoint(30, 30), Qt::MiddleButton);
  // With the zoom and a new pan on the stack, Ctrl still returns to the full range in one click.
  Click(canvas, area.center(), Qt::RightButton, Qt::ControlModifier);
  QVERIFY(ShownRange(*chart) == full);
}

void ChartToolsTest::newResultsBringBackTheWholeData() {
  Run(*form_, 1);
  QWidget* canvas = form_->Chart2->canvas();
  Drag(canvas, QPoint(30, 30), QPoint(90, 90), Qt::LeftButton);
  // Kept to show that the later range is not the old zoom carried over.
  const Range zoomed = ShownRange(*form_->Chart2);

  // Clear, then a Run with other values: the zoom is gone, the axes fit the new curve.
  form_->Button3->click();
  Run(*form_, 4);
  carrier::SeriesChart* chart = form_->Chart2;
  // Index 0 means the old views were discarded, so a right click cannot lead back to a range of
  // the previous data.
  QCOMPARE(chart->Zoomer()->zoomRectIndex(), 0u);
  const Range shown = ShownRange(*chart);
  QVERIFY(!(shown == zoomed));
  QVERIFY(shown.xLow <= 10 && shown.xHigh >= 700);
  const auto& points = chart->Points().points();
  const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                               [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
  // If the smallest value is 0, this asks only for a lower bound of at most 1e-100 and not for 0
  // itself, which a logarithmic axis could not show.
  QVERIFY(shown.yLow <= std::max(low->y, 1e-100) && shown.yHigh >= high->y);
  // The zoomer keeps its own base rectangle; if it were not updated with the axes, a right click
  // would jump to the range of the old results.
  QCOMPARE(chart->Zoomer()->zoomBase(), QRectF(QPointF(shown.xLow, shown.yLow), QPointF(shown.xHigh, shown.yHigh)));
  // The base follows the data: a zoom and a right click come back to it.
  Drag(canvas, QPoint(30, 30), QPoint(90, 90), Qt::LeftButton);
  Click(canvas, QPoint(50, 50), Qt::RightButton);
  QVERIFY(ShownRange(*chart) == shown);
}

void ChartToolsTest::readOutNamesTheNearestPoint_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<double>("fraction");  // of the canvas width
  QTest::addColumn<QString>("quantity");
  // Five positions for each of three charts, from the first pixel to almost the last, so both ends
  // of the data are covered.
  for (double fraction : {0.0, 0.013, 0.5, 0.77, 0.999}) {
    QTest::addRow("EF at %.3f", fraction) << 0 << fraction << "EF = ";
    QTest::addRow("nT at %.3f", fraction) << 1 << fraction << "nT = ";
    QTest::addRow("pT at %.3f", fraction) << 2 << fraction << "pT = ";
  }
}

void ChartToolsTest::readOutNamesTheNearestPoint() {
  QFETCH(int, page);
  QFETCH(double, fraction);
  QFETCH(QString, quantity);
  form_->PageControl1->setCurrentIndex(page);
  carrier::SeriesChart* chart = page == 0 ? form_->Chart1 : page == 1 ? form_->Chart2 : form_->Chart3;
  QWidget* canvas = chart->canvas();
  // The fraction is taken of the last pixel index, so 1.0 would still be inside: on a canvas 401
  // pixels wide, 0.5 gives pixel 200. The height is arbitrary, since the nearest point is chosen
  // by temperature alone.
  const QPoint at(static_cast<int>(fraction * (canvas->width() - 1)), canvas->height() / 3);

  // Nothing to read out on an empty chart.
  Mouse(canvas, QEvent::MouseMove, at, Qt::NoButton);
  QVERIFY(form_->statusBar()->currentMessage().isEmpty());

  Run(*form_, 1);
  Mouse(canvas, QEvent::MouseMove, at, Qt::NoButton);
  // The nearest record by a plain walk over the table, against T under the cursor.
  const double T = chart->invTransform(QwtPlot::xBottom, at.x());
  const carrier::SimulationState& s = form_->State();
  // Starts at record 0 and moves on only for a strictly smaller distance, so a tie stays with the
  // earlier record, as in NearestPointIndex.
  int nearest = 0;
  for (int i = 1; i < s.recordCount; ++i)
    if (std::fabs(s.resultTable[i].T - T) < std::fabs(s.resultTable[nearest].T - T)) nearest = i;
  const carrier::ResultRecord& r = s.resultTable[nearest];
  const double value = page == 0 ? r.EF : page == 1 ? r.nT : r.pT;
  const char* unit = page == 0 ? " eV" : " cm^-3";
  const QString expected =
      "T = " + Q(carrier::FormatGeneral(r.T)) + " K   " + quantity + Q(carrier::FormatGeneral(value)) + unit;
  QCOMPARE(form_->statusBar()->currentMessage(), expected);
  // The status bar shows what ReadOutAt returns for the same pixel.
  QCOMPARE(chart->ReadOutAt(at), expected);

  // Without a leave event the last reading would stay in the status bar after the pointer has left
  // the chart.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(canvas, &leave);
  QVERIFY(form_->statusBar()->currentMessage().isEmpty());
}

void ChartToolsTest::statusBarLeavesTheControlsInPlace() {
  // The fixed geometry needs the full 434 pixels of height, so the central widget must not lose
  // any of them to the status bar.
  QCOMPARE(form_->PageControl1->geometry(), QRect(176, 0, 494, 434));
  QVERIFY(form_->centralWidget()->height() >= 434);
  QVERIFY(form_->statusBar()->isVisible());
  QVERIFY(!form_->ProgressBar1->isVisible());
}

void ChartToolsTest::exportedPictures_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("PNG") << "chart.png";
  QTest::newRow("SVG") << "chart.svg";
  // The upper-case ending checks that the format is chosen without regard to case.
  QTest::newRow("PDF") << "chart.PDF";
}

void ChartToolsTest::exportedPictures() {
  QFETCH(QString, name);
  Run(*form_, 1);
  form_->PageControl1->setCurrentIndex(1);
  const QString path = dir_.filePath(name);
  export_.path = path.toStdString();
  form_->ImageExport1->trigger();
  // The suggested name follows the tab in front, here page 1 with Chart2.
  QCOMPARE(export_.suggested, QStringList{QStringLiteral("nT-T")});
  QVERIFY(prompt_.events.size() == 2);  // Run's two messages, no error
  const QByteArray bytes = ReadAll(path);
  QVERIFY(!bytes.isEmpty());

  if (name.endsWith(QStringLiteral(".png"))) {
    const QImage image = QImage::fromData(bytes, "PNG");
    // The picture has the size of the chart widget, one pixel for one pixel.
    QCOMPARE(image.size(), form_->Chart2->size());
    // Counts pixels by colour instead of comparing with a stored picture, so differences in fonts
    // and smoothing do not matter. Each condition adds 0 or 1.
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
    // Reads to the end of the document, because an error in malformed XML shows up only when the
    // reader gets there.
    QXmlStreamReader xml(bytes);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
    int paths = 0;
    bool title = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == QLatin1String("path")) ++paths;
      // Finding the axis title as characters shows that labels are written as text and not only as
      // outlines.
      if (xml.isCharacters() && xml.text().contains(QLatin1String("nT[cm^-3]"))) title = true;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(paths > 0);
    QVERIFY(title);
  } else {
    // Only the start and end marks are checked, after trimming a possible final line break; a
    // truncated file would lack the end mark.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
  }
  // What is exported is the view: a zoomed chart gives another picture.
  Drag(form_->Chart2->canvas(), QPoint(30, 30), QPoint(120, 120), Qt::LeftButton);
  // Written over the same path, so the file is read again and compared with the bytes kept from
  // the first export.
  form_->ImageExport1->trigger();
  // A PDF carries the time it was made, so it differs anyway.
  if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) QVERIFY(ReadAll(path) != bytes);

  // Any chart tab in front is taken: the ionisation chart too.
  QFile::remove(path);
  // The earlier file was removed first, so the size check below cannot pass on an old picture.
  form_->PageControl1->setCurrentWidget(form_->Views().IonisationSheet);
  form_->ImageExport1->trigger();
  QCOMPARE(export_.suggested.last(), QStringLiteral("電離率-T"));
  QVERIFY(ReadAll(path).size() > 1000);
  // Still only Run's two messages: none of the three exports reported anything.
  QCOMPARE(prompt_.events.size(), std::size_t{2});
}

// Each case breaks one condition, in the order a user would meet them: no chart tab in front, an
// unknown file ending, a folder that does not exist.
void ChartToolsTest::pictureErrors() {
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
    // Emptied for each case, so that exactly one message can be expected.
    prompt_.events.clear();
    form_->ImageExport1->trigger();
    QCOMPARE(prompt_.events.size(), std::size_t{1});
    QCOMPARE(Q(prompt_.events[0].text), Q(c.message));
    QCOMPARE(Q(prompt_.events[0].caption), QStringLiteral("メッセージ"));
    // A refused or failed export must not leave a file behind, not even an empty one.
    QVERIFY(!QFile::exists(c.path));
  }
  // The two suggestions come from the second and third case; the first is turned down before the
  // chooser is asked.
  QCOMPARE(export_.suggested.size(), 2);  // the option tab asks for no file

  // Cancel in the dialog: nothing at all.
  export_.path.reset();
  prompt_.events.clear();
  // The chooser now answers Cancel for both exports, which must end without a message.
  form_->ImageExport1->trigger();
  form_->CsvExport1->trigger();
  QVERIFY(prompt_.events.empty());
}

void ChartToolsTest::csvOfPresetOneRun() {
  Run(*form_, 1);
  const QString path = dir_.filePath(QStringLiteral("kekka01.csv"));
  export_.path = path.toStdString();
  form_->CsvExport1->trigger();
  QCOMPARE(export_.csvCalls, 1);
  QCOMPARE(prompt_.events.size(), std::size_t{2});

  const QList<QByteArray> lines = ReadAll(path).split('\n');
  // One heading and 6901 records make 6902 lines; splitting at the final line feed adds an empty
  // piece.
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
  // The loop uses FormatGeneral on both sides and would not notice a change in it; this literal
  // row does.
  QCOMPARE(lines[1], QByteArray("10,1.14889826731842,4376198.38023726,0"));

  // A folder that does not exist: the file is not written and the user is told why.
  export_.path = dir_.filePath(QStringLiteral("missing/kekka01.csv")).toStdString();
  form_->CsvExport1->trigger();
  QCOMPARE(prompt_.events.size(), std::size_t{3});
  // Run left two messages and the successful export none, so the failure is the third, at index 2.
  QCOMPARE(Q(prompt_.events[2].text),
           "CSVファイルを書き出せませんでした。\n" + Q(*export_.path) + "\n保存先のフォルダがありません。");
}

void ChartToolsTest::droppedFileOpensAsOpen() {
  // A result file of preset 4, as Save writes it.
  const QString path = dir_.filePath(QStringLiteral("preset4.dat"));
  // One chooser serves both the writer's Save and the reader's Open, so both use the same file.
  carrier::testing::ScriptedChooser chooser(path.toStdString());
  {
    ScriptedPrompt prompt;
    // The writer lives only in this scope; the file is all that passes from it to the other
    // windows.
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

  // Plays a drag in the two steps the window sees: entering, which must be accepted for a drop to
  // follow, and the drop itself. The QVERIFY calls leave only the lambda, not the test.
  auto drop = [](TForm1& form, const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &dropped);
    QVERIFY(dropped.isAccepted());
    QCoreApplication::processEvents();  // Open starts once the drag is over
  };
  // Compares four layers, since each could be filled separately: the records, the entered numbers,
  // the text in the fields and the points in the charts.
  auto sameAsOpened = [&opened](const TForm1& form) {
    QVERIFY(SameRecords(form.State(), opened->State()));
    const carrier::EnteredParameters& e = form.State().entered;
    const carrier::EnteredParameters& o = opened->State().entered;
    const double mine[] = {e.Ed1, e.Ed2, e.Ea1, e.Ea2, e.Nd1, e.Nd2, e.Na1, e.Na2};
    const double theirs[] = {o.Ed1, o.Ed2, o.Ea1, o.Ea2, o.Nd1, o.Nd2, o.Na1, o.Na2};
    // For doubles QCOMPARE allows a tiny relative difference, unlike the byte comparison of the
    // records above.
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
  };

  // On a fresh window: no question, the same state as Open.
  drop(*form_, path);
  QVERIFY(prompt_.events.empty());
  sameAsOpened(*form_);
  // Ties the check to a concrete value of preset 4; preset 1 puts 1E16 in the same field, which is
  // how the steps below tell the two apart.
  QCOMPARE(form_->Edit5->text(), QStringLiteral("2E15"));

  // With results present the overwrite question comes first; No keeps them.
  prompt_.answers = {carrier::kAnswerYes};
  // The dropped results are present, so this Run asks before overwriting them and needs the Yes
  // scripted above.
  Run(*form_, 1);
  // Makes sure the two presets really differ at this record; otherwise the later comparisons would
  // prove nothing.
  QVERIFY(form_->State().resultTable[100].nT != opened->State().resultTable[100].nT);
  prompt_.events.clear();
  prompt_.answers = {carrier::kAnswerNo};
  drop(*form_, path);
  QCOMPARE(prompt_.events.size(), std::size_t{1});
  QCOMPARE(Q(prompt_.events[0].text), QStringLiteral("先程のデータが消えますがよろしいですか？"));
  QCOMPARE(form_->Edit5->text(), QStringLiteral("1E16"));
  // After No, the table and the chart must still agree with each other on the results kept.
  QCOMPARE(form_->State().resultTable[100].nT, form_->Chart2->Points()[100].y);
  prompt_.answers = {carrier::kAnswerYes};
  drop(*form_, path);
  sameAsOpened(*form_);

  // A file that cannot be read ends Open with the error box, as the menu's Open does.
  BoxAnswerer answerer;
  QFile bad(dir_.filePath(QStringLiteral("bad.dat")));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write("abc\r\n");
  // Closing writes the buffered text to disk before the window reads the file.
  bad.close();
  prompt_.answers = {carrier::kAnswerYes};
  drop(*form_, bad.fileName());
  QCOMPARE(answerer.texts.size(), 1);
  // The error text quotes the content that could not be read.
  QVERIFY(answerer.texts[0].contains(QStringLiteral("abc")));
}

void ChartToolsTest::onlyOneDatFileIsTaken() {
  const QString dat = dir_.filePath(QStringLiteral("a.dat"));
  // None of these files is created, so acceptance at this stage can depend only on the URLs. The
  // same file given twice still counts as two.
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
    // Starts each event as refused, so an accepted state afterwards can only come from handling by
    // the form.
    enter.ignore();
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY2(enter.isAccepted() == c.accepted, c.what);
  }
  // The text fields do not take the file's name as text: the window gets the drop.
  for (QLineEdit* edit : {form_->Edit1, form_->Edit11}) QVERIFY(!edit->acceptDrops());
}

void ChartToolsTest::progressBarDuringALongRun() {
  // Notes how the bar stood at each message of the Run.
  struct WatchingPrompt : ScriptedPrompt {
    void ShowMessage(const std::string& text, const std::string& caption) override {
      ScriptedPrompt::ShowMessage(text, caption);
      shown.push_back(bar->isVisible());
      values.push_back(bar->value());
      places.push_back(bar->geometry());
    }
    const QProgressBar* bar = nullptr;
    std::vector<bool> shown;
    std::vector<int> values;
    std::vector<QRect> places;
  };

  const struct {
    // A threshold of zero shows the bar at once, one of an hour is never reached by this Run, so
    // the outcome does not depend on the speed of the machine.
    std::chrono::milliseconds threshold;
    bool shownAtTheEnd;
  } cases[] = {{std::chrono::milliseconds(0), true}, {std::chrono::hours(1), false}};
  // Held by pointer so that addresses stay fixed while the vectors grow, as each form points to
  // its prompt. The prompts are declared before the forms and are therefore destroyed after them.
  std::vector<std::unique_ptr<WatchingPrompt>> prompts;
  std::vector<std::unique_ptr<TForm1>> forms;
  for (const auto& c : cases) {
    prompts.push_back(std::make_unique<WatchingPrompt>());
    WatchingPrompt& p = *prompts.back();
    forms.push_back(NewForm(p));
    TForm1& form = *forms.back();
    p.bar = form.ProgressBar1;
    form.SetProgressThreshold(c.threshold);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Run(form, 2);
    QCOMPARE(p.events.size(), std::size_t{2});
    // The first message comes before the sweep, with the bar hidden in both cases; the second
    // comes after it, while a bar that was shown is still up.
    QCOMPARE(p.shown, (std::vector<bool>{false, c.shownAtTheEnd}));
    if (c.shownAtTheEnd) {
      QVERIFY(p.values[1] > 950);
      // Placed at the right of the status bar while the sweep ran, without
      // waiting for the event loop.
      const QRect place = p.places[1];
      // Checked from the position recorded during the message, when no layout pass from the event
      // loop could have corrected it.
      QVERIFY(place.left() > form.statusBar()->width() / 2 && place.right() < form.statusBar()->width());
    }
    // Once Run has returned the bar is hidden again, whether or not it was shown.
    QVERIFY(!form.ProgressBar1->isVisible());
  }
  // The same records, the same messages in the same order.
  QVERIFY(SameRecords(forms[0]->State(), forms[1]->State()));
  // Showing progress must not affect the outcome, so the texts are compared between the run with
  // the bar and the one without.
  for (std::size_t i = 0; i < 2; ++i) QCOMPARE(prompts[0]->events[i].text, prompts[1]->events[i].text);
  QCOMPARE(forms[0]->Chart3->Points().size(), forms[1]->Chart3->Points().size());
}

QTEST_MAIN(ChartToolsTest)
#include "chart_tools_test.moc"
