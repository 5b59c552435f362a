/*
 * Turns solved carrier densities and a Fermi level into mobilities, resistivity and Hall values,
 * for single records, table columns or whole curves. The constructor fixes the constants, the
 * dopant species and, for the two empirical silicon models, a correction solved once at 300 K.
 * Every later evaluation goes through InputsAt, which splits the dopants into ionised and neutral,
 * and then ComputeTransport.
 */
#include "simulation/transport/record_transport.h"

#include <cmath>

#include "simulation/analysis/ionisation.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"
#include "simulation/solver/sweep_records.h"

namespace carrier {

RecordTransport::RecordTransport(const EnteredParameters& e, const ModelChoice& choice)
    : constants_(ChosenConstants(choice, e)), choice_(choice), species_(analysis::PresentSpecies(e, choice)) {
  // The scattering model takes ionised and neutral dopants separately, so its scales stay at 1.
  if (choice.mobility != MobilityModel::kArora && choice.mobility != MobilityModel::kKlaassen) return;
  const double net = (e.Nd1 + e.Nd2) - (e.Na1 + e.Na2);
  if (net == 0) return;
  EnteredParameters at300 = e;
  at300.To = at300.Te = 300;
  const ResultRecord r = SolveAtTemperatures(at300, choice, {300}).at(0);
  const double majority = net > 0 ? r.nT : r.pT;
  // With a net doping of 1e17 and 8e16 majority carriers at 300 K the scale is 1.25, so n times
  // mobility regains the fitted N times mobility. The minority carrier keeps 1.
  if (majority > 0 && majority < std::fabs(net))
    (net > 0 ? ionisationScaleN_ : ionisationScaleP_) = std::fabs(net) / majority;
}

TransportValues RecordTransport::At(double T, double EFJoule, double n, double p) const {
  return ComputeTransport(choice_, InputsAt(T, EFJoule, n, p));
}

TransportInputs RecordTransport::InputsAt(double T, double EFJoule, double n, double p) const {
  TransportInputs in;
  in.T = T;
  in.n = n;
  in.p = p;
  in.ionisationScaleN = ionisationScaleN_;
  in.ionisationScaleP = ionisationScaleP_;
  in.fermiDirac = constants_.statistics == Statistics::kFermiDirac;
  // Under Boltzmann statistics both etas stay 0; the energy averages do not read them there.
  if (in.fermiDirac) {
    const double kT = constants_.k * T;
    in.etaN = (EFJoule - BandEdge(constants_, T)) / kT;
    in.etaP = (constants_.Ev - EFJoule) / kT;
  }
  // Levels of the same type add up, so two donor levels give one ionised and one neutral total.
  for (const analysis::Species& s : species_) {
    double ionised = 0, neutral = 0;
    IonisedAndNeutralFractions(constants_, T, EFJoule, s, ionised, neutral);
    (s.donor ? in.ionisedDonors : in.ionisedAcceptors) += s.densityCm3 * ionised;
    (s.donor ? in.neutralDonors : in.neutralAcceptors) += s.densityCm3 * neutral;
  }
  return in;
}

bool RecordTransport::At(const ResultRecord& r, TransportValues& out) const {
  // A rejected record leaves out untouched.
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
  // The order must match ColumnNames.
  out = {v.electrons.mobility, v.holes.mobility, v.rho, v.hallCoefficient, v.hallMobility};
  return true;
}

TransportCurves ComputeTransportCurves(const SimulationState& s) {
  TransportCurves curves;
  if (!s.resultsChoice.TransportOn()) return curves;
  const RecordTransport transport(s.entered, s.resultsChoice);
  analysis::ForEachModelRecord(s, [&](const ResultRecord& r, bool usable) {
    TransportValues v;
    // Without conduction the Hall coefficient is NaN and rho infinite, so the record is left out
    // of every curve.
    if (!usable || !transport.At(r, v) || !std::isfinite(v.hallCoefficient)) return;
    curves.rho.push_back({r.T, v.rho});
    curves.muN.push_back({r.T, v.electrons.mobility});
    curves.muP.push_back({r.T, v.holes.mobility});
    curves.muH.push_back({r.T, v.hallMobility});
    // A coefficient of -60 is stored as 60 in negativeHall; an exact zero joins neither branch.
    if (v.hallCoefficient != 0)
      (v.hallCoefficient > 0 ? curves.positiveHall : curves.negativeHall)
          .push_back({r.T, std::fabs(v.hallCoefficient)});
  });
  return curves;
}

}  // namespace carrier
