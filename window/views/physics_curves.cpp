/*
 * Turns a simulation state, measured data or a fit into lists of titled, coloured curves ready for
 * a chart. Nothing is kept between calls: the curves are computed anew from the arguments, and a
 * state without points gives an empty list. The pens come from a few shared helpers, so a dopant
 * species has the same colour in the ionisation curves and among the energy levels. Hall
 * coefficients are drawn as magnitudes, with the sign told by colour, marker or title.
 */
#include "window/views/physics_curves.h"

#include <cmath>

#include <QColor>
#include <QCoreApplication>

#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/transport/record_transport.h"

namespace carrier {

namespace {

QPen Pen(const QColor& colour, qreal width = 1.5, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style);
  // A cosmetic pen keeps its width in device pixels whatever scaling the painter applies.
  pen.setCosmetic(true);
  return pen;
}

// Donors in blues, acceptors in greens: the first species solid, the second dashed.
QPen SpeciesPen(const DopantSpecies& species) {
  const bool second = species.number == 2;
  const QColor colour = species.donor ? (second ? QColor(0, 150, 220) : QColor(0, 0, 200))
                                      : (second ? QColor(120, 170, 0) : QColor(0, 130, 0));
  return Pen(colour, 1.5, second ? Qt::DashLine : Qt::SolidLine);
}

}  // namespace

std::vector<StyledCurve> IonisationStyledCurves(const SimulationState& s, bool neutral) {
  // Not const, so that the points can be moved out of it below instead of copied.
  std::vector<LabelledCurve> fractions = IonisedFractionCurves(s, neutral);
  // No records, no curves: an empty legend would say otherwise.
  if (fractions.empty() || fractions.front().points.empty()) return {};
  std::vector<StyledCurve> curves;
  curves.reserve(fractions.size());
  for (LabelledCurve& c : fractions)
    curves.push_back({QString::fromStdString(c.label), std::move(c.points), SpeciesPen(c.species)});
  return curves;
}

QPen LevelPen(const std::string& name, const DopantSpecies& species) {
  // The species decides before the name. The callers below pass an empty species for Ec, EF, Ei
  // and Ev, which has to carry number 0 to reach the name tests.
  if (species.number != 0) {
    QPen pen = SpeciesPen(species);
    // The solid line of a first species is overridden here, so on the level charts the two species
    // of a kind differ by colour alone.
    pen.setStyle(Qt::DashLine);
    return pen;
  }
  if (name == "EF") return Pen(Qt::red, 2);
  if (name == "Ei") return Pen(Qt::darkGray, 1.5, Qt::DashDotLine);
  return Pen(Qt::black, 2);
}

std::vector<StyledCurve> EnergyLevelStyledCurves(const SimulationState& s) {
  EnergyLevelCurves levels = ComputeEnergyLevelCurves(s);
  // EF stands for the whole set here: when it has no points, no level is drawn at all.
  if (levels.EF.empty()) return {};
  std::vector<StyledCurve> curves;
  curves.push_back({QStringLiteral("Ec"), std::move(levels.Ec), LevelPen("Ec", {})});
  for (LabelledCurve& c : levels.dopantLevels)
    curves.push_back({QString::fromStdString(c.label), std::move(c.points), LevelPen(c.label, c.species)});
  curves.push_back({QStringLiteral("EF"), std::move(levels.EF), LevelPen("EF", {})});
  curves.push_back({QStringLiteral("Ei"), std::move(levels.Ei), LevelPen("Ei", {})});
  curves.push_back({QStringLiteral("Ev"), std::move(levels.Ev), LevelPen("Ev", {})});
  return curves;
}

