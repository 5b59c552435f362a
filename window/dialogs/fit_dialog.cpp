/*
 * Lets the user pick measured quantities and parameters for a fit and shows how the fit runs and
 * ends. The constructor builds the widgets from top to bottom; TickFor or Tick then sets the boxes
 * from the data, and Chosen and ChosenQuantities read them back. A run is shown by
 * ShowRunning(true), ShowProgress and ShowRunning(false), with ShowResult after that, since both
 * of the last two set the Apply button. The quantity check boxes and the residual curves share one
 * index, the numeric value of MeasuredQuantity.
 */
#include "window/dialogs/fit_dialog.h"

#include "window/app/screen_fit.h"
#include "window/charts/chart_look.h"

#include <algorithm>
#include <cmath>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace carrier {

namespace {

// Five significant digits in the default locale, so 0.0451234 is shown as 0.045123 where the
// decimal separator is a point.
QString Value(double v) { return QLocale().toString(v, 'g', 5); }

}  // namespace

FitDialog::FitDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FitDialog"));
  setWindowTitle(tr("測定データへのフィット"));
  // On a screen too small for it (a large scale factor) the dialog scrolls.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("FitScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  // The content follows the scroller's size, and scroll bars appear only once it would fall below
  // its minimum.
  scroller->setWidgetResizable(true);
  outer->addWidget(scroller);
  auto* content = new QWidget(scroller);
  content->setObjectName(QStringLiteral("FitContent"));
  scroller->setWidget(content);
  auto* layout = new QVBoxLayout(content);
  // Each builder appends to the same layout, so the order of these calls is the order on screen.
  BuildChoices(*layout);
  BuildButtons(*layout);
  QSplitter* split = BuildResults(*layout);
  BuildResidualPlot(*split);
  // The three heights belong to the result table, the correlation table and the residual plot, so
  // this has to wait until the plot has joined the splitter.
  split->setSizes({130, 120, 200});
  resize(600, 720);
}

void FitDialog::BuildChoices(QVBoxLayout& layout) {
  auto* checks = new QGridLayout();
  // Captions on lines of their own, wrapped: the dialog fits a narrow screen
  // (1024 x 600 at scale 2) without scrolling sideways.
  auto* quantityCaption = new QLabel(tr("フィットする測定量:"), this);
  quantityCaption->setWordWrap(true);
  layout.addWidget(quantityCaption);
  auto* quantities = new QHBoxLayout();
  // The position in both arrays is later cast to MeasuredQuantity, so their order must stay that
  // of the enum: density, Hall coefficient, resistivity, Hall mobility.
  const char* const kQuantityNames[4] = {"FitDensity", "FitRH", "FitRho", "FitMu"};
  const QString kQuantityTexts[4] = {tr("密度"), QStringLiteral("RH"), QStringLiteral("ρ"), tr("ホール移動度")};
  for (int q = 0; q < 4; ++q) {
    QuantityChecks[q] = new QCheckBox(kQuantityTexts[q], this);
    QuantityChecks[q]->setObjectName(QString::fromLatin1(kQuantityNames[q]));
    quantities->addWidget(QuantityChecks[q]);
  }
  quantities->addStretch();
  layout.addLayout(quantities);
  auto* parameterCaption = new QLabel(tr("フィットするパラメータ (ほかは入力欄の値のまま。初期値も入力欄から):"), this);
  parameterCaption->setWordWrap(true);
  layout.addWidget(parameterCaption);
  // Sized before the loop, which assigns by index; a box's position is the parameter index that
  // Chosen returns.
  ParameterChecks.resize(static_cast<std::size_t>(FitParameterCount()));
  for (int i = 0; i < FitParameterCount(); ++i) {
    ParameterChecks[i] = new QCheckBox(QString::fromLatin1(FitParameterName(i)), this);
    ParameterChecks[i]->setObjectName(QStringLiteral("Fit") + QString::fromLatin1(FitParameterName(i)));
    // Four to a row: parameter 6 goes to row 1, column 2.
    checks->addWidget(ParameterChecks[i], i / 4, i % 4);
    if (IsTransportParameter(i))
      ParameterChecks[i]->setToolTip(
          tr("移動度のパラメータ (RH, ρ, ホール移動度のフィットで): muL = 300 K の格子散乱移動度 [cm^2/Vs]、"
             "beta = その温度指数、r = ホール因子。初期値は材料の値"));
  }
  layout.addLayout(checks);
}

