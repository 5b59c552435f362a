/*
 * Builds a legend name from a fixed table of four species, joining those present in table order,
 * and appends the model choice's summary in brackets unless that is empty.
 */
#include "simulation/views/comparison_label.h"

#include "simulation/base/text_formats.h"

namespace carrier {

std::string ComparisonLabel(const EnteredParameters& e, const ModelChoice& choice) {
  const struct {
    const char* name;
    double density, energy;
  } species[] = {{"Nd1", e.Nd1, e.Ed1}, {"Nd2", e.Nd2, e.Ed2}, {"Na1", e.Na1, e.Ea1}, {"Na2", e.Na2, e.Ea2}};
  std::string label;
  for (const auto& s : species) {
    // Density alone decides presence; a species with zero energy is still listed.
    if (s.density == 0) continue;
    if (!label.empty()) label += ", ";
    label +=
        std::string(s.name) + " " + FormatSignificant(s.density, 6) + " (" + FormatSignificant(s.energy, 6) + " meV)";
  }
  if (label.empty()) label = "undoped";
  const std::string summary = choice.Summary();
  return summary.empty() ? label : label + " [" + summary + "]";
}

}  // namespace carrier