namespace {

// Holes red, electrons blue (as the Hall coefficient's signs), the Hall mobility
// and the resistivity black.
const QColor kHoleColour(200, 30, 30), kElectronColour(0, 70, 200);

// Splits signed Hall coefficients into two curves of magnitudes, so that both signs fit on a
// logarithmic axis: (300, -250) goes to `down` as (300, 250). Zero has no logarithm and no sign,
// so it is left out together with infinities and NaN.
void AddHallSplit(std::vector<StyledCurve>& into, const std::vector<ChartPoint>& values, const QString& what,
                  const QPen& pen, bool markers) {
  std::vector<ChartPoint> up, down;
  for (const ChartPoint& p : values) {
    if (!std::isfinite(p.y) || p.y == 0) continue;
    (p.y > 0 ? up : down).push_back({p.x, std::fabs(p.y)});
  }
  // Measured points: open where RH > 0, filled where RH < 0, an entry each; a
  // fit's line is one line with one entry whichever sign it has.
  const bool both = !up.empty() && !down.empty();
  // A fit of one sign gets the bare title whichever sign that is. With both signs the positive
  // part keeps the bare title, and the negative part is marked |RH<0| and ends in false, as the
  // line has its entry already.
  if (!up.empty())
    into.push_back({markers ? what + QStringLiteral(" RH>0") : what, std::move(up), pen, false, markers});
  if (!down.empty())
    into.push_back({markers || both ? what + QStringLiteral(" |RH<0|") : what, std::move(down), pen, false, markers,
                    markers, markers || !both});
}

}  // namespace

std::vector<StyledCurve> TransportStyledCurves(const SimulationState& s, TransportView view) {
  TransportCurves t = ComputeTransportCurves(s);
  // The resistivity tells for all three views whether there is anything to draw.
  if (t.rho.empty()) return {};
  std::vector<StyledCurve> curves;
  switch (view) {
    case TransportView::kResistivity:
      curves.push_back({QStringLiteral("rho"), std::move(t.rho), Pen(Qt::black, 2)});
      break;
    case TransportView::kMobility:
      curves.push_back({QStringLiteral("mu_n"), std::move(t.muN), Pen(kElectronColour, 2)});
      curves.push_back({QStringLiteral("mu_p"), std::move(t.muP), Pen(kHoleColour, 2)});
      curves.push_back({QStringLiteral("mu_H"), std::move(t.muH), Pen(Qt::black, 1.5, Qt::DashLine)});
      break;
    // The model arrives split by sign already; a half without points is skipped so that it leaves
    // no empty entry in the legend.
    case TransportView::kHall:
      if (!t.positiveHall.empty())
        curves.push_back({QStringLiteral("RH>0"), std::move(t.positiveHall), Pen(kHoleColour, 2)});
      if (!t.negativeHall.empty())
        curves.push_back({QStringLiteral("|RH<0|"), std::move(t.negativeHall), Pen(kElectronColour, 2)});
      break;
  }
  return curves;
}

std::vector<StyledCurve> MeasuredTransportCurves(const MeasuredData& data, const FitResult* fit, TransportView view) {
  // The view picks the one quantity that is drawn, and the same value then selects both the
  // measured series and the fitted one, so the two belong together.
  const MeasuredQuantity quantity = view == TransportView::kResistivity ? MeasuredQuantity::kResistivity
                                    : view == TransportView::kMobility  ? MeasuredQuantity::kHallMobility
                                                                        : MeasuredQuantity::kHallCoefficient;
  std::vector<ChartPoint> measured;
  for (const MeasuredPoint& p : data.Series(quantity)) measured.push_back({p.T, p.value});
  // Stays empty without a fit, or when the fit has no series of this quantity, and then no line is
  // added. If several series matched, the last would be drawn.
  std::vector<ChartPoint> model;
  if (fit != nullptr)
    for (const FittedSeries& f : fit->series)
      if (f.quantity == quantity) model = f.model;
  const QString measuredTitle = QCoreApplication::translate("carrier::PhysicsCurves", "測定値");
  const QString fitTitle = QCoreApplication::translate("carrier::PhysicsCurves", "フィット");
  std::vector<StyledCurve> curves;
  // As on the nT and pT charts: measured points black, a fit blue and dashed.
  const QPen measuredPen = Pen(Qt::black, 1.2), fitPen = Pen(QColor(0, 114, 178), 1.5, Qt::DashLine);
  if (view == TransportView::kHall) {
    AddHallSplit(curves, measured, measuredTitle, measuredPen, true);
    AddHallSplit(curves, model, fitTitle, fitPen, false);
  } else {
    if (!measured.empty()) curves.push_back({measuredTitle, std::move(measured), measuredPen, false, true});
    if (!model.empty()) curves.push_back({fitTitle, std::move(model), fitPen});
  }
  return curves;
}

}  // namespace carrier
