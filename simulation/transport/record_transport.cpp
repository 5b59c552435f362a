#include "simulation/transport/record_transport.h"

#include <cmath>

#include "simulation/analysis/ionisation.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"

namespace carrier {

RecordTransport::RecordTransport(const EnteredParameters& e, const ModelChoice& choice)
    : constants_(ChosenConstants(choice, e)), choice_(choice), species_(analysis::PresentSpecies(e, choice)) {}

TransportValues RecordTransport::At(double T, double EFJoule, double n, double p) const {
  TransportInputs in;
  in.T = T;
  in.n = n;
  in.p = p;
  in.fermiDirac = constants_.statistics == Statistics::kFermiDirac;
  if (in.fermiDirac) {
    const double kT = constants_.k * T;
    in.etaN = (EFJoule - BandEdge(constants_, T)) / kT;
    in.etaP = (constants_.Ev - EFJoule) / kT;
  }
  for (const analysis::Species& s : species_) {
    double ionised = 0, neutral = 0;
    IonisedAndNeutralFractions(constants_, T, EFJoule, s, ionised, neutral);
    (s.donor ? in.ionisedDonors : in.ionisedAcceptors) += s.densityCm3 * ionised;
    (s.donor ? in.neutralDonors : in.neutralAcceptors) += s.densityCm3 * neutral;
  }
  return ComputeTransport(choice_, in);
}

bool RecordTransport::At(const ResultRecord& r, TransportValues& out) const {
  if (!analysis::ModelSpeaksAbout(r, choice_)) return false;
  out = At(r.T, analysis::RecordFermiLevelJ(constants_, r), r.nT, r.pT);
  return true;
}

const std::vector<std::string>& RecordTransport::ColumnNames() {
  static const std::vector<std::string> names = {"mu_n[cm^2/Vs]", "mu_p[cm^2/Vs]", "rho[Ohm cm]", "RH[cm^3/C]",
                                                 "muH[cm^2/Vs]"};
  return names;
}

bool RecordTransport::Columns(const ResultRecord& r, std::vector<double>& out) const {
  out.clear();
  TransportValues v;
  if (!At(r, v)) return false;
  out = {v.electrons.mobility, v.holes.mobility, v.rho, v.hallCoefficient, v.hallMobility};
  return true;
}

TransportCurves ComputeTransportCurves(const SimulationState& s) {
  TransportCurves curves;
  if (!s.resultsChoice.TransportOn()) return curves;
  const RecordTransport transport(s.entered, s.resultsChoice);
  analysis::ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    TransportValues v;
    if (!usable || !transport.At(r, v) || !std::isfinite(v.hallCoefficient)) return;
    curves.rho.push_back({r.T, v.rho});
    curves.muN.push_back({r.T, v.electrons.mobility});
    curves.muP.push_back({r.T, v.holes.mobility});
    curves.muH.push_back({r.T, v.hallMobility});
    if (v.hallCoefficient != 0)
      (v.hallCoefficient > 0 ? curves.positiveHall : curves.negativeHall)
          .push_back({r.T, std::fabs(v.hallCoefficient)});
  });
  return curves;
}

}  // namespace carrier
