// Degenerate crystals, where the Fermi level lies inside a band, against a neutrality
// solver written here: densities of states and gaps from the sources' figures
// (docs/model.md, "The built-in materials"), the Fermi-Dirac integral by quadrature, its own wide
// bracket and stopping rule.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulation/analysis/energy_levels.h"
#include "simulation/commands/run_command.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/model/model_choice.h"
#include "simulation/model/mott_warning.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/neutrality_warning.h"
#include "simulation/solver/sweep_records.h"
#include "tests/fakes.h"
#include "tests/simulation/fermi_dirac_quadrature.h"

namespace carrier {
namespace {

using testing::QuadratureF;

constexpr double kBoltzmannEVPerK = 1.380649e-23 / 1.602176634e-19;  // CODATA 2018

double Varshni(double Eg0, double alpha, double beta, double T) { return Eg0 - alpha * T * T / (T + beta); }

// Green 1990's silicon conduction band at 300 K, cm^-3, from his masses.
double GreenNc300() {
  const double m0 = 9.1093837015e-31, k = 1.380649e-23, h = 6.62607015e-34;
  const double mt = 0.1905 * 1.170 / Varshni(1.170, 4.73e-4, 636, 300), me = std::cbrt(mt * mt * 0.9163);
  return 6 * 2 * std::pow(2 * M_PI * me * m0 * k * 300 / (h * h), 1.5) * 1e-6;
}

// A crystal as its sources describe it, at one temperature; energies in eV from Ev.
struct Crystal {
  double Nc = 0, Nv = 0, Ec = 0, kT = 0;  // cm^-3, eV
  double Ev = 0;                          // eV: raised by gap narrowing
  double Nd = 0, Ed = 0, Na = 0, Ea = 0;  // cm^-3, eV below Ec / above Ev
  // Altermatt et al. 2006, Table 1, for the donors; g = 0: an isolated level (gD 2).
  double altermattNref = 0, altermattC = 0, altermattNb = 0, altermattD = 0, altermattG = 0;
  bool fermiDirac = true;  // else Boltzmann: exp(eta) for the occupancy

  double Occupancy(double eta) const { return fermiDirac ? QuadratureF(eta) : std::exp(eta); }
  double Electrons(double EF) const { return Nc * Occupancy((EF - Ec) / kT); }
  double Holes(double EF) const { return Nv * Occupancy((Ev - EF) / kT); }
  double IonisedDonors(double EF) const {
    if (Nd == 0) return 0;
    if (altermattG == 0) return Nd / (1 + 2 * std::exp((EF - Ec + Ed) / kT));
    const double level = Ed / (1 + std::pow(Nd / altermattNref, altermattC));
    const double bound = 1 / (1 + std::pow(Nd / altermattNb, altermattD));
    const double n = Electrons(EF);
    return Nd * (1 - bound * n / (n + altermattG * Nc * std::exp(-level / kT)));
  }
  double IonisedAcceptors(double EF) const { return Na == 0 ? 0 : Na / (1 + 4 * std::exp((Ev + Ea - EF) / kT)); }
  double Net(double EF) const { return Holes(EF) + IonisedDonors(EF) - Electrons(EF) - IonisedAcceptors(EF); }

