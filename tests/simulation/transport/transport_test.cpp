// Transport against published figures and closed forms written here: the
// resistivity of silicon (ASTM F723), low-doping mobilities at 300 K, the
// intrinsic resistivity of germanium, the Hall coefficient's sign and where a
// p-type crystal's Hall coefficient changes sign.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulation/model/model_choice.h"
#include "simulation/solver/sweep_records.h"
#include "simulation/transport/mobility.h"
#include "simulation/transport/record_transport.h"

namespace carrier {
namespace {

constexpr double kCharge = 1.602176634e-19;  // C, CODATA 2018

EnteredParameters Doping(double Ed1, double Nd1, double Ea1, double Na1) {
  EnteredParameters e;
  e.Ed1 = Ed1;
  e.Nd1 = Nd1;
  e.Ea1 = Ea1;
  e.Na1 = Na1;
  e.To = 10;
  e.Te = 700;
  return e;
}

ModelChoice Choice(const std::string& material, MobilityModel mobility) {
  ModelChoice c;
  c.material = *FindBuiltInMaterial(material);
  c.mobility = mobility;
  return c;
}

TransportValues At(const EnteredParameters& e, const ModelChoice& choice, double T) {
  const ResultRecord r = SolveAtTemperatures(e, choice, {T}).at(0);
  TransportValues v;
  EXPECT_TRUE(RecordTransport(e, choice).At(r, v));
  return v;
}

struct ResistivityCase {
  const char* material;
  MobilityModel mobility;
  bool boron;        // 1e16 B, else 1e15 P
  double astmOhmCm;  // ASTM F723 (Thurber et al. 1981)
};

TEST(Transport, SiliconResistivityAt300KWithinTenPercentOfAstmF723) {
  const ResistivityCase cases[] = {
      {"Si", MobilityModel::kScattering, false, 4.45},     {"Si", MobilityModel::kScattering, true, 1.40},
      {"Si-lit", MobilityModel::kScattering, false, 4.45}, {"Si-lit", MobilityModel::kScattering, true, 1.40},
      {"Si", MobilityModel::kArora, false, 4.45},          {"Si-lit", MobilityModel::kArora, true, 1.40},
  };
  for (const ResistivityCase& c : cases) {
    SCOPED_TRACE(std::string(c.material) + (c.boron ? " B 1e16 " : " P 1e15 ") + MobilityModelName(c.mobility));
    const EnteredParameters e = c.boron ? Doping(0, 0, 45, 1e16) : Doping(45, 1e15, 0, 0);
    const ModelChoice choice = Choice(c.material, c.mobility);
    const TransportValues v = At(e, choice, 300);
    EXPECT_NEAR(v.rho, c.astmOhmCm, 0.10 * c.astmOhmCm);
    // A single-carrier crystal: RH = -1/(q n) or +1/(q p) with the Hall factor 1.
    const ResultRecord r = SolveAtTemperatures(e, choice, {300}).at(0);
    EXPECT_EQ(v.hallCoefficient > 0, c.boron);
    EXPECT_NEAR(std::fabs(v.hallCoefficient) * kCharge * (c.boron ? r.pT : r.nT), 1, 1e-6);
  }
}

// ASTM F723 (Thurber et al., NBS Special Publication 400-64, 1981): resistivity of
// boron- and phosphorus-doped silicon at 23 degrees C against the dopant density.
double AstmBoronOhmCm(double N) { return 1.305e16 / N + 1.133e17 / (N * (1 + std::pow(2.58e-19 * N, -0.737))); }
double AstmPhosphorusOhmCm(double N) {
  const double x = std::log10(N) - 16;
  const double z =
      (-3.0769 + x * (2.2108 + x * (-0.62272 + x * 0.057501))) / (1 + x * (-0.68157 + x * (0.19833 + x * -0.018376)));
  return 6.242e18 / N * std::pow(10, z);
}

// Every decade from 1e13 to 1e20 cm^-3 at 296 K. Klaassen's model within 10 % with
// Altermatt's ionisation, and with the isolated level up to 1e18 (above the Mott
// density the isolated level leaves too few carriers free); Arora's within 15 %.
TEST(Transport, SiliconResistivityAcrossDopingAgainstAstmF723) {
  const struct {
    MobilityModel mobility;
    bool altermatt;
    double highestDensity, tolerance;
  } models[] = {
      {MobilityModel::kKlaassen, true, 1e20, 0.10},
      {MobilityModel::kKlaassen, false, 1e18, 0.10},
      {MobilityModel::kArora, true, 1e20, 0.15},
      {MobilityModel::kArora, false, 1e20, 0.15},
  };
  for (const auto& m : models) {
    for (const bool boron : {false, true}) {
      for (int decade = 13; decade <= 20; ++decade) {
        const double N = std::pow(10.0, decade);
        if (N > m.highestDensity) continue;
        SCOPED_TRACE(std::string(MobilityModelName(m.mobility)) + (m.altermatt ? " Altermatt " : " level ") +
                     (boron ? "B " : "P ") + std::to_string(decade));
        const EnteredParameters e = boron ? Doping(0, 0, 45, N) : Doping(45, N, 0, 0);
        ModelChoice choice = Choice("Si-lit", m.mobility);
        if (m.altermatt)
          (boron ? choice.acceptorModel[0] : choice.donorModel[0]) =
              boron ? IonisationModel::kAltermattB : IonisationModel::kAltermattP;
        const double astm = boron ? AstmBoronOhmCm(N) : AstmPhosphorusOhmCm(N);
        EXPECT_NEAR(At(e, choice, 296).rho, astm, m.tolerance * astm);
      }
    }
  }
}

struct MobilityCase {
  const char* material;
  MobilityModel mobility;
  double electrons, holes;  // cm^2/Vs at 300 K, low doping, as the data collections quote them
};

TEST(Transport, LowDopingMobilitiesAt300KWithinFivePercentOfTheSources) {
  const MobilityCase cases[] = {
      {"Si", MobilityModel::kScattering, 1400, 450},    {"Si-lit", MobilityModel::kArora, 1400, 450},
      {"Ge", MobilityModel::kScattering, 3900, 1900},   {"GaAs", MobilityModel::kScattering, 8500, 400},
      {"4H-SiC", MobilityModel::kScattering, 950, 120},
  };
  for (const MobilityCase& c : cases) {
    SCOPED_TRACE(c.material);
    // 1e12 shallow donors: every impurity term negligible.
    const TransportValues v = At(Doping(10, 1e12, 0, 0), Choice(c.material, c.mobility), 300);
    EXPECT_NEAR(v.electrons.mobility, c.electrons, 0.05 * c.electrons);
    EXPECT_NEAR(v.holes.mobility, c.holes, 0.05 * c.holes);
  }
}

// Lightly doped crystals from 77 K to 500 K against the power laws the data
// collections quote for lattice scattering: Si electrons 1400 (T/300)^-2.42 and
// holes 450 (T/300)^-2.20 (Jacoboni et al. 1977, Canali et al. 1975), Ge 3900
// (T/300)^-1.66 and 1900 (T/300)^-2.33, GaAs electrons 8500 (T/300)^-2.1 and
// holes 400 (T/300)^-2.2 (Sotoodeh et al. 2000): within 10 % at 1e13 cm^-3.
TEST(Transport, LightlyDopedMobilitiesFollowThePublishedLawsFrom77To500K) {
  const struct {
    const char* material;
    double electrons, electronExponent, holes, holeExponent;
  } cases[] = {
      {"Si-lit", 1400, 2.42, 450, 2.20},
      {"Ge", 3900, 1.66, 1900, 2.33},
      {"GaAs", 8500, 2.1, 400, 2.2},
  };
  for (const auto& c : cases) {
    for (const double T : {77.0, 150.0, 300.0, 500.0}) {
      SCOPED_TRACE(std::string(c.material) + " at " + std::to_string(T) + " K");
      const TransportValues v = At(Doping(10, 1e13, 0, 0), Choice(c.material, MobilityModel::kScattering), T);
      const double electrons = c.electrons * std::pow(T / 300, -c.electronExponent);
      const double holes = c.holes * std::pow(T / 300, -c.holeExponent);
      EXPECT_NEAR(v.electrons.mobility, electrons, 0.10 * electrons);
      EXPECT_NEAR(v.holes.mobility, holes, 0.10 * holes);
    }
  }
}

TEST(Transport, IntrinsicGermaniumAt300K) {
  const ModelChoice ge = Choice("Ge", MobilityModel::kScattering);
  const EnteredParameters none = Doping(0, 0, 0, 0);
  const TransportValues v = At(none, ge, 300);
  // About 47 Ohm cm with ni 2.4e13, 54 with ni 2.0e13 and mobilities 3900 and 1900;
  // the model's ni at 300 K is 2.0e13.
  EXPECT_NEAR(v.rho, 54, 0.05 * 54);
  // Electrons are the more mobile: RH = (muP - muN) / (q ni (muN + muP)) < 0.
  const ResultRecord r = SolveAtTemperatures(none, ge, {300}).at(0);
  const double ni = std::sqrt(r.nT * r.pT);
  EXPECT_LT(v.hallCoefficient, 0);
  EXPECT_NEAR(v.hallCoefficient, (1900.0 - 3900.0) / (kCharge * ni * (3900.0 + 1900.0)), 0.01 * 0.2 / (kCharge * ni));
  // And the Hall mobility of two carriers: |RH| sigma = muN - muP here.
  EXPECT_NEAR(v.hallMobility, 2000, 20);
}

// Germanium's intrinsic density from the densities of states of its source
// (Nc = 1.98e15 T^1.5, Nv = 9.6e14 T^1.5 cm^-3) and Varshni's gap (0.742 eV,
// 4.8e-4 eV/K, 235 K).
double GermaniumIntrinsic(double T) {
  const double kT = 1.380649e-23 * T / kCharge;
  const double Eg = 0.742 - 4.8e-4 * T * T / (T + 235);
  return std::sqrt(1.98e15 * 9.6e14) * std::pow(T, 1.5) * std::exp(-Eg / (2 * kT));
}

TEST(Transport, HallSignChangeOfPTypeGermaniumWhereHolesAndElectronsBalance) {
  // Shallow acceptors, fully ionised near room temperature: p - n = Na and
  // p muP^2 = n muN^2 give ni = Na b / (b^2 - 1), b = muN / muP.
  const double Na = 1e13;
  const EnteredParameters e = Doping(0, 0, 10, Na);
  const ModelChoice ge = Choice("Ge", MobilityModel::kScattering);
  auto balance = [&](double T) {
    const double b = 3900 * std::pow(T / 300, -1.66) / (1900 * std::pow(T / 300, -2.33));
    return GermaniumIntrinsic(T) - Na * b / (b * b - 1);
  };
  double low = 150, high = 400;
  for (int i = 0; i < 60; ++i) ((balance(0.5 * (low + high)) < 0) ? low : high) = 0.5 * (low + high);
  const double closedForm = 0.5 * (low + high);

  EXPECT_GT(closedForm, 200);
  // With the Hall factors by mechanism too: both carriers lattice-limited there
  // (1e13 cm^-3 impurities scatter little), so rn = rp = 3 pi / 8 and
  // p rp muP^2 = n rn muN^2 balances where p muP^2 = n muN^2 does.
  for (const bool byMechanism : {false, true}) {
    SCOPED_TRACE(byMechanism ? "Hall factors by mechanism" : "Hall factors 1");
    ModelChoice choice = ge;
    choice.hallFactorByMechanism = byMechanism;
    const std::vector<ResultRecord> records = SweepRecords(e, choice);
    const RecordTransport transport(e, choice);
    double signChange = 0;
    double previous = 0;
    for (const ResultRecord& r : records) {
      TransportValues v;
      ASSERT_TRUE(transport.At(r, v));
      if (previous > 0 && v.hallCoefficient < 0) {
        signChange = r.T;
        if (byMechanism) {
          EXPECT_NEAR(v.electrons.hallFactor, 3 * M_PI / 8, 0.01);
          EXPECT_NEAR(v.holes.hallFactor, 3 * M_PI / 8, 0.01);
        }
        break;
      }
      previous = v.hallCoefficient;
    }
    EXPECT_NEAR(signChange, closedForm, 1.0);
  }
}

TEST(Transport, ImpuritiesLowerTheMobilityAndFreezeOutRaisesIt) {
  const ModelChoice si = Choice("Si", MobilityModel::kScattering);
  const double pure = At(Doping(45, 1e13, 0, 0), si, 300).electrons.mobility;
  const TransportValues doped = At(Doping(45, 1e17, 0, 0), si, 300);
  EXPECT_LT(doped.electrons.mobility, pure);
  EXPECT_EQ(doped.electrons.limiting, ScatteringMechanism::kLattice);
  // Compensation: the same electrons, three times the ionised impurities.
  const TransportValues compensated = At(Doping(45, 2e17, 45, 1e17), si, 300);
  EXPECT_LT(compensated.electrons.ionised, doped.electrons.ionised / 2);
  // At 30 K most donors hold their electron: neutral impurities, no ionised ones.
  const TransportValues frozen = At(Doping(45, 1e17, 0, 0), si, 30);
  EXPECT_EQ(frozen.electrons.limiting, ScatteringMechanism::kNeutralImpurities);
}

TEST(Transport, HallFactorsByMechanism) {
  EXPECT_NEAR(MechanismHallFactor(ScatteringMechanism::kLattice), 1.1781, 1e-4);
  EXPECT_NEAR(MechanismHallFactor(ScatteringMechanism::kIonisedImpurities), 1.9328, 1e-4);
  ModelChoice si = Choice("Si", MobilityModel::kScattering);
  si.hallFactorByMechanism = true;
  // Lightly doped n-type, lattice-limited: RH = -r/(q n) with r near 3 pi / 8; the
  // few ionised donors cut the longest relaxation times, and so r, a little.
  const TransportValues v = At(Doping(45, 1e12, 0, 0), si, 300);
  EXPECT_NEAR(v.hallCoefficient * kCharge * 1e12, -3 * M_PI / 8, 0.01);
  EXPECT_LT(-v.hallCoefficient * kCharge * 1e12, 3 * M_PI / 8);
}

TEST(Transport, ProblemsNamed) {
  ModelChoice c = Choice("Ge", MobilityModel::kArora);
  EXPECT_NE(MobilityModelProblem(c).find("silicon"), std::string::npos);
  c.mobility = MobilityModel::kScattering;
  EXPECT_EQ(MobilityModelProblem(c), "");
  c.material.holeTransport.conductivityMass = 0;
  EXPECT_NE(MobilityModelProblem(c).find("mobility parameters"), std::string::npos);
}

}  // namespace
}  // namespace carrier
