/*
 * Builds the physics tabs and the analysis menu around the three main charts and redraws them when
 * the results, the kept runs or the measured data change. ResultsChanged and ShowMeasured store
 * pointers, and the drawing methods read through them at each redraw, also when a menu item or the
 * transport box asks for one, so the objects behind them must outlive their display. Changes to
 * the kept runs end in ReferencesChanged, which rebuilds the removal menu and then redraws the
 * tabs.
 */
#include "window/views/result_views.h"

#include <algorithm>
#include <cstring>

#include <qwt_text.h>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "simulation/model/material.h"
#include "simulation/views/comparison_label.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/views/arrhenius_view.h"
#include "window/views/band_diagram.h"
#include "window/views/physics_curves.h"
#include "window/views/reference_curves.h"
#include "window/views/validity_zones.h"

namespace carrier {

namespace {

// Puts the chart alone on a sheet without margins and adds that as a tab. The layout makes the
// sheet the chart's parent and the tab widget takes over the sheet, so the caller deletes neither.
QWidget* AddChartTab(QTabWidget& pages, const char* name, const QString& caption, QWidget* chart) {
  auto* sheet = new QWidget();
  sheet->setObjectName(QString::fromLatin1(name));
  auto* fill = new QVBoxLayout(sheet);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(chart);
  pages.addTab(sheet, caption);
  return sheet;
}

}  // namespace

ResultViews::ResultViews(QTabWidget& pages, QMenuBar& menuBar, QAction* beforeMenu, SeriesChart& chart1,
                         SeriesChart& chart2, SeriesChart& chart3)
    : chart1_(chart1),
      chart2_(chart2),
      chart3_(chart3),
      reference_(std::make_unique<ReferenceCurves>(std::vector<SeriesChart*>{&chart1, &chart2, &chart3})),
      zones_(std::make_unique<ValidityZones>(chart1)) {
  const QLocale locale;
  // The order matters: the menu connects its actions to the two Arrhenius views, and
  // ReferencesChanged uses the menu's entries as well as the charts on the tabs.
  BuildPhysicsTabs(pages, locale);
  BuildTransportTab(pages, locale);
  NtArrhenius = new ArrheniusView(chart2, QStringLiteral("n"));
  PtArrhenius = new ArrheniusView(chart3, QStringLiteral("p"));

  BuildAnalysisMenu(menuBar, beforeMenu);
  ReferencesChanged();
}

void ResultViews::BuildPhysicsTabs(QTabWidget& pages, const QLocale& locale) {
  IonisationChart = new PhysicsChart(tr("電離率-T"), tr("電離率"), locale);
  IonisationChart->setObjectName(QStringLiteral("IonisationChart"));
  // A fraction: the axis stays at 0 to 1 whatever the curves do.
  IonisationChart->SetFixedLeftScale(0, 1.05, 0.2);
  EnergyLevelChart = new PhysicsChart(tr("エネルギー準位-T"), QStringLiteral("E[eV]"), locale);
  EnergyLevelChart->setObjectName(QStringLiteral("EnergyLevelChart"));
  // The second argument of tr sets the tab's caption apart from the same word used as an axis
  // title, so the two can be translated differently.
  IonisationSheet = AddChartTab(pages, "IonisationSheet", tr("電離率", "tab"), IonisationChart);
  EnergyLevelSheet = AddChartTab(pages, "EnergyLevelSheet", tr("エネルギー準位", "tab"), EnergyLevelChart);
  BandDiagram = new BandDiagramView(locale);
  BandDiagram->setObjectName(QStringLiteral("BandDiagram"));
  BandDiagramSheet = AddChartTab(pages, "BandDiagramSheet", tr("バンド図"), BandDiagram);
}

void ResultViews::BuildTransportTab(QTabWidget& pages, const QLocale& locale) {
  TransportChart = new PhysicsChart(tr("抵抗率-T"), QStringLiteral("rho[Ohm cm]"), locale);
  TransportChart->setObjectName(QStringLiteral("TransportChart"));
  TransportChart->SetLogarithmicLeftAxis(true, QStringLiteral("rho[Ohm cm]"));
  TransportViewBox = new QComboBox();
  TransportViewBox->setObjectName(QStringLiteral("TransportViewBox"));
  // The entries stand in the order of TransportView, because DrawTransport casts the index to it:
  // 0 is the resistivity, 1 the mobilities, 2 the Hall coefficient. A new entry needs its place in
  // the enum and in the title and axis tables too.
  TransportViewBox->addItem(tr("抵抗率 ρ"));
  TransportViewBox->addItem(tr("移動度 μn, μp, μH"));
  TransportViewBox->addItem(tr("ホール係数 |RH| (赤: RH > 0 正孔、青: RH < 0 電子)"));
  auto* transport = new QWidget();
  auto* column = new QVBoxLayout(transport);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(TransportViewBox);
  column->addWidget(TransportChart, 1);
  TransportSheet = AddChartTab(pages, "TransportSheet", tr("輸送"), transport);
  // Connected after the entries are in: the first addItem moves the index from -1 to 0, which
  // would otherwise ask for a drawing in the middle of construction.
  connect(TransportViewBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { DrawTransport(); });
}

void ResultViews::BuildAnalysisMenu(QMenuBar& menuBar, QAction* beforeMenu) {
  AnalysisMenu = new QMenu(tr("解析"), &menuBar);
  AnalysisMenu->setObjectName(QStringLiteral("AnalysisMenu"));
  if (beforeMenu != nullptr)
    menuBar.insertMenu(beforeMenu, AnalysisMenu);
  else
    menuBar.addMenu(AnalysisMenu);
  auto addCheck = [this](const char* name, const QString& text, ArrheniusView* view) {
    QAction* action = AnalysisMenu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    connect(action, &QAction::toggled, view, &ArrheniusView::SetEnabled);
    return action;
  };
  ArrheniusNt = addCheck("ArrheniusNt", tr("nT-T を 1000/T で表示 (アレニウスプロット)"), NtArrhenius);
  ArrheniusPt = addCheck("ArrheniusPt", tr("pT-T を 1000/T で表示 (アレニウスプロット)"), PtArrhenius);
  AddArrheniusChoices();
  // Fractions of 0.999 and 0.99999 nearly touch on a linear axis, while their neutral shares of
  // 0.001 and 0.00001 lie two decades apart.
  NeutralShareLog = AnalysisMenu->addAction(tr("電離率のタブ: 中性の割合 1 − 電離率 を対数で表示"));
  NeutralShareLog->setObjectName(QStringLiteral("NeutralShareLog"));
  NeutralShareLog->setCheckable(true);
  connect(NeutralShareLog, &QAction::toggled, this, [this](bool on) {
    // Fractions crowding near 1 come apart as their neutral shares, decades apart.
    IonisationChart->SetLogarithmicLeftAxis(on, on ? tr("1-電離率") : tr("電離率"));
    // The fixed scale starts at 0, which a logarithmic axis cannot show, so it is given up while
    // the box is ticked and set again afterwards.
    if (on)
      IonisationChart->SetFixedLeftScale(0, 0, 0);
    else
      IonisationChart->SetFixedLeftScale(0, 1.05, 0.2);
    DrawPhysicsTabs();
  });
  AnalysisMenu->addSeparator();
  KeepReference = AnalysisMenu->addAction(tr("比較用に保持"));
  KeepReference->setObjectName(QStringLiteral("KeepReference"));
  // Before the first results there is nothing to keep. Keep takes a copy of the state, so the next
  // run does not change the curves kept here.
  connect(KeepReference, &QAction::triggered, this, [this] {
    if (shown_ != nullptr) reference_->Keep(*shown_);
    ReferencesChanged();
  });
  RemoveOneReference = AnalysisMenu->addMenu(tr("比較用を一つ消去"));
  RemoveOneReference->setObjectName(QStringLiteral("RemoveOneReference"));
  RemoveReference = AnalysisMenu->addAction(tr("比較用をすべて消去"));
  RemoveReference->setObjectName(QStringLiteral("RemoveReference"));
  connect(RemoveReference, &QAction::triggered, this, [this] {
    reference_->RemoveAll();
    ReferencesChanged();
  });
}

void ResultViews::AddArrheniusChoices() {
  // What the line is fitted to: the plain density, or the density over the
  // T-power of the densities of states, on both charts at once.
  QMenu* power = AnalysisMenu->addMenu(tr("アレニウスの近似"));
  power->setObjectName(QStringLiteral("ArrheniusPowerMenu"));
  auto* powers = new QActionGroup(power);
  // In the intrinsic range n goes as T^(3/2) exp(-Eg/2kT), and in freeze-out without compensation
  // as T^(3/4) exp(-Ed/2kT), the root of the density of states. Dividing by that power leaves ln
  // against 1/T a straight line, with the slope giving Eg/2 or Ed/2.
  const struct {
    const char* name;
    const char* text;
    double power;
  } kPowers[] = {
      {"ArrheniusPlain", QT_TR_NOOP("ln(n) 対 1/T"), 0},
      {"ArrheniusT32", QT_TR_NOOP("ln(n/T^3/2) 対 1/T (真性域: Eg/2)"), 1.5},
      {"ArrheniusT34", QT_TR_NOOP("ln(n/T^3/4) 対 1/T (凍結域: Ed/2)"), 0.75},
  };
  for (const auto& p : kPowers) {
    // QT_TR_NOOP only marks the text in the table for translation; the lookup happens here.
    QAction* action = power->addAction(tr(p.text));
    action->setObjectName(QString::fromLatin1(p.name));
    action->setCheckable(true);
    // Agrees with the views' own starting power of 0, so nothing has to be sent to them at
    // construction.
    action->setChecked(p.power == 0);
    powers->addAction(action);
    // Copied by value into the handler, which runs long after the local table is gone.
    const double value = p.power;
    // triggered answers the user's pick alone; toggled would also fire for the entry that the
    // exclusive group switches off, and would send its power as well.
    connect(action, &QAction::triggered, this, [this, value] {
      NtArrhenius->SetTemperaturePower(value);
      PtArrhenius->SetTemperaturePower(value);
    });
  }
  // Fitted to the model's points or to the measured ones, on both charts at once.
  QMenu* points = AnalysisMenu->addMenu(tr("アレニウスで近似する点"));
  points->setObjectName(QStringLiteral("ArrheniusPointsMenu"));
  auto* pointChoice = new QActionGroup(points);
  QAction* onModel = points->addAction(tr("計算結果"));
  onModel->setObjectName(QStringLiteral("ArrheniusOnModel"));
  ArrheniusOnMeasured = points->addAction(tr("測定値"));
  ArrheniusOnMeasured->setObjectName(QStringLiteral("ArrheniusOnMeasured"));
  for (QAction* action : {onModel, ArrheniusOnMeasured}) {
    action->setCheckable(true);
    pointChoice->addAction(action);
  }
  onModel->setChecked(true);
  // One connection covers both entries: the group is exclusive, so choosing the model's points
  // switches this one off and passes false.
  connect(ArrheniusOnMeasured, &QAction::toggled, this, [this](bool measured) {
    NtArrhenius->SetFitsMeasured(measured);
    PtArrhenius->SetFitsMeasured(measured);
  });
}

// RemoveAll also restarts the colours, so the same list gets the same colours each time. Of more
// than eight states with records the last eight remain, because Keep pushes out the oldest. The
// pointers must not be null.
void ResultViews::ReplaceReferences(const std::vector<std::unique_ptr<SimulationState>>& states) {
  reference_->RemoveAll();
  for (const auto& s : states) reference_->Keep(*s);
  ReferencesChanged();
}

// The menu lists the kept runs by name, and the physics tabs draw them.
void ResultViews::ReferencesChanged() {
  // The list is built afresh on each change because the handlers hold positions: once run 0 is
  // removed, the former run 1 answers to 0.
  RemoveOneReference->clear();
  for (std::size_t i = 0; i < reference_->Count(); ++i) {
    QAction* remove = RemoveOneReference->addAction(QString::fromStdString(reference_->Label(i)));
    connect(remove, &QAction::triggered, this, [this, i] {
      reference_->Remove(i);
      ReferencesChanged();
    });
  }
  RemoveOneReference->setEnabled(reference_->Present());
  RemoveReference->setEnabled(reference_->Present());
  DrawPhysicsTabs();
}

void ResultViews::DrawPhysicsTabs() {
  // The menu's check mark is the one record of this choice, so the menu must exist before the
  // first drawing.
  const bool neutral = NeutralShareLog->isChecked();
  std::vector<StyledCurve> fractions, levels;
  if (shown_ != nullptr) {
    fractions = IonisationStyledCurves(*shown_, neutral);
    levels = EnergyLevelStyledCurves(*shown_);
  }
  for (std::size_t i = 0; i < reference_->Count(); ++i) {
    const QString name = QString::fromStdString(reference_->Label(i));
    // The curves come in by value, to be restyled and moved on. A kept run's colour replaces that
    // of the species or level, but the pen's dash pattern stays, so solid and dashed lines can
    // still be told apart within one run.
    auto add = [&](std::vector<StyledCurve> kept, std::vector<StyledCurve>& into) {
      for (StyledCurve& c : kept) {
        c.title = name + QStringLiteral(": ") + c.title;
        c.pen.setColor(reference_->Colour(i));
        c.pen.setWidthF(1);
        c.reference = true;
        into.push_back(std::move(c));
      }
    };
    add(IonisationStyledCurves(reference_->State(i), neutral), fractions);
    add(EnergyLevelStyledCurves(reference_->State(i)), levels);
  }
  IonisationChart->ShowCurves(fractions);
  EnergyLevelChart->ShowCurves(levels);
  // The transport tab shows the kept runs too, so it follows each redraw of the other two.
  DrawTransport();
}

// Both pointers are stored, not copied: the caller has to call again, with null if need be, before
// the data or the fit go away. A fit without data is dropped.
void ResultViews::ShowMeasured(const MeasuredData* data, const FitResult* fit) {
  measured_ = data;
  fit_ = data != nullptr ? fit : nullptr;
  std::vector<ChartPoint> densities;
  if (data != nullptr)
    for (const MeasuredPoint& p : data->points) densities.push_back(ChartPoint{p.T, p.value});
  const bool electrons = data != nullptr && data->electrons;
  // One chart gets the points and the other an empty list, so data that change from electrons to
  // holes leave nothing behind on the n chart. Without data `densities` is empty as well, which
  // clears both.
  NtArrhenius->SetMeasuredPoints(electrons ? densities : std::vector<ChartPoint>());
  PtArrhenius->SetMeasuredPoints(electrons ? std::vector<ChartPoint>() : densities);
  DrawTransport();
}

void ResultViews::DrawTransport() {
  // A combo box without a selection has index -1, which is read as the first view. The value
  // indexes the two tables below, so they follow the order of the enum.
  const auto view = static_cast<TransportView>(std::max(0, TransportViewBox->currentIndex()));
  static const char* const kTitles[3] = {QT_TR_NOOP("抵抗率-T"), QT_TR_NOOP("移動度-T"), QT_TR_NOOP("ホール係数-T")};
  static const char* const kAxes[3] = {"rho[Ohm cm]", "mu[cm^2/Vs]", "|RH|[cm^3/C]"};
  std::vector<StyledCurve> curves;
  // Without a transport model the current run adds no curves, but kept runs and measured points
  // are still drawn.
  const bool transport = shown_ != nullptr && shown_->resultsChoice.TransportOn();
  if (transport) curves = TransportStyledCurves(*shown_, view);
  for (std::size_t i = 0; i < reference_->Count(); ++i) {
    // One colour per kept run, so one legend entry names it: its first curve's.
    bool first = true;
    // In the mobility view a kept run gives three curves of one colour; the first bears the run's
    // bare name and the legend entry, and the other two stay out of the legend.
    for (StyledCurve& c : TransportStyledCurves(reference_->State(i), view)) {
      c.title = QString::fromStdString(reference_->Label(i)) + QStringLiteral(": ") + c.title;
      c.pen.setColor(reference_->Colour(i));
      c.pen.setWidthF(1);
      c.reference = true;
      if (first) c.title = QString::fromStdString(reference_->Label(i));
      c.inLegend = first;
      first = false;
      curves.push_back(std::move(c));
    }
  }
  if (measured_ != nullptr)
    for (StyledCurve& c : MeasuredTransportCurves(*measured_, fit_, view)) curves.push_back(std::move(c));
  // The hint to choose a mobility model appears when there is neither a model nor a single curve;
  // measured points alone are enough for the ordinary title.
  QwtText title(transport || curves.size() > 0 ? tr(kTitles[static_cast<int>(view)])
                                               : tr("移動度のモデルを option タブで選んで実行すると表示されます"));
  // A new QwtText does not carry the chart's title font, so it is taken from the title being
  // replaced.
  title.setFont(TransportChart->title().font());
  // The hint is a sentence: on a narrow chart it takes a second line.
  title.setRenderFlags(Qt::AlignCenter | Qt::TextWordWrap);
  TransportChart->setTitle(title);
  TransportChart->SetLogarithmicLeftAxis(true, QString::fromLatin1(kAxes[static_cast<int>(view)]));
  TransportChart->ShowCurves(curves);
}

// Defined here, where the headers of ReferenceCurves and ValidityZones are included, because
// unique_ptr needs the complete types to delete them.
ResultViews::~ResultViews() = default;

void ResultViews::ResultsChanged(const SimulationState& s) {
  // The charts are drawn from the state too, so the revision tells it all.
  if (drawn_ && s.resultsRevision == shownRevision_) return;
  drawn_ = true;
  shownRevision_ = s.resultsRevision;

  shown_ = &s;
  // Without records there is no run for the parameters to describe, so the legend gets a general
  // name instead.
  const QString run = s.recordCount > 0
                          ? tr("現在: %1").arg(QString::fromStdString(ComparisonLabel(s.entered, s.resultsChoice)))
                          : tr("現在の計算");
  for (SeriesChart* chart : {&chart1_, &chart2_, &chart3_}) chart->SetRunName(run);
  DrawPhysicsTabs();
  BandDiagram->ResultsChanged(s);
  zones_->Show(s);
  // The constants go in before the views' ResultsChanged, which fits the chosen range again and
  // reads the slope as an energy with them.
  const MaterialConstants constants = ChosenConstants(s.resultsChoice, s.entered);
  NtArrhenius->SetConstants(constants);
  PtArrhenius->SetConstants(constants);
  NtArrhenius->ResultsChanged();
  PtArrhenius->ResultsChanged();
}

}  // namespace carrier