  // Neutrality by bisection from 3 eV beyond either band edge to an interval of 1e-13 eV.
  double SolveEF() const {
    double low = Ev - 3, high = Ec + 3;
    EXPECT_GT(Net(low), 0);
    EXPECT_LT(Net(high), 0);
    while (high - low > 1e-13) {
      const double mid = 0.5 * (low + high);
      (Net(mid) > 0 ? low : high) = mid;
    }
    return 0.5 * (low + high);
  }
};

Crystal GaAs(double T) {
  Crystal c;
  c.Nc = 4.7e17 * std::pow(T / 300, 1.5);
  c.Nv = 9.0e18 * std::pow(T / 300, 1.5);
  c.Ec = Varshni(1.519, 5.405e-4, 204, T);
  c.kT = kBoltzmannEVPerK * T;
  return c;
}

Crystal Ge(double T) {
  Crystal c;
  c.Nc = 1.98e15 * std::pow(T, 1.5);
  c.Nv = 9.6e14 * std::pow(T, 1.5);
  c.Ec = Varshni(0.742, 4.8e-4, 235, T);
  c.kT = kBoltzmannEVPerK * T;
  return c;
}

// A crystal with one donor (Nd, Ed) or one acceptor species (Na, Ea).
Crystal Doped(Crystal c, double Nd, double Ed, double Na, double Ea) {
  c.Nd = Nd, c.Ed = Ed, c.Na = Na, c.Ea = Ea;
  return c;
}

struct DegenerateCase {
  const char* name;
  const char* material;
  Statistics statistics;
  IonisationModel donorModel;
  std::vector<std::string> edits;  // Ed1 Ed2 Ea1 Ea2 Nd1 Nd2 Na1 Na2
  std::function<Crystal(double T)> crystal;
  std::vector<double> temperatures;
};

std::vector<DegenerateCase> Cases() {
  return {
      {"GaAs n 1e19",
       "GaAs",
       Statistics::kFermiDirac,
       IonisationModel::kIsolatedLevel,
       {"5", "0", "0", "0", "1e19", "0", "0", "0"},
       [](double T) { return Doped(GaAs(T), 1e19, 0.005, 0, 0); },
       {10, 77, 150, 300, 500, 700}},
      {"GaAs n 1e18",
       "GaAs",
       Statistics::kFermiDirac,
       IonisationModel::kIsolatedLevel,
       {"6", "0", "0", "0", "1e18", "0", "0", "0"},
       [](double T) { return Doped(GaAs(T), 1e18, 0.006, 0, 0); },
       {25, 77, 150, 251, 300}},
      {"Ge p 3e19",
       "Ge",
       Statistics::kFermiDirac,
       IonisationModel::kIsolatedLevel,
       {"0", "0", "10", "0", "0", "0", "3e19", "0"},
       [](double T) { return Doped(Ge(T), 0, 0, 3e19, 0.010); },
       {30, 77, 150, 300}},
      {"Si-lit Altermatt P 1e20",
       "Si-lit",
       Statistics::kBoltzmann,
       IonisationModel::kAltermattP,
       {"45.5", "0", "0", "0", "1e20", "0", "0", "0"},
       [](double) {
         // Only at 300 K, where Green's masses give Nc here and Nv is the quoted 2.66e19.
         Crystal c;
         c.Nc = GreenNc300(), c.Nv = 2.66e19, c.Ec = Varshni(1.170, 4.73e-4, 636, 300), c.kT = kBoltzmannEVPerK * 300;
         c.Nd = 1e20, c.Ed = 0.0455;
         c.altermattNref = 3e18, c.altermattC = 2, c.altermattNb = 6e18, c.altermattD = 2.3, c.altermattG = 0.5;
         c.fermiDirac = false;
         return c;
       },
       {300}},
  };
}

ModelChoice ChoiceOf(const DegenerateCase& c) {
  ModelChoice choice;
  choice.material = *FindBuiltInMaterial(c.material);
  choice.statistics = c.statistics;
  choice.donorModel[0] = c.donorModel;
  return choice;
}

EnteredParameters Entered(const std::vector<std::string>& edits) {
  EnteredParameters e;
  double* slots[] = {&e.Ed1, &e.Ed2, &e.Ea1, &e.Ea2, &e.Nd1, &e.Nd2, &e.Na1, &e.Na2};
  for (std::size_t i = 0; i < edits.size(); ++i) *slots[i] = std::stod(edits[i]);
  return e;
}

TEST(Degenerate, FermiLevelAndDensityAgreeWithAnIndependentSolver) {
  for (const DegenerateCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    UnmetBalance unmet;
    const std::vector<ResultRecord> solved = SolveAtTemperatures(Entered(c.edits), ChoiceOf(c), c.temperatures, &unmet);
    EXPECT_FALSE(unmet.Any());
    int insideBand = 0;
    for (std::size_t i = 0; i < solved.size(); ++i) {
      const double T = c.temperatures[i];
      const Crystal crystal = c.crystal(T);
      const double EF = crystal.SolveEF();
      insideBand += EF > crystal.Ec || EF < 0;
      EXPECT_NEAR(solved[i].EF / EF, 1, 1e-6) << T << " K";
      const double majority = crystal.Nd > 0 ? solved[i].nT : solved[i].pT;
      const double expected = crystal.Nd > 0 ? crystal.Electrons(EF) : crystal.Holes(EF);
      EXPECT_NEAR(majority / expected, 1, 1e-6) << T << " K";
    }
    EXPECT_GT(insideBand, 0);  // each case reaches into a band somewhere
  }
  // The figures of the report that found the fault: GaAs, 5 meV, 1e19 at 300 K.
  const Crystal gaas = Cases()[0].crystal(300);
  EXPECT_NEAR(gaas.SolveEF() - gaas.Ec, 0.0357, 0.0001);
  EXPECT_NEAR(gaas.Electrons(gaas.SolveEF()) / 9.39e17, 1, 1e-3);
  const Crystal silicon = Cases()[3].crystal(300);
  EXPECT_NEAR(silicon.Electrons(silicon.SolveEF()) / 9.99e19, 1, 1e-3);
}

TEST(Degenerate, EveryRecordOfASweepIsNeutralByItsOwnDensitiesAndFractions) {
  const DegenerateCase c = Cases()[1];  // GaAs 1e18: in the band from about 25 K to 251 K
  ModelChoice choice = ChoiceOf(c);
  choice.stepK = 0.5;
  EnteredParameters e = Entered(c.edits);
  e.To = 10, e.Te = 700;
  UnmetBalance unmet;
  const std::vector<ResultRecord> records = SweepRecords(e, choice, kAllCores, &unmet);
  ASSERT_EQ(records.size(), 1381u);
  EXPECT_FALSE(unmet.Any());
  for (const ResultRecord& r : records) {
    const Crystal crystal = c.crystal(r.T);
    const double ionised = crystal.IonisedDonors(r.EF);
    ASSERT_NEAR((r.nT - r.pT) / ionised, 1, 1e-6) << r.T << " K";
  }
}

// The model's own silicon keeps the interval between the band edges; where the
// root lies beyond Ec its records are flagged, exactly there.
TEST(Degenerate, DefaultChoiceFlagsEveryRecordWhoseRootLiesBeyondTheBandEdge) {
  auto s = std::make_unique<SimulationState>();
  testing::FakeFields fields;
  fields.texts[ParameterField::kNd1] = "1e21";
  testing::ScriptedPrompt prompt;
  PointChartSet charts;
  RunCommand(*s, prompt, fields, charts);
  ASSERT_TRUE(s->unmetBalance.Any());
  // The model's constants (older than CODATA) and its 6.28 for 2 pi.
  const double k = 1.3804e-23, q = 1.602e-19, h = 6.624e-34;
  int flagged = 0, checked = 0;
  for (int i = 0; i < s->recordCount; ++i) {
    const ResultRecord& r = s->resultTable[static_cast<std::size_t>(i)];
    const double kT = k * r.T / q, Ec = Varshni(1.17, 4.73e-4, 636, r.T);
    const double Nc = 12 * std::pow(6.28 * 3.00597e-31 * k * r.T / (h * h), 1.5) * 1e-6;
    // With EF at Ec, n = Nc; the root lies above Ec where the ionised donors exceed it.
    const double excess = 1e21 / (1 + 2 * std::exp(0.039 / kT)) / Nc - 1;
    if (std::fabs(excess) < 1e-6) continue;
    ++checked;
    bool inSpan = false;
    for (const auto& span : s->unmetBalance.spans) inSpan |= r.T >= span.first && r.T <= span.second;
    ASSERT_EQ(inSpan, excess > 0) << r.T << " K";
    flagged += inSpan;
    if (inSpan) {
      ASSERT_NEAR(r.EF, Ec, 1e-3) << r.T << " K";  // sits on the edge
    }
  }
  EXPECT_EQ(flagged, s->unmetBalance.records);
  EXPECT_GT(checked, 6800);
  EXPECT_NE(UnmetBalanceText(s->unmetBalance, true).find(UnmetBalanceRanges(s->unmetBalance)), std::string::npos);

  // 1e19 lies inside the gap at every temperature: nothing flagged, though the
  // absolute tolerance cannot be met at such densities.
  fields.texts[ParameterField::kNd1] = "1e19";
  prompt.answers = {kAnswerYes};
  RunCommand(*s, prompt, fields, charts);
  EXPECT_FALSE(s->unmetBalance.Any());
  EXPECT_EQ(UnmetBalanceText(s->unmetBalance, true), "");
}

// Klaassen, Slotboom and de Graaff 1992, written out here: 6.92 meV (F + sqrt(F^2 + 0.5)),
// F = ln(N / 1.3e17 cm^-3).
double KlaassenNarrowingEV(double N) {
  const long double F = std::log(static_cast<long double>(N) / 1.3e17L);
  return static_cast<double>(6.92e-3L * (F + std::sqrt(F * F + 0.5L)));
}

TEST(GapNarrowing, IsKlaassensFormulaOfTheTotalDopantDensity) {
  for (double N : {1e10, 1e15, 1.3e17, 1e18, 1e19, 1e20, 1e21}) {
    EXPECT_NEAR(GapNarrowingEV(GapNarrowing::kKlaassen, N) / KlaassenNarrowingEV(N), 1, 1e-12) << N;
  }
  EXPECT_NEAR(GapNarrowingEV(GapNarrowing::kKlaassen, 1.3e17), 6.92e-3 * std::sqrt(0.5), 1e-15);
  EXPECT_EQ(GapNarrowingEV(GapNarrowing::kKlaassen, 0), 0);
  EXPECT_EQ(GapNarrowingEV(GapNarrowing::kNone, 1e20), 0);
  // Every species counts: 4e18 of donors and 6e18 of acceptors narrow as 1e19.
  ModelChoice choice;
  choice.material = *FindBuiltInMaterial("Si-lit");
  choice.gapNarrowing = GapNarrowing::kKlaassen;
  const MaterialConstants c = ChosenConstants(choice, Entered({"45", "0", "45", "0", "4e18", "0", "6e18", "0"}));
  EXPECT_NEAR(2 * c.Ev / c.q, KlaassenNarrowingEV(1e19), 1e-12);
  EXPECT_EQ(c.conductionShift, c.Ev);
  // Not for other materials; and no trace in the model's own silicon.
  choice.material = *FindBuiltInMaterial("Ge");
  EXPECT_NE(GapNarrowingProblem(choice), "");
  EXPECT_EQ(ChosenConstants(ModelChoice(), Entered({"45", "0", "0", "0", "1e20", "0", "0", "0"})).Ev, 0);
}

// n-type Si-lit at 300 K with 1e19 of 45 meV donors and the narrowing: the bands
// moved by half the narrowing each, solved here independently; and n p equals the
// intrinsic product raised by exp(dEg / kT).
TEST(GapNarrowing, MovesBothBandsInTheSolveAndTheViews) {
  ModelChoice choice;
  choice.material = *FindBuiltInMaterial("Si-lit");
  choice.gapNarrowing = GapNarrowing::kKlaassen;
  const double narrowing = KlaassenNarrowingEV(1e19);
  Crystal c;
  c.Nc = GreenNc300(), c.Nv = 2.66e19, c.kT = kBoltzmannEVPerK * 300;
  c.Ec = Varshni(1.170, 4.73e-4, 636, 300) - narrowing / 2;
  c.Ev = narrowing / 2;
  c.Nd = 1e19, c.Ed = 0.045;
  c.fermiDirac = false;
  const double EF = c.SolveEF();
  const std::vector<ResultRecord> solved =
      SolveAtTemperatures(Entered({"45", "0", "0", "0", "1e19", "0", "0", "0"}), choice, {300});
  EXPECT_NEAR(solved[0].EF / EF, 1, 1e-6);
  EXPECT_NEAR(solved[0].nT / c.Electrons(EF), 1, 1e-6);
  EXPECT_NEAR(solved[0].pT / c.Holes(EF), 1, 1e-6);
  const double gap = Varshni(1.170, 4.73e-4, 636, 300);
  const double product = c.Nc * c.Nv * std::exp(-(gap - narrowing) / c.kT);
  EXPECT_NEAR(solved[0].nT * solved[0].pT / product, 1, 1e-6);
  ModelChoice plain = choice;
  plain.gapNarrowing = GapNarrowing::kNone;
  const ResultRecord without =
      SolveAtTemperatures(Entered({"45", "0", "0", "0", "1e19", "0", "0", "0"}), plain, {300})[0];
  EXPECT_NEAR(solved[0].pT / without.pT, std::exp(narrowing / c.kT), 1e-6 * std::exp(narrowing / c.kT));

  // The energy-level view draws the moved bands and the acceptor level on Ev.
  auto s = std::make_unique<SimulationState>();
  s->choice = choice;
  testing::FakeFields fields;
  fields.texts[ParameterField::kEa1] = "45";
  fields.texts[ParameterField::kNd1] = "1e19";
  fields.texts[ParameterField::kNa1] = "1e15";
  fields.texts[ParameterField::kTo] = "300";
  fields.texts[ParameterField::kTe] = "300";
  testing::ScriptedPrompt prompt;
  PointChartSet charts;
  RunCommand(*s, prompt, fields, charts);
  const EnergyLevelCurves levels = ComputeEnergyLevelCurves(*s);
  ASSERT_EQ(levels.Ec.size(), 1u);
  const double total = KlaassenNarrowingEV(1e19 + 1e15);
  EXPECT_NEAR(levels.Ec[0].y, gap - total / 2, 1e-9);
  EXPECT_NEAR(levels.Ev[0].y, total / 2, 1e-9);
  bool acceptorSeen = false;
  for (const LabelledCurve& level : levels.dopantLevels) {
    if (level.label != "Ea1") continue;
    acceptorSeen = true;
    EXPECT_NEAR(level.points[0].y, total / 2 + 0.045, 1e-9);
  }
  EXPECT_TRUE(acceptorSeen);
}

TEST(Degenerate, SweepEndsAtTheLastTemperatureNotBeyondTe) {
  const struct {
    double To, Te, step;
    std::size_t count;
    double last;
  } cases[] = {
      {10, 700, 0.1, 6901, 700}, {1, 2, 0.5, 3, 2},      {10, 700, 1, 691, 700},
      {10, 700, 10, 70, 700},    {10, 705, 10, 70, 700}, {300, 300, 0.1, 1, 300},
  };
  for (const auto& c : cases) {
    ModelChoice choice;
    choice.stepK = c.step;
    EnteredParameters e = Entered({"39", "0", "0", "0", "1e16", "0", "0", "0"});
    e.To = c.To, e.Te = c.Te;
    const std::vector<ResultRecord> records = SweepRecords(e, choice, 1);
    ASSERT_EQ(records.size(), c.count) << c.step;
    EXPECT_NEAR(records.back().T, c.last, 1e-9) << c.step;
  }
}

TEST(Degenerate, MottWarningCountsEveryDonorAndAcceptorSpeciesTogether) {
  ModelChoice choice;  // the model's silicon: 3.74e18 donors, 4.06e18 acceptors
  const EnteredParameters two = Entered({"45", "54", "0", "0", "3e18", "3e18", "0", "0"});
  const std::vector<MottExcess> found = MottExcesses(two, choice);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].species, "Nd1 + Nd2");
  EXPECT_DOUBLE_EQ(found[0].densityCm3, 6e18);
  EXPECT_NE(MottWarningTextEnglish(found).find("Nd1 + Nd2 = 6E+18 cm^-3 is above the Mott density"), std::string::npos);
  // One species of two under Altermatt's model: only the other counts.
  choice.material = *FindBuiltInMaterial("Si-lit");
  choice.donorModel[1] = IonisationModel::kAltermattP;
  EXPECT_TRUE(MottExcesses(two, choice).empty());
  const EnteredParameters acceptors = Entered({"0", "0", "45", "45", "0", "0", "3e18", "2e18"});
  ASSERT_EQ(MottExcesses(acceptors, ModelChoice()).size(), 1u);
  EXPECT_EQ(MottExcesses(acceptors, ModelChoice())[0].species, "Na1 + Na2");
}

}  // namespace
}  // namespace carrier
