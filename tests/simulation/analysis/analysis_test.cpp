#include <gtest/gtest.h>
#include "simulation/analysis/arrhenius_fit.h"
#include "simulation/analysis/boltzmann_validity.h"
#include "simulation/analysis/energy_levels.h"
#include "simulation/analysis/ionisation.h"
#include "simulation/model/material.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/model/carrier_model.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/temperature_sweep.h"
#include "tests/fakes.h"

namespace carrier {
namespace {

using testing::FakeFields;
using testing::RunPreset;
using testing::ScriptedPrompt;

// The record of the sweep step nearest to T (the sweep's T drifts off the 0.1 K grid).
int RecordIndex(double T) { return static_cast<int>(std::lround((T - 10) * 10)); }

SimulationState RunWithFields(const FakeFields& fields) {
  return testing::StateFor(fields, ModelChoice(), testing::Stage::kAfterRun);
}

const SimulationState& PresetRun(int preset) {
  static SimulationState runs[4];
  static bool done[4] = {};
  if (!done[preset - 1]) {
    PointChartSet charts;
    RunPreset(runs[preset - 1], charts, preset);
    done[preset - 1] = true;
  }
  return runs[preset - 1];
}

std::vector<std::string> Labels(const std::vector<LabelledCurve>& curves) {
  std::vector<std::string> labels;
  labels.reserve(curves.size());
  for (const LabelledCurve& c : curves) labels.push_back(c.label);
  return labels;
}

TEST(IonisedFraction, SingleDonorMatchesTheClosedFormOfNeutrality) {
  // One donor, no acceptors, holes negligible: n = Nd+ with n = A u and
  // Nd+ = Nd / (2 B u + 1), u = exp((EF - Ec) / kT), B = exp(Ed / kT). The
  // quadratic 2AB u^2 + A u - Nd = 0 gives Nd+/Nd = 2A / (A + sqrt(A^2 + 8ABNd)).
  const SimulationState& s = PresetRun(1);
  const MaterialConstants c = RunConstants();
  const std::vector<LabelledCurve> curves = IonisedFractionCurves(s);
  ASSERT_EQ(Labels(curves), std::vector<std::string>{"Nd1+/Nd1"});
  const Extended Nd = s.si.Nd1;
  for (double T : {10.0, 30.0, 77.0, 150.0, 200.0}) {
    SCOPED_TRACE(T);
    const ResultRecord& r = s.resultTable[RecordIndex(T)];
    ASSERT_LT(r.pT * 1e6, 1.0);  // holes really are negligible here
    const TemperatureTerms terms = ComputeTemperatureTerms(c, r.T);
    const Extended A = terms.electronPrefactor;
    const Extended B = std::exp(Extended(s.si.Ed1) / terms.kT);
    const Extended closedForm = 2 * A / (A + std::sqrt(A * A + 8 * A * B * Nd));
    const ChartPoint& p = curves[0].points[RecordIndex(T)];
    EXPECT_EQ(p.x, r.T);
    // The bisection leaves |n - Nd+| <= 1e8 m^-3, which bounds Nd+ within 2e8 of the root.
    EXPECT_NEAR(p.y, static_cast<double>(closedForm), static_cast<double>(2e8L / Nd));
  }
}

TEST(IonisedFraction, FreezeOutAndSaturationOfTheFirstPreset) {
  const SimulationState& s = PresetRun(1);
  const std::vector<ChartPoint> f = IonisedFractionCurves(s)[0].points;
  ASSERT_EQ(f.size(), 6901u);
  EXPECT_LT(f[RecordIndex(10)].y, 1e-9);
  EXPECT_GT(f[RecordIndex(10)].y, 1e-10);
  // At 300 K holes are 3.75e3 cm^-3 against 1e16 donors, so Nd+/Nd is nT / Nd.
  EXPECT_NEAR(f[RecordIndex(300)].y, s.resultTable[RecordIndex(300)].nT / 1e16, 1e-9);
  EXPECT_NEAR(f[RecordIndex(300)].y, 0.996852, 1e-6);
}

// The neutral share where the fraction rounds to 1: 1 - f = g e / (g e + 1) with
// e = exp((EF - level) / kT) for a donor, from the energy-level tab's Ec - Ed and
// the record's EF; where it is large, 1 - f itself.
TEST(IonisedFraction, NeutralShareKeepsWhatOneMinusTheFractionLoses) {
  const SimulationState& s = PresetRun(4);
  const std::vector<LabelledCurve> fractions = IonisedFractionCurves(s);
  const std::vector<LabelledCurve> neutral = IonisedFractionCurves(s, true);
  ASSERT_EQ(Labels(neutral), (std::vector<std::string>{"1-Nd1+/Nd1", "1-Nd2+/Nd2", "1-Na1-/Na1", "1-Na2-/Na2"}));
  const EnergyLevelCurves levels = ComputeEnergyLevelCurves(s);
  const MaterialConstants c = RunConstants();
  const double kOverQ = c.k / c.q;
  int tiny = 0;
  for (std::size_t i = 0; i < neutral[0].points.size(); ++i) {
    const double T = neutral[0].points[i].x;
    const double f = fractions[0].points[i].y, n = neutral[0].points[i].y;
    ASSERT_GT(n, 0);
    if (n > 1e-6) {
      EXPECT_NEAR(n, 1 - f, 1e-15);
    } else {
      const double ge = 2 * std::exp((levels.EF[i].y - levels.dopantLevels[0].points[i].y) / (kOverQ * T));
      EXPECT_NEAR(n, ge / (ge + 1), n * 1e-9);
      if (1 - f == 0) ++tiny;
    }
  }
  EXPECT_GT(tiny, 0);  // where 1 - f in double says nothing at all
}

TEST(IonisedFraction, ChargesFromTheFractionsBalanceForEveryPreset) {
  for (int preset = 1; preset <= 4; ++preset) {
    const SimulationState& s = PresetRun(preset);
    const std::vector<LabelledCurve> curves = IonisedFractionCurves(s);
    const double densities[] = {s.si.Nd1, s.si.Nd2, s.si.Na1, s.si.Na2};
    for (double T : {10.0, 50.0, 150.0, 300.0, 700.0}) {
      SCOPED_TRACE(::testing::Message() << "preset " << preset << " T " << T);
      const ResultRecord& r = s.resultTable[RecordIndex(T)];
      Extended positive = Extended(r.pT) * 1e6;
      Extended negative = Extended(r.nT) * 1e6;
      std::size_t curve = 0;
      for (int species = 0; species < 4; ++species) {
        if (densities[species] == 0) continue;
        const Extended ionised = Extended(curves[curve++].points[RecordIndex(T)].y) * densities[species];
        (species < 2 ? positive : negative) += ionised;
      }
      ASSERT_EQ(curve, curves.size());
      // The solver's tolerance, plus EF having been stored in eV.
      EXPECT_LE(std::fabs(static_cast<double>(positive - negative)), 1e8 + 1e-12 * static_cast<double>(negative));
    }
  }
}

TEST(PhysicsCurves, SpeciesWithNonZeroDensityOnly) {
  struct Case {
    int preset;
    std::vector<std::string> fractions;
    std::vector<std::string> levels;
  };
  const Case cases[] = {
      {1, {"Nd1+/Nd1"}, {"Ec-Ed1"}},
      {2, {"Nd1+/Nd1", "Na1-/Na1"}, {"Ec-Ed1", "Ea1"}},
      {3, {"Nd1+/Nd1", "Na1-/Na1"}, {"Ec-Ed1", "Ea1"}},
      {4, {"Nd1+/Nd1", "Nd2+/Nd2", "Na1-/Na1", "Na2-/Na2"}, {"Ec-Ed1", "Ec-Ed2", "Ea1", "Ea2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    const SimulationState& s = PresetRun(c.preset);
    const std::vector<LabelledCurve> fractions = IonisedFractionCurves(s);
    const EnergyLevelCurves levels = ComputeEnergyLevelCurves(s);
    EXPECT_EQ(Labels(fractions), c.fractions);
    EXPECT_EQ(Labels(levels.dopantLevels), c.levels);
    // Each curve says which species it is, as its label does.
    for (const std::vector<LabelledCurve>* set : {&fractions, &levels.dopantLevels}) {
      for (const LabelledCurve& curve : *set) {
        const bool donor = curve.label.find('d') != std::string::npos;
        const int number = curve.label.find('2') != std::string::npos ? 2 : 1;
        EXPECT_EQ(curve.species.donor, donor) << curve.label;
        EXPECT_EQ(curve.species.number, number) << curve.label;
      }
    }
    for (const LabelledCurve& curve : fractions) EXPECT_EQ(curve.points.size(), 6901u);
  }
}

TEST(PhysicsCurves, AnOpenedStateGivesTheCurvesOfItsRun) {
  // Open restores the entered values and the records, not the constants or the SI forms.
  const SimulationState& run = PresetRun(4);
  SimulationState opened;
  opened.entered = run.entered;
  opened.resultTable = run.resultTable;
  opened.recordCount = run.recordCount;
  opened.resultsPresent = 1;

  const std::vector<LabelledCurve> a = IonisedFractionCurves(run);
  const std::vector<LabelledCurve> b = IonisedFractionCurves(opened);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].points.size(), b[i].points.size());
    for (std::size_t j = 0; j < a[i].points.size(); ++j) ASSERT_EQ(a[i].points[j].y, b[i].points[j].y);
  }
  const EnergyLevelCurves la = ComputeEnergyLevelCurves(run);
  const EnergyLevelCurves lb = ComputeEnergyLevelCurves(opened);
  ASSERT_EQ(la.dopantLevels.size(), lb.dopantLevels.size());
  for (std::size_t i = 0; i < la.dopantLevels.size(); ++i) {
    EXPECT_EQ(la.dopantLevels[i].points.back().y, lb.dopantLevels[i].points.back().y);
  }
  EXPECT_EQ(la.Ei.back().y, lb.Ei.back().y);
}

TEST(PhysicsCurves, RecordsOutsideTheModelAreSkipped) {
  SimulationState s;
  s.entered.Ed1 = 39;
  s.entered.Nd1 = 1e16;
  const ResultRecord records[] = {{0, 0, 0, 0}, {5, 1.1, 1, 0}, {10, 1.1489, 4.4e6, 0}, {20, 1.14, 1e9, 0}};
  for (const ResultRecord& r : records) s.resultTable[static_cast<std::size_t>(s.recordCount++)] = r;
  s.resultTable[static_cast<std::size_t>(s.recordCount)] = {30, 1.1, 1, 1};  // beyond recordCount

  const std::vector<LabelledCurve> fractions = IonisedFractionCurves(s);
  ASSERT_EQ(fractions.size(), 1u);
  ASSERT_EQ(fractions[0].points.size(), 2u);
  EXPECT_EQ(fractions[0].points[0].x, 10);
  EXPECT_EQ(fractions[0].points[1].x, 20);
  EXPECT_EQ(ComputeEnergyLevelCurves(s).EF.size(), 2u);
}

TEST(EnergyLevels, ElectronsEqualHolesAtTheIntrinsicLevel) {
  const MaterialConstants c = RunConstants();
  for (double T : {10.0, 77.0, 300.0, 700.0}) {
    SCOPED_TRACE(T);
    const TemperatureTerms terms = ComputeTemperatureTerms(c, T);
    const double Ei = IntrinsicLevel(c, T);
    const Extended n = ElectronDensity(c, terms, Ei);
    const Extended p = HoleDensity(c, terms, Ei);
    ASSERT_GT(p, 0);
    // Ei is rounded to double: at 10 K one ulp of it is 1e-13 kT.
    EXPECT_LT(std::fabs(static_cast<double>((n - p) / p)), 1e-12);
  }
  // By hand: Ec(300) = 1.17 - 4.73e-4 * 300^2 / 936 eV; Ei = Ec/2 - 0.512761 kT, kT = 25.8502 meV.
  EXPECT_NEAR(IntrinsicLevel(c, 300) / c.q, 0.549005, 1e-6);
}

TEST(EnergyLevels, CurvesOfTheFourthPreset) {
  const SimulationState& s = PresetRun(4);
  const MaterialConstants c = RunConstants();
  const EnergyLevelCurves levels = ComputeEnergyLevelCurves(s);
  ASSERT_EQ(levels.Ec.size(), 6901u);
  ASSERT_EQ(levels.Ev.size(), 6901u);
  ASSERT_EQ(levels.EF.size(), 6901u);
  ASSERT_EQ(levels.Ei.size(), 6901u);
  EXPECT_NEAR(levels.Ec.front().y, BandEdge(c, 10) / c.q, 1e-15);
  EXPECT_NEAR(levels.Ec.back().y, 0.996519, 1e-6);  // 1.17 - 4.73e-4 * 700^2 / 1336 eV
  const std::vector<double> belowEc = {0.039, 0.100};
  const std::vector<double> aboveEv = {0.045, 0.100};
  for (std::size_t i : {std::size_t{0}, std::size_t{3000}, std::size_t{6900}}) {
    SCOPED_TRACE(i);
    const double Ec = levels.Ec[i].y;
    EXPECT_EQ(levels.Ev[i].y, 0);
    EXPECT_EQ(levels.EF[i].y, s.resultTable[i].EF);
    EXPECT_NEAR(levels.dopantLevels[0].points[i].y, Ec - belowEc[0], 1e-12);
    EXPECT_NEAR(levels.dopantLevels[1].points[i].y, Ec - belowEc[1], 1e-12);
    EXPECT_NEAR(levels.dopantLevels[2].points[i].y, aboveEv[0], 1e-12);
    EXPECT_NEAR(levels.dopantLevels[3].points[i].y, aboveEv[1], 1e-12);
    EXPECT_GT(levels.EF[i].y, 0);
    EXPECT_LT(levels.EF[i].y, Ec);
    EXPECT_NEAR(levels.Ei[i].y, IntrinsicLevel(c, levels.Ei[i].x) / c.q, 1e-15);
  }
}

TEST(Arrhenius, FreezeOutOfTheSweepShowsTheDonorEnergy) {
  // Without the density-of-states factor the freeze-out is a pure exponential:
  // uncompensated n = sqrt(Nc Nd / 2) exp(-Ed / 2kT), so n / T^(3/4) gives Ed/2;
  // compensated n = Nc (Nd - Na) / 2Na exp(-Ed / kT), so n / T^(3/2) gives Ed.
  struct Case {
    int preset;
    double power;
    double expectedMeV;
  };
  for (const Case& c : {Case{1, 0.75, 19.5}, Case{2, 1.5, 39.0}}) {
    SCOPED_TRACE(c.preset);
    const SimulationState& s = PresetRun(c.preset);
    std::vector<ChartPoint> points;
    for (int i = 0; i < s.recordCount; ++i) {
      const ResultRecord& r = s.resultTable[static_cast<std::size_t>(i)];
      points.push_back({r.T, r.nT});
    }
    const ArrheniusFit fit = FitArrhenius(points, 10, 20, RunConstants(), c.power);
    ASSERT_TRUE(fit.fitted());
    EXPECT_EQ(fit.pointCount, 100);
    EXPECT_NEAR(fit.activationEnergyMeV, c.expectedMeV, 1e-4);
  }
}

TEST(BoltzmannValidity, RunsOfRecordsNearABandEdge) {
  const MaterialConstants c = RunConstants();
  SimulationState s;
  // EF at a given number of kT from Ec (positive) or from Ev (negative); 0 = a skipped record.
  const double distances[] = {10, 2.9, 3.2, -1, -2, 1, 0, 1, 1, 10, 2};
  double T = 100;
  for (double d : distances) {
    const Extended kT = Extended(c.k) * T;
    const Extended EF = d > 0 ? BandEdge(c, T) - d * kT : -d * kT;
    const double recordT = d == 0 ? 5 : T;
    s.resultTable[static_cast<std::size_t>(s.recordCount++)] = {recordT, static_cast<double>(EF / c.q), 1, 1};
    T += 1;
  }
  const std::vector<TemperatureRange> ranges = BoltzmannInvalidRanges(s);
  struct Expected {
    double Tstart, Tend;
    NearBandEdge edge;
  };
  const Expected expected[] = {{101, 101, NearBandEdge::kConduction},
                               {103, 104, NearBandEdge::kValence},
                               {105, 105, NearBandEdge::kConduction},  // a change of edge ends a run
                               {107, 108, NearBandEdge::kConduction},  // so does a skipped record
                               {110, 110, NearBandEdge::kConduction}};
  ASSERT_EQ(ranges.size(), std::size(expected));
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ranges[i].Tstart, expected[i].Tstart);
    EXPECT_EQ(ranges[i].Tend, expected[i].Tend);
    EXPECT_EQ(ranges[i].edge, expected[i].edge);
  }
}

