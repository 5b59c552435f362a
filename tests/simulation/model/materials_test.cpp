// Materials and statistics against closed forms and published values: every
// expected number here is worked out from the documented source values (docs/model.md,
// "Materials"), not from the program.
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "simulation/commands/run_command.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/fermi_dirac.h"
#include "simulation/model/material.h"
#include "simulation/model/model_choice.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/temperature_sweep.h"
#include "tests/fakes.h"
#include "tests/simulation/fermi_dirac_quadrature.h"

namespace carrier {
namespace {

using testing::QuadratureF;

constexpr double kCodataK = 1.380649e-23, kCodataQ = 1.602176634e-19, kCodataH = 6.62607015e-34,
                 kCodataM0 = 9.1093837015e-31;

// Undoped where no fields are given.
SimulationState StateWith(const ModelChoice& choice, const std::vector<std::string>& edits = {}) {
  return testing::StateFor(testing::FieldsWith(edits.empty() ? std::vector<std::string>(8, "0") : edits), choice);
}

ModelChoice Choose(const std::string& material, Statistics statistics = Statistics::kBoltzmann) {
  ModelChoice c;
  c.material = *FindBuiltInMaterial(material);
  c.statistics = statistics;
  return c;
}

// Nc, Nv (cm^-3) and Eg (eV) at 300 K as the sources give them, and their intrinsic density.
struct Source {
  const char* material;
  double Nc, Nv, Eg, k, q;  // k and q: the constants the material uses
  double quotedIntrinsic;   // cm^-3
};

double Varshni(double Eg0, double alpha, double beta, double T) { return Eg0 - alpha * T * T / (T + beta); }

// Green 1990's silicon at 300 K, worked out here from his formulas.
double GreenNc300() {
  const double gap0 = 1.170, gap = Varshni(1.170, 4.73e-4, 636, 300);
  const double mt = 0.1905 * gap0 / gap, me = std::cbrt(mt * mt * 0.9163);
  return 6 * 2 * std::pow(2 * M_PI * me * kCodataM0 * kCodataK * 300 / (kCodataH * kCodataH), 1.5) * 1e-6;
}

const Source kSources[] = {
    // The model's own silicon: 6.28 for 2 pi, its masses and constants.
    {"Si", 6 * 2 * std::pow(6.28 * 3.00597e-31 * 1.3804e-23 * 300 / (6.624e-34 * 6.624e-34), 1.5) * 1e-6,
     2 * std::pow(6.28 * 5.00995e-31 * 1.3804e-23 * 300 / (6.624e-34 * 6.624e-34), 1.5) * 1e-6,
     Varshni(1.17, 4.73e-4, 636, 300), 1.3804e-23, 1.602e-19, 6.12e9},
    {"Si-lit", GreenNc300(), 2.66e19, Varshni(1.170, 4.73e-4, 636, 300), kCodataK, kCodataQ, 9.65e9},
    {"Ge", 1.98e15 * std::pow(300, 1.5), 9.6e14 * std::pow(300, 1.5), Varshni(0.742, 4.8e-4, 235, 300), kCodataK,
     kCodataQ, 2.0e13},
    {"GaAs", 4.7e17, 9.0e18, Varshni(1.519, 5.405e-4, 204, 300), kCodataK, kCodataQ, 2.1e6},
    {"4H-SiC", 3.25e15 * std::pow(300, 1.5), 4.8e15 * std::pow(300, 1.5), Varshni(3.265, 6.5e-4, 1300, 300), kCodataK,
     kCodataQ, 5e-9},
};

TEST(Materials, UndopedDensitiesAt300KAreTheClosedForm) {
  for (const Source& src : kSources) {
    SCOPED_TRACE(src.material);
    SimulationState s = StateWith(Choose(src.material));
    const ResultRecord r = SolveFermiLevel(s, 300);
    const double kT = src.k * 300 / src.q;
    const double intrinsic = std::sqrt(src.Nc * src.Nv) * std::exp(-src.Eg / (2 * kT));
    EXPECT_NEAR(r.nT / intrinsic, 1, 1e-6);
    EXPECT_NEAR(r.pT / intrinsic, 1, 1e-6);
    // The published intrinsic density, where the source's own figures reach it
    // (4H-SiC's quoted 5e-9 needs a gap 0.06 eV wider than the 3.23 eV quoted with it).
    if (std::string(src.material) != "4H-SiC") {
      EXPECT_NEAR(r.nT / src.quotedIntrinsic, 1, 0.25);
    }
  }
  SimulationState lit = StateWith(Choose("Si-lit"));
  EXPECT_NEAR(SolveFermiLevel(lit, 300).nT / 9.65e9, 1, 0.05);
}

TEST(Materials, DefaultChoiceIsTheModelsSiliconBitForBit) {
  MaterialConstants plain, chosen;
  SetMaterialConstants(plain);
  SetPhysicalConstants(plain);
  chosen = ChosenConstants(ModelChoice());
  EXPECT_EQ(plain.me, chosen.me);
  EXPECT_EQ(plain.Eg0, chosen.Eg0);
  EXPECT_EQ(plain.q, chosen.q);
  EXPECT_FALSE(chosen.relativeTolerance);
  EXPECT_TRUE(ModelChoice().IsDefault());
  EXPECT_EQ(ModelChoice().Summary(), "");
  EXPECT_EQ(Choose("GaAs", Statistics::kFermiDirac).Summary(), "GaAs, Fermi-Dirac");
}

// ---- The Fermi-Dirac integral ---------------------------------------------

TEST(FermiDirac, AgreesWithAQuadratureOfTheIntegral) {
  for (double eta : {-40.0, -12.0, -5.0, -2.0001, -1.9999, -1.0, 0.0, 1.5, 7.0, 25.0, 60.0}) {
    const double expected = QuadratureF(eta);
    EXPECT_NEAR(static_cast<double>(FermiDiracHalf(eta)) / expected, 1, 1e-12) << eta;
    EXPECT_NEAR(FermiDiracHalfDouble(eta, std::exp(eta)) / expected, 1, 1e-12) << eta;
  }
  EXPECT_NEAR(static_cast<double>(FermiDiracHalf(0)), 0.76514702462540794, 1e-16);
}

TEST(FermiDirac, FollowsItsSeriesFarBelowTheEdgeWithoutUnderflow) {
  // F = x - x^2 / 2^1.5 + ... with x = e^eta; beyond the double range in extended precision.
  for (long double eta : {-30.0L, -700.0L, -800.0L, -11000.0L}) {
    const long double x = std::exp(eta);
    const long double series = x - x * x / std::pow(2.0L, 1.5L) + x * x * x / std::pow(3.0L, 1.5L);
    EXPECT_NEAR(static_cast<double>(FermiDiracHalf(eta) / series), 1, 1e-17) << static_cast<double>(eta);
  }
}

TEST(FermiDirac, DerivativeIsTheOrderMinusHalfIntegral) {
  for (double eta : {-9.0, -2.5, -1.0, 0.5, 4.0}) {
    const double h = 1e-5;
    const double slope =
        (FermiDiracHalfDouble(eta + h, std::exp(eta + h)) - FermiDiracHalfDouble(eta - h, std::exp(eta - h))) / (2 * h);
    EXPECT_NEAR(FermiDiracMinusHalfDouble(eta, std::exp(eta)) / slope, 1, 1e-8) << eta;
  }
}

// ---- Fermi-Dirac against Boltzmann in whole sweeps --------------------------

TEST(FermiDirac, MatchesBoltzmannFarFromTheBandsAndFallsBelowItNearThem) {
  const std::vector<std::string> doped = {"45", "0", "45", "0", "1e19", "0", "1e14", "0"};
  SimulationState boltzmann = StateWith(Choose("Si-lit"), doped);
  SimulationState fermi = StateWith(Choose("Si-lit", Statistics::kFermiDirac), doped);
  int farFromBands = 0;
  for (double T : {20.0, 40.0, 77.0, 150.0, 300.0, 500.0, 700.0}) {
    const ResultRecord b = SolveFermiLevel(boltzmann, T);
    const ResultRecord f = SolveFermiLevel(fermi, T);
    const TemperatureTerms t = ComputeTemperatureTerms(fermi.constants, T);
    const double eta = (f.EF * fermi.constants.q - t.Ec) / static_cast<double>(t.kT);
    if (eta < -7) {
      ++farFromBands;
      EXPECT_NEAR(f.nT / b.nT, 1, 1e-3) << T;
    }
  }
  EXPECT_GT(farFromBands, 0);
  // At one and the same EF near the band edge the occupancy is F(eta), below exp(eta).
  const TemperatureTerms t = ComputeTemperatureTerms(fermi.constants, 300);
  const double EF = t.Ec - 0.5 * static_cast<double>(t.kT);
  const double ratio =
      static_cast<double>(ElectronDensity(fermi.constants, t, EF) / ElectronDensity(boltzmann.constants, t, EF));
  EXPECT_NEAR(ratio, QuadratureF(-0.5) / std::exp(-0.5), 1e-12);
  EXPECT_LT(ratio, 0.9);
}

TEST(Tolerance, RelativeForAnyChoiceButTheModelsSilicon) {
  // 4H-SiC's intrinsic density is some 1e-2 m^-3: far below the absolute tolerance.
  SimulationState s = StateWith(Choose("4H-SiC"));
  EXPECT_TRUE(s.constants.relativeTolerance);
  const ResultRecord r = SolveFermiLevel(s, 300);
  EXPECT_GT(r.nT, 0);
  EXPECT_NEAR(r.nT / r.pT, 1, 1e-9);
  // Down to 1 K with extended precision: the densities underflow a double, not the solve.
  SimulationState cold = StateWith(Choose("Si-lit"), {"45", "0", "0", "0", "1e15", "0", "0", "0"});
  const ResultRecord r1 = SolveFermiLevel(cold, 1);
  EXPECT_GT(r1.EF, 1.0);  // near the donor level, 45 meV below Ec
  EXPECT_LT(r1.EF, 1.17);
}

}  // namespace
}  // namespace carrier

