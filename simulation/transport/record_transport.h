#pragma once
// Transport of the stored records: each record's mobilities, resistivity and Hall
// coefficient from its n, p and EF, the ionised and neutral dopants taken as the
// ionisation tab computes them.
#include <string>
#include <vector>

#include "simulation/analysis/model_records.h"
#include "simulation/transport/mobility.h"

namespace carrier {

class RecordTransport {
 public:
  // For a choice with a mobility model.
  RecordTransport(const EnteredParameters& e, const ModelChoice& choice);

  // false for a record the model does not speak about.
  bool At(const ResultRecord& r, TransportValues& out) const;
  // The same from densities (cm^-3) and EF (J) the caller holds.
  TransportValues At(double T, double EFJoule, double n, double p) const;
  // What At computes the transport from.
  TransportInputs InputsAt(double T, double EFJoule, double n, double p) const;

  // "mu_n[cm^2/Vs]", "mu_p[cm^2/Vs]", "rho[Ohm cm]", "RH[cm^3/C]", "muH[cm^2/Vs]".
  static const std::vector<std::string>& ColumnNames();
  // One value per name; false (and no values) where At is false.
  bool Columns(const ResultRecord& r, std::vector<double>& out) const;

 private:
  MaterialConstants constants_;
  ModelChoice choice_;
  std::vector<analysis::Species> species_;
  // The empirical silicon mobilities' room-temperature ionisation, taken out (mobility.h).
  double ionisationScaleN_ = 1, ionisationScaleP_ = 1;
};

struct TransportCurves {
  std::vector<ChartPoint> rho, muN, muP, muH;
  // The Hall coefficient's magnitude, split by its sign: holes dominate where it is
  // positive, electrons where negative.
  std::vector<ChartPoint> positiveHall, negativeHall;
};

// Empty where the results' choice has no mobility model.
TransportCurves ComputeTransportCurves(const SimulationState& s);

}  // namespace carrier