void FitDialog::BuildButtons(QVBoxLayout& layout) {
  auto* buttons = new QHBoxLayout();
  FitButton = new QPushButton(tr("フィット"), this);
  FitButton->setObjectName(QStringLiteral("FitButton"));
  ApplyButton = new QPushButton(tr("値を入力欄に入れて実行"), this);
  ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  // There is nothing to apply yet; ShowResult enables the button after a fit that converged.
  ApplyButton->setEnabled(false);
  CancelButton = new QPushButton(tr("中止"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setEnabled(false);
  Progress = new QLabel(this);
  Progress->setObjectName(QStringLiteral("Progress"));
  CloseButton = new QPushButton(tr("閉じる"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  // Two rows: Fit, Cancel and the progress; Apply and Close.
  Progress->setWordWrap(true);
  buttons->addWidget(FitButton);
  buttons->addWidget(CancelButton);
  // The stretch gives the label all the spare width, so a changing progress text does not move the
  // buttons.
  buttons->addWidget(Progress, 1);
  layout.addLayout(buttons);
  auto* after = new QHBoxLayout();
  after->addWidget(ApplyButton);
  after->addStretch();
  after->addWidget(CloseButton);
  layout.addLayout(after);
}

// Returns the splitter so that BuildResidualPlot can add its pane below the two tables.
QSplitter* FitDialog::BuildResults(QVBoxLayout& layout) {
  Summary = new QLabel(this);
  Summary->setObjectName(QStringLiteral("Summary"));
  Summary->setWordWrap(true);
  layout.addWidget(Summary);
  ResultTable = new QTableWidget(0, 4, this);
  ResultTable->setObjectName(QStringLiteral("ResultTable"));
  ResultTable->setHorizontalHeaderLabels({tr("パラメータ"), tr("値"), tr("標準誤差"), tr("備考")});
  ResultTable->horizontalHeader()->setStretchLastSection(true);
  ResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResultTable->setMinimumHeight(70);
  ResultTable->resizeColumnsToContents();
  // The tables and the residuals share what room the screen gives, each resizable.
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("FitResultSplitter"));
  // Dragging a handle stops at a pane's minimum height instead of hiding the pane, which is why
  // the tables are given minimum heights.
  split->setChildrenCollapsible(false);
  split->addWidget(ResultTable);
  auto* correlation = new QWidget(split);
  auto* correlationLayout = new QVBoxLayout(correlation);
  correlationLayout->setContentsMargins(0, 0, 0, 0);
  correlationLayout->addWidget(new QLabel(tr("相関行列:"), correlation));
  CorrelationTable = new QTableWidget(0, 0, correlation);
  CorrelationTable->setObjectName(QStringLiteral("CorrelationTable"));
  CorrelationTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CorrelationTable->setMinimumHeight(60);
  correlationLayout->addWidget(CorrelationTable);
  split->addWidget(correlation);
  layout.addWidget(split, 1);
  return split;
}

void FitDialog::BuildResidualPlot(QSplitter& split) {
  ResidualPlot = new QwtPlot(&split);
  ResidualPlot->setObjectName(QStringLiteral("ResidualPlot"));
  ResidualPlot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("T [K]"));
  ResidualPlot->setAxisTitle(QwtPlot::yLeft, tr("重み付き残差"));
  // A curve per quantity, each with its marker and a legend entry.
  const struct {
    QwtSymbol::Style symbol;
    QColor colour;
  } kLooks[4] = {{QwtSymbol::Ellipse, QColor(0, 114, 178)},
                 {QwtSymbol::Rect, QColor(213, 94, 0)},
                 {QwtSymbol::Triangle, QColor(0, 158, 115)},
                 {QwtSymbol::Diamond, QColor(204, 121, 167)}};
  for (int q = 0; q < 4; ++q) {
    residuals_[q] = new QwtPlotCurve();
    // No connecting line, only the symbols: residuals are separate points. The curve takes
    // ownership of the symbol it is given.
    residuals_[q]->setStyle(QwtPlotCurve::NoCurve);
    residuals_[q]->setSymbol(
        new QwtSymbol(kLooks[q].symbol, QBrush(kLooks[q].colour), QPen(kLooks[q].colour), QSize(6, 6)));
    residuals_[q]->setLegendAttribute(QwtPlotCurve::LegendShowSymbol);
    residuals_[q]->attach(ResidualPlot);
  }
  ShowChartLegend(*ResidualPlot, true);
  // Tall enough for its axis title on one line, at any scale.
  const QFontMetrics title(ResidualPlot->axisTitle(QwtPlot::yLeft).font());
  // The left title is drawn upright, so its text width is the height it needs: a width of 90 and a
  // font height of 18 give 90 + 54 + 40 = 184, which beats the floor of 130.
  ResidualPlot->setMinimumHeight(std::max(130, title.horizontalAdvance(tr("重み付き残差")) + 3 * title.height() + 40));
  // Where model and data agree: the residuals scatter about it.
  auto* zero = new QwtPlotMarker();
  zero->setLineStyle(QwtPlotMarker::HLine);
  zero->setYValue(0);
  // A pen of width 0 is cosmetic: one pixel wide at any scale.
  zero->setLinePen(QPen(Qt::gray, 0, Qt::DashLine));
  zero->attach(ResidualPlot);
  // The plot is the splitter's child already; adding it explicitly settles its place as the last
  // pane.
  split.addWidget(ResidualPlot);
}

void FitDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitIntoAvailableArea(*this);
}

// The indices come out in ascending order, whatever order the boxes were ticked in.
std::vector<int> FitDialog::Chosen() const {
  std::vector<int> chosen;
  for (int i = 0; i < FitParameterCount(); ++i)
    if (ParameterChecks[i]->isChecked()) chosen.push_back(i);
  return chosen;
}

// The enabled test matters because Tick may tick a quantity that the data lacks; its box is
// disabled and so does not count.
std::vector<MeasuredQuantity> FitDialog::ChosenQuantities() const {
  std::vector<MeasuredQuantity> chosen;
  for (int q = 0; q < 4; ++q)
    if (QuantityChecks[q]->isChecked() && QuantityChecks[q]->isEnabled())
      chosen.push_back(static_cast<MeasuredQuantity>(q));
  return chosen;
}

void FitDialog::TickFor(const MeasuredData& data) {
  // Kept for ShowResult, which names the residual curves by carrier type, so the data of a fit has
  // to be ticked before its result is shown.
  electrons_ = data.electrons;
  // The file's own columns: a density read from RH stands in for none, so RH
  // (and rho, mu) are ticked where the file has them.
  std::vector<MeasuredQuantity> quantities = DefaultFitQuantities(data);
  // A file with RH and rho but no mobility ends up with those two ticked. The density box stays
  // unticked, though it can still be chosen if the density series has points.
  if (data.densityFromHall) quantities = {MeasuredQuantity::kHallCoefficient};
  if (data.densityFromHall)
    for (const MeasuredQuantity q : {MeasuredQuantity::kResistivity, MeasuredQuantity::kHallMobility})
      if (!data.Series(q).empty()) quantities.push_back(q);
  QuantityChecks[0]->setText(data.electrons ? QStringLiteral("n") : QStringLiteral("p"));
  for (int q = 0; q < 4; ++q) {
    const auto quantity = static_cast<MeasuredQuantity>(q);
    QuantityChecks[q]->setEnabled(!data.Series(quantity).empty());
    QuantityChecks[q]->setChecked(std::find(quantities.begin(), quantities.end(), quantity) != quantities.end());
  }
  // All boxes are cleared first, since the loop below only sets ticks. The defaults depend on the
  // quantities, so those have to be settled by now.
  for (QCheckBox* box : ParameterChecks) box->setChecked(false);
  for (int i : DefaultFitParameters(data.electrons, quantities)) ParameterChecks[i]->setChecked(true);
}

void FitDialog::Tick(const MeasuredData& data, const std::vector<int>& parameters,
                     const std::vector<MeasuredQuantity>& quantities) {
  // Run first for the carrier type, the label of the density box and the enabled states; the ticks
  // it sets are all overwritten below. Each box is looked up in the lists, so duplicates and
  // unknown indices there have no effect.
  TickFor(data);
  for (int q = 0; q < 4; ++q)
    QuantityChecks[q]->setChecked(std::find(quantities.begin(), quantities.end(), static_cast<MeasuredQuantity>(q)) !=
                                  quantities.end());
  for (int i = 0; i < FitParameterCount(); ++i)
    ParameterChecks[i]->setChecked(std::find(parameters.begin(), parameters.end(), i) != parameters.end());
}

// Empties the tables, the summary and the plot but leaves the ticks and the progress text alone.
// The curves stay attached for the next result; without the Legend attribute they have no entry
// meanwhile.
void FitDialog::Clear() {
  ResultTable->setRowCount(0);
  CorrelationTable->setRowCount(0);
  CorrelationTable->setColumnCount(0);
  Summary->clear();
  for (QwtPlotCurve* curve : residuals_) {
    curve->setSamples(QVector<QPointF>());
    curve->setItemAttribute(QwtPlotItem::Legend, false);
  }
  ResidualPlot->replot();
  ApplyButton->setEnabled(false);
}

void FitDialog::ShowRunning(bool running) {
  FitButton->setEnabled(!running);
  CancelButton->setEnabled(running);
  if (running) {
    // Remembered so that a run that ends without a new result gives the button back as it was.
    // Calls must alternate: a second ShowRunning(true) would remember the button as disabled.
    applyBeforeRun_ = ApplyButton->isEnabled();
    ApplyButton->setEnabled(false);
    Progress->setText(tr("フィット中..."));
  } else {
    ApplyButton->setEnabled(applyBeforeRun_);
    Progress->clear();
  }
}

void FitDialog::ShowProgress(int step, double chi2) {
  // Before the first step there is no χ² to show, so the text set by ShowRunning stays.
  if (step > 0) Progress->setText(tr("フィット中: ステップ %1, χ² = %2").arg(step).arg(Value(chi2)));
}

// Replaces everything the previous result left. The correlation matrix must have at least as many
// rows and columns as there are parameters, as it is indexed without a check.
void FitDialog::ShowResult(const FitResult& result) {
  const int count = static_cast<int>(result.parameters.size());
  ResultTable->setRowCount(count);
  QStringList names;
  for (int r = 0; r < count; ++r) {
    const FittedValue& v = result.parameters[static_cast<std::size_t>(r)];
    // An empty unit string marks a parameter without a unit, which then gets no trailing space
    // either.
    const QString unit = *FitParameterUnit(v.index) != '\0'
                             ? QStringLiteral(" ") + QString::fromLatin1(FitParameterUnit(v.index))
                             : QString();
    names << QString::fromLatin1(FitParameterName(v.index));
    ResultTable->setItem(r, 0, new QTableWidgetItem(names.back()));
    ResultTable->setItem(r, 1, new QTableWidgetItem(Value(v.value) + unit));
    // An undetermined parameter keeps its value but shows a dash for the error.
    ResultTable->setItem(r, 2,
                         new QTableWidgetItem(v.determined ? Value(v.standardError) + unit : QStringLiteral("—")));
    QString note = QString::fromStdString(v.note);
    // The range remark is added to the fit's own note, with "; " between them only if there is
    // one.
    if (v.outsidePhysicalRange)
      note += (note.isEmpty() ? QString() : QStringLiteral("; ")) +
              tr("物理的な範囲 %1–%2 の外").arg(Value(v.physicalLowest), Value(v.physicalHighest));
    ResultTable->setItem(r, 3, new QTableWidgetItem(note));
  }
  CorrelationTable->setRowCount(count);
  CorrelationTable->setColumnCount(count);
  CorrelationTable->setHorizontalHeaderLabels(names);
  CorrelationTable->setVerticalHeaderLabels(names);
  for (int a = 0; a < count; ++a) {
    for (int b = 0; b < count; ++b) {
      const double c = result.correlation[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
      // A correlation that is not finite is shown as a dash, not as "nan".
      CorrelationTable->setItem(a, b, new QTableWidgetItem(std::isfinite(c) ? QLocale().toString(c, 'f', 3) : "—"));
    }
  }
  ResultTable->resizeColumnsToContents();
  CorrelationTable->resizeColumnsToContents();
  QString summary = tr("換算 χ² = %1, 反復 %2 回, %3")
                        .arg(Value(result.chi2Reduced))
                        .arg(result.iterations)
                        .arg(result.converged ? tr("収束しました") : tr("収束しませんでした"));
  // Q is shown only where the measurement gave uncertainties and the fit is not a poor one; other
  // remarks follow on lines of their own.
  if (result.uncertaintiesGiven && !result.PoorFit()) summary += tr(", 適合度 Q = %1").arg(Value(result.goodness));
  if (!result.goodnessNote.empty()) summary += QStringLiteral("\n") + QString::fromStdString(result.goodnessNote);
  for (const std::string& w : result.warnings)
    summary += QStringLiteral("\n") + tr("注意: ") + QString::fromStdString(w);
  if (!result.modelNote.empty()) summary += QStringLiteral("\n") + QString::fromStdString(result.modelNote);
  Summary->setText(summary);
  // All four curves are reset first, so a quantity fitted last time but not now loses its points
  // and its legend entry.
  for (QwtPlotCurve* curve : residuals_) {
    curve->setSamples(QVector<QPointF>());
    curve->setItemAttribute(QwtPlotItem::Legend, false);
  }
  for (const FittedSeries& s : result.series) {
    QVector<QPointF> points;
    // Stops at the shorter list: 10 residuals against 8 measured points give 8 symbols.
    for (std::size_t i = 0; i < s.residuals.size() && i < s.measured.size(); ++i)
      points.append(QPointF(s.measured[i].x, s.residuals[i]));
    QwtPlotCurve* curve = residuals_[static_cast<int>(s.quantity)];
    curve->setTitle(QString::fromStdString(MeasuredQuantityName(s.quantity, electrons_)));
    curve->setSamples(points);
    curve->setItemAttribute(QwtPlotItem::Legend, true);
  }
  ResidualPlot->updateLegend();
  ResidualPlot->replot();
  // Overrides the state ShowRunning(false) restored, so this has to come after it. Values from a
  // fit that did not converge cannot be applied.
  ApplyButton->setEnabled(result.converged);
}

}  // namespace carrier
