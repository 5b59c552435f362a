#include "window/views/physics_curves.h"

#include <QColor>

#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"

namespace carrier {

namespace {

QPen Pen(const QColor& colour, qreal width = 1.5, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style);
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
  if (species.number != 0) {
    QPen pen = SpeciesPen(species);
    pen.setStyle(Qt::DashLine);
    return pen;
  }
  if (name == "EF") return Pen(Qt::red, 2);
  if (name == "Ei") return Pen(Qt::darkGray, 1.5, Qt::DashDotLine);
  return Pen(Qt::black, 2);
}

std::vector<StyledCurve> EnergyLevelStyledCurves(const SimulationState& s) {
  EnergyLevelCurves levels = ComputeEnergyLevelCurves(s);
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

}  // namespace carrier