namespace carrier {
namespace {

// ---- Altermatt et al. 2006 ----------------------------------------------------

struct AltermattCase {
  IonisationModel model;
  bool donor;
  const char* E0meV;
  double paperMinimum;  // the lowest ionised fraction at 300 K read from the paper's Fig. 5
  double allowance;
};

// Single species in Si-lit at 300 K: the ionised fraction at density N (cm^-3), and the state.
double IonisedAt300K(const AltermattCase& c, double N, SimulationState& s) {
  ModelChoice choice = Choose("Si-lit");
  (c.donor ? choice.donorModel[0] : choice.acceptorModel[0]) = c.model;
  std::vector<std::string> edits(8, "0");
  edits[c.donor ? 0 : 2] = c.E0meV;
  char density[32];
  std::snprintf(density, sizeof density, "%.6g", N);
  edits[c.donor ? 4 : 6] = density;
  s = StateWith(choice, edits);
  SolveFermiLevel(s, 300);
  const ChargeTotals totals = ChargeBalance(s.si, s.constants, ComputeTemperatureTerms(s.constants, 300), s.solver.EF);
  return static_cast<double>(c.donor ? (totals.positiveCharge - totals.holes) / s.si.Nd1
                                     : (totals.negativeCharge - totals.electrons) / s.si.Na1);
}

TEST(Altermatt, LowestIonisedFractionAt300KIsThePapersFigure) {
  // Fig. 5 of the paper: about 0.76 (P), 0.66 (As), 0.73 (B). Its Table 1 gives B
  // a deeper minimum (docs/model.md): hence the wider allowance there.
  const AltermattCase cases[] = {{IonisationModel::kAltermattP, true, "45.5", 0.76, 0.015},
                                 {IonisationModel::kAltermattAs, true, "53.7", 0.66, 0.015},
                                 {IonisationModel::kAltermattB, false, "44.39", 0.73, 0.035}};
  for (const AltermattCase& c : cases) {
    SimulationState s;
    double lowest = 1;
    for (double decade = 17; decade <= 20; decade += 0.05)
      lowest = std::min(lowest, IonisedAt300K(c, std::pow(10, decade), s));
    EXPECT_NEAR(lowest, c.paperMinimum, c.allowance) << IonisationModelName(c.model);
  }
}

TEST(Altermatt, FractionIsTheClosedFormAtTheSolvedDensity) {
  // Phosphorus, 1e18 cm^-3: E = 45.5 meV / (1 + (1e18/3e18)^2), b = 1 / (1 + (1e18/6e18)^2.3).
  SimulationState s;
  const double fraction = IonisedAt300K({IonisationModel::kAltermattP, true, "45.5", 0, 0}, 1e18, s);
  const double n = SolveFermiLevel(s, 300).nT;
  const double level = 45.5e-3 / (1 + std::pow(1.0 / 3, 2)), b = 1 / (1 + std::pow(1.0 / 6, 2.3));
  const double kT = kCodataK * 300 / kCodataQ;
  EXPECT_NEAR(fraction, 1 - b * n / (n + 0.5 * GreenNc300() * std::exp(-level / kT)), 1e-9);
  EXPECT_NEAR(n / (fraction * 1e18), 1, 1e-6);  // and neutrality: n = Nd+ (p is negligible)
}

}  // namespace
}  // namespace carrier