TEST(BoltzmannValidity, HeavyDopingReachesTheBandEdges) {
  const MaterialConstants c = RunConstants();
  EXPECT_TRUE(BoltzmannInvalidRanges(PresetRun(1)).empty());
  struct Case {
    int densityEdit;  // Edit5 Nd1 (Ed1 39 meV) or Edit7 Na1 (Ea1 45 meV)
    NearBandEdge edge;
  };
  for (const Case& k : {Case{5, NearBandEdge::kConduction}, Case{7, NearBandEdge::kValence}}) {
    SCOPED_TRACE(k.densityEdit);
    FakeFields fields;
    fields.texts[ParameterField::kNd1] = "0";
    fields.texts[ParameterField::kEa1] = "45";
    fields.texts[FieldOfEdit(k.densityEdit)] = "1E19";
    const SimulationState s = RunWithFields(fields);
    const std::vector<TemperatureRange> ranges = BoltzmannInvalidRanges(s);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].edge, k.edge);
    EXPECT_EQ(ranges[0].Tend, s.resultTable[static_cast<std::size_t>(s.recordCount - 1)].T);
    // The run starts where the distance first drops to 3 kT.
    const int first = RecordIndex(ranges[0].Tstart);
    ASSERT_GT(first, 0);
    auto distance = [&](int i) {
      const ResultRecord& r = s.resultTable[static_cast<std::size_t>(i)];
      const double EF = r.EF * c.q;
      const double d = k.edge == NearBandEdge::kConduction ? BandEdge(c, r.T) - EF : EF;
      return d / (c.k * r.T);
    };
    EXPECT_LE(distance(first), 3);
    EXPECT_GT(distance(first - 1), 3);
  }
}

}  // namespace
}  // namespace carrier
