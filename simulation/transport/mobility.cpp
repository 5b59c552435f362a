#include "simulation/transport/mobility.h"

#include <cmath>
#include <limits>

#include "simulation/base/units.h"
#include "simulation/transport/klaassen_mobility.h"
#include "simulation/transport/relaxation_averages.h"

namespace carrier {

namespace {

using namespace units::codata;

constexpr double kVacuumPermittivityFPerM = 8.8541878128e-12;  // CODATA 2018
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kCm2ToM2 = 1e-4;

double ReducedPlanck() { return kPlanckJs / (2 * units::kPi); }

// Brooks-Herring's b = 24 m eps (kT)^2 / (q^2 hbar^2 n'), its screening term at E = 3 kT.
double ScreeningParameter(double T, double massKg, double eps, double screeningPerM3) {
  const double kT = kBoltzmannJPerK * T, q = kElementaryChargeC, hbar = ReducedPlanck();
  // No free carriers: no screening, b unbounded; the bracket then grows as ln b.
  const double screening = std::max(screeningPerM3, 1.0);
  return 24 * massKg * eps * kT * kT / (q * q * hbar * hbar * screening);
}

// Brooks-Herring in SI (m^2/Vs): 64 sqrt(pi) eps^2 (2kT)^(3/2) / (NI q^3 sqrt(m))
// over ln(1 + b) - b / (1 + b).
double BrooksHerring(double T, double massKg, double eps, double ionisedPerM3, double b) {
  if (!(ionisedPerM3 > 0)) return kInfinity;
  const double kT = kBoltzmannJPerK * T, q = kElementaryChargeC;
  const double prefactor =
      64 * std::sqrt(units::kPi) * eps * eps * std::pow(2 * kT, 1.5) / (ionisedPerM3 * q * q * q * std::sqrt(massKg));
  // For small b the difference cancels: its series b^2 / 2 - 2 b^3 / 3.
  const double bracket = b < 1e-3 ? b * b * (0.5 - 2 * b / 3) : std::log1p(b) - b / (1 + b);
  return prefactor / bracket;
}

// Erginsoy 1950 in SI (m^2/Vs): q^3 m / (80 pi eps hbar^3 NN).
double Erginsoy(double massKg, double eps, double neutralPerM3) {
  if (!(neutralPerM3 > 0)) return kInfinity;
  const double q = kElementaryChargeC, hbar = ReducedPlanck();
  return q * q * q * massKg / (80 * units::kPi * eps * hbar * hbar * hbar * neutralPerM3);
}

CarrierMobility Scattering(const ModelChoice& choice, const CarrierTransportParameters& t, const TransportInputs& in,
                           double eta) {
  const double eps = choice.material.relativePermittivity * kVacuumPermittivityFPerM;
  const double mass = t.conductivityMass * kElectronMassKg;
  const double perM3 = units::kPerCm3ToPerM3;
  CarrierMobility m;
  m.lattice = t.latticeMobility300 * std::pow(in.T / 300, -t.latticeExponent);
  const double b = ScreeningParameter(in.T, mass, eps, (in.n + in.p) * perM3);
  m.ionised = BrooksHerring(in.T, mass, eps, (in.ionisedDonors + in.ionisedAcceptors) * perM3, b) / kCm2ToM2;
  m.neutral = Erginsoy(mass, eps, (in.neutralDonors + in.neutralAcceptors) * perM3) / kCm2ToM2;
  const double rates[3] = {1 / m.lattice, 1 / m.ionised, 1 / m.neutral};
  const RelaxationAverages averages = AverageOverEnergy({m.lattice, m.ionised, m.neutral, b}, in.fermiDirac, eta);
  m.mobility = averages.mobility;
  m.averagedHallFactor = averages.hallFactor;
  m.limiting = rates[1] > rates[0] && rates[1] >= rates[2]  ? ScatteringMechanism::kIonisedImpurities
               : rates[2] > rates[0] && rates[2] > rates[1] ? ScatteringMechanism::kNeutralImpurities
                                                            : ScatteringMechanism::kLattice;
  return m;
}

// Arora et al. 1982: mu = muMin Tn^-0.57 + A T^beta2 / (1 + (N / (Nref Tn^2.4))^(0.88 Tn^-0.146)).
CarrierMobility Arora(bool electrons, const TransportInputs& in) {
  const double scale = electrons ? in.ionisationScaleN : in.ionisationScaleP;
  const double Tn = in.T / 300;
  const double muMin = electrons ? 88 : 54.3;
  const double lattice = electrons ? 7.4e8 * std::pow(in.T, -2.33) : 1.36e8 * std::pow(in.T, -2.23);
  const double nRef = (electrons ? 1.26e17 : 2.35e17) * std::pow(Tn, 2.4);
  const double N = in.ionisedDonors + in.neutralDonors + in.ionisedAcceptors + in.neutralAcceptors;
  const double ratio = std::pow(N / nRef, 0.88 * std::pow(Tn, -0.146));
  CarrierMobility m;
  m.mobility = (muMin * std::pow(Tn, -0.57) + lattice / (1 + ratio)) * scale;
  m.lattice = (muMin * std::pow(Tn, -0.57) + lattice) * scale;
  m.ionised = m.neutral = kInfinity;
  // The doping term halves the mobility above N = Nref: there the impurities limit it.
  m.limiting = ratio > 1 ? ScatteringMechanism::kIonisedImpurities : ScatteringMechanism::kLattice;
  // The Hall factor of the undoped mobility's lattice law and an unscreened
  // impurity part that makes up the rest.
  const double impurity = m.mobility < m.lattice ? 1 / (1 / m.mobility - 1 / m.lattice) : kInfinity;
  m.averagedHallFactor =
      AverageOverEnergy({m.lattice, impurity, kInfinity, kInfinity}, in.fermiDirac, electrons ? in.etaN : in.etaP)
          .hallFactor;
  return m;
}

// Klaassen 1992: the phonons and everything else; the Hall factor from a lattice
// part and an unscreened impurity part, as for Arora's.
CarrierMobility Klaassen(bool electrons, const TransportInputs& in) {
  KlaassenInputs k;
  k.T = in.T;
  k.donors = in.ionisedDonors + in.neutralDonors;
  k.acceptors = in.ionisedAcceptors + in.neutralAcceptors;
  k.n = in.n;
  k.p = in.p;
  const KlaassenMobility km = electrons ? KlaassenElectronMobility(k) : KlaassenHoleMobility(k);
  const double scale = electrons ? in.ionisationScaleN : in.ionisationScaleP;
  CarrierMobility m;
  m.mobility = km.mobility * scale;
  m.lattice = km.lattice * scale;
  m.ionised = km.impurity * scale;
  m.neutral = kInfinity;
  m.limiting = km.impurity < km.lattice ? ScatteringMechanism::kIonisedImpurities : ScatteringMechanism::kLattice;
  m.averagedHallFactor =
      AverageOverEnergy({km.lattice, km.impurity, kInfinity, kInfinity}, in.fermiDirac, electrons ? in.etaN : in.etaP)
          .hallFactor;
  return m;
}

}  // namespace

double MechanismHallFactor(ScatteringMechanism m) {
  switch (m) {
    case ScatteringMechanism::kLattice:
      return 3 * units::kPi / 8;
    case ScatteringMechanism::kIonisedImpurities:
      return 315 * units::kPi / 512;
    case ScatteringMechanism::kNeutralImpurities:
      break;
  }
  return 1;
}

CarrierMobility ComputeCarrierMobility(const ModelChoice& choice, const TransportInputs& in, bool electrons) {
  if (choice.mobility == MobilityModel::kArora) return Arora(electrons, in);
  if (choice.mobility == MobilityModel::kKlaassen) return Klaassen(electrons, in);
  return electrons ? Scattering(choice, choice.material.electronTransport, in, in.etaN)
                   : Scattering(choice, choice.material.holeTransport, in, in.etaP);
}

TransportValues ComputeTransport(const ModelChoice& choice, const TransportInputs& in) {
  return CombineCarriers(choice, in, ComputeCarrierMobility(choice, in, true),
                         ComputeCarrierMobility(choice, in, false));
}

TransportValues CombineCarriers(const ModelChoice& choice, const TransportInputs& in, const CarrierMobility& electrons,
                                const CarrierMobility& holes) {
  TransportValues v;
  v.electrons = electrons;
  v.holes = holes;
  v.electrons.hallFactor = choice.hallFactorByMechanism ? v.electrons.averagedHallFactor : choice.hallFactorN;
  v.holes.hallFactor = choice.hallFactorByMechanism ? v.holes.averagedHallFactor : choice.hallFactorP;

  // In cm: q n mu is S/cm with n in cm^-3 and mu in cm^2/Vs.
  const double q = kElementaryChargeC;
  const double muN = v.electrons.mobility, muP = v.holes.mobility;
  const double conduction = in.n * muN + in.p * muP;  // (cm Vs)^-1
  v.sigma = q * conduction;
  if (!(conduction > 0)) {
    v.rho = kInfinity;
    v.hallCoefficient = v.hallMobility = std::numeric_limits<double>::quiet_NaN();
    return v;
  }
  v.rho = 1 / v.sigma;
  // Each term scaled by the conduction first, so that neither squares overflow.
  const double shareN = in.n * muN / conduction, shareP = in.p * muP / conduction;
  v.hallCoefficient = (shareP * v.holes.hallFactor * muP - shareN * v.electrons.hallFactor * muN) / (q * conduction);
  v.hallMobility = std::fabs(v.hallCoefficient) * v.sigma;
  return v;
}

}  // namespace carrier
