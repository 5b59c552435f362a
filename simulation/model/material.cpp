#include "simulation/model/material.h"

#include <cmath>

#include "simulation/base/units.h"
#include "simulation/model/gap_narrowing.h"

namespace carrier {

namespace {

// Green 1990's hole mass fit (J. Appl. Phys. 67, 2944): ((a + bT + cT^2 + dT^3 + eT^4) /
// (1 + fT + gT^2 + hT^3 + iT^4))^(2/3) m0, 1.15 m0 at 300 K.
Extended GreenHoleMassRatio(Extended T) {
  const Extended num = 0.4435870L + T * (0.3609528e-2L + T * (0.1173515e-3L + T * (0.1263218e-5L + T * 0.3025581e-8L)));
  const Extended den = 1 + T * (0.4683382e-2L + T * (0.2286895e-3L + T * (0.7469271e-6L + T * 0.1727481e-8L)));
  return std::pow(num / den, 2.0L / 3);
}

// Green's valence band at 300 K is 3.10e19 cm^-3; Si-lit takes the 2.66e19 that
// agrees with the accepted intrinsic density (docs/model.md), keeping his temperature
// dependence: the fit's mass scaled to the one that gives 2.66e19 at 300 K.
Extended SiLitHoleMassScale() {
  using namespace units::codata;
  const Extended T = 300;
  const Extended perMassPerM3 =
      2 * std::pow(2 * Extended(units::kPi) * kElectronMassKg * kBoltzmannJPerK * T / (Extended(kPlanckJs) * kPlanckJs),
                   1.5L);
  const Extended mass300 = std::pow(2.66e25L / perMassPerM3, 2.0L / 3);
  return mass300 / GreenHoleMassRatio(T);
}

}  // namespace

void SetMaterialConstants(MaterialConstants& c, const ModelChoice& choice) {
  const MaterialDefinition& m = choice.material;
  if (m.modelSilicon) {
    c.me = 3.00597e-31;
    c.mh = 5.00995e-31;
    // Products of doubles, rounded once: Eg0 lands one ulp below 1.87434e-19.
    c.Eg0 = 1.17 * units::kElementaryChargeC;
    c.alpha = 4.73e-4 * units::kElementaryChargeC;
    c.beta = 636;
    c.Mc = 6;
    c.twoPi = 6.28;
    c.m0 = 0;
  } else {
    c.m0 = units::codata::kElectronMassKg;
    c.me = m.electronMass * units::codata::kElectronMassKg;
    c.mh = m.holeMass * units::codata::kElectronMassKg;
    c.Eg0 = m.Eg0eV * units::codata::kElementaryChargeC;
    c.alpha = m.alphaEVPerK * units::codata::kElementaryChargeC;
    c.beta = m.betaK;
    c.Mc = m.conductionMinima;
    c.twoPi = 2 * units::kPi;
  }
  c.greenSiliconMasses = m.greenSiliconMasses;
  c.gD = choice.DonorDegeneracy();
  c.gA = choice.AcceptorDegeneracy();
  c.statistics = choice.statistics;
  c.relativeTolerance = !choice.KeepsModelTolerance();
  c.widenBracket = !choice.IsDefault();
  for (int i = 0; i < 2; ++i) {
    c.donorModel[i] = choice.donorModel[i];
    c.acceptorModel[i] = choice.acceptorModel[i];
  }
}

void SetPhysicalConstants(MaterialConstants& c, const ModelChoice& choice) {
  if (choice.material.modelSilicon) {
    c.k = units::kBoltzmannJPerK;
    c.h = units::kPlanckJs;
    c.q = units::kElementaryChargeC;
  } else {
    c.k = units::codata::kBoltzmannJPerK;
    c.h = units::codata::kPlanckJs;
    c.q = units::codata::kElementaryChargeC;
  }
  c.Ev = 0;
  c.conductionShift = 0;
}

MaterialConstants ChosenConstants(const ModelChoice& choice) {
  MaterialConstants c;
  SetMaterialConstants(c, choice);
  SetPhysicalConstants(c, choice);
  return c;
}

MaterialConstants ChosenConstants(const ModelChoice& choice, const EnteredParameters& e) {
  MaterialConstants c = ChosenConstants(choice);
  ApplyGapNarrowing(c, choice, e);
  return c;
}

MaterialConstants RunConstants() { return ChosenConstants(ModelChoice()); }

void DensityOfStatesMasses(const MaterialConstants& c, double T, Extended& me, Extended& mh) {
  if (!c.greenSiliconMasses) {
    me = c.me;
    mh = c.mh;
    return;
  }
  // Transverse mass 0.1905 m0 Eg(0)/Eg(T), longitudinal 0.9163 m0: one minimum's
  // density-of-states mass (mt^2 ml)^(1/3).
  const Extended t = T;
  const Extended gapRatio = Extended(c.Eg0) / (Extended(c.Eg0) - Extended(c.alpha) * t * t / (t + c.beta));
  const Extended mt = 0.1905L * gapRatio;
  me = std::cbrt(mt * mt * 0.9163L) * c.m0;
  static const Extended holeScale = SiLitHoleMassScale();
  mh = GreenHoleMassRatio(t) * holeScale * c.m0;
}

}  // namespace carrier
