// Fitting dopant parameters to measured densities: synthetic measurements made
// here from known parameters with 2 % noise, recovered from poor start values;
// a case the data cannot decide; and measurement files that must be refused.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/base/units.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/material.h"
#include "simulation/model/si_parameters.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/neutrality_warning.h"

namespace carrier {
namespace {

// n(T) of the model for these parameters at 40 temperatures, 30 K to 420 K, each
// with a relative Gaussian error of 2 % (fixed seed) and that sigma.
MeasuredData Synthetic(const EnteredParameters& truth, const ModelChoice& choice, unsigned seed) {
  const MaterialConstants c = ChosenConstants(choice);
  const SIParameters si = ToSIParameters(truth, choice);
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 0.02);
  MeasuredData data;
  SolverWorkingValues w;
  for (int i = 0; i < 40; ++i) {
    const double T = 30 + 10 * i;
    const double n = SolveFermiLevel(si, c, w, T).nT;
    data.points.push_back({T, n * (1 + noise(random)), 0.02 * n});
  }
  return data;
}

TEST(DopantFit, RecoversKnownParametersFromPoorStarts) {
  EnteredParameters truth;
  truth.Ed1 = 45;
  truth.Nd1 = 1e16;
  truth.Na1 = 3e14;
  FitRequest request;
  request.fitted = {FitParameterIndex("Ed1"), FitParameterIndex("Nd1"), FitParameterIndex("Na1")};
  request.start = truth;
  request.start.Ed1 = 45 * 1.2;
  request.start.Nd1 = 1e16 * 3;
  request.start.Na1 = 3e14 / 3;
  for (const char* material : {"Si", "Si-lit"}) {
    SCOPED_TRACE(material);
    request.choice.material = *FindBuiltInMaterial(material);
    const FitResult fit = FitDopants(Synthetic(truth, request.choice, 7), request);
    ASSERT_TRUE(fit.converged);
    ASSERT_TRUE(fit.AllDetermined());
    const double expected[] = {truth.Ed1, truth.Nd1, truth.Na1};
    for (std::size_t k = 0; k < 3; ++k) {
      const FittedValue& v = fit.parameters[k];
      SCOPED_TRACE(FitParameterName(v.index));
      EXPECT_GT(v.standardError, 0);
      EXPECT_LE(std::fabs(v.value - expected[k]), 3 * v.standardError);
      EXPECT_LE(std::fabs(v.value / expected[k] - 1), 0.10);
    }
    // 2 % errors and sigma of 2 %: a reduced chi-square near 1.
    EXPECT_GT(fit.chi2Reduced, 0.4);
    EXPECT_LT(fit.chi2Reduced, 2.0);
    EXPECT_EQ(fit.correlation.size(), 3u);
    EXPECT_NEAR(fit.correlation[0][0], 1, 1e-12);
  }
}

// The stop flag ends a fit between two evaluations of the model, from the start
// or part-way; progress comes once per solver step with the chi-square there.
TEST(DopantFit, StopsWhenAskedAndReportsEveryStep) {
  EnteredParameters truth;
  truth.Ed1 = 45;
  truth.Nd1 = 1e16;
  FitRequest request;
  request.fitted = {FitParameterIndex("Ed1"), FitParameterIndex("Nd1")};
  request.start = truth;
  request.start.Ed1 = 60;
  request.start.Nd1 = 3e16;
  const MeasuredData data = Synthetic(truth, request.choice, 7);

  std::vector<int> steps;
  std::vector<double> chi2;
  request.progress = [&](int step, double c) {
    steps.push_back(step);
    chi2.push_back(c);
  };
  const FitResult whole = FitDopants(data, request);
  ASSERT_TRUE(whole.converged);
  ASSERT_FALSE(steps.empty());
  for (std::size_t k = 1; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k], steps[k - 1] + 1);
    EXPECT_LE(chi2[k], chi2[k - 1]);  // the trust region takes no step uphill
  }
  EXPECT_NEAR(chi2.back(), whole.chi2Reduced * static_cast<double>(data.points.size() - 2), 1e-9 * chi2.back());

  std::atomic<bool> stop{true};
  request.stop = &stop;
  steps.clear();
  EXPECT_THROW(FitDopants(data, request), FitCancelled);
  EXPECT_TRUE(steps.empty());
  // Set during the second step: the fit ends there, before converging.
  stop = false;
  request.progress = [&](int step, double) {
    steps.push_back(step);
    if (steps.size() == 2) stop = true;
  };
  EXPECT_THROW(FitDopants(data, request), FitCancelled);
  EXPECT_EQ(steps.size(), 2u);
  // The flag down again: the same request fits as if it had never been stopped.
  stop = false;
  request.progress = nullptr;
  const FitResult again = FitDopants(data, request);
  EXPECT_EQ(again.parameters[0].value, whole.parameters[0].value);
  EXPECT_EQ(again.parameters[1].value, whole.parameters[1].value);
}

// Start values from a single donor's n(T) in closed form, outside the model:
// n = 2 Nd / (1 + sqrt(1 + 4 B Nd)), B = 2 exp(Ed/kT) / Nc, Nc = 2.8E19 (T/300)^1.5.
TEST(DopantFit, StartValuesComeFromThePlateauAndTheFreezeOut) {
  const double Ed = 45, Nd = 1e16, kMeVPerK = 0.08617333262;
  MeasuredData data;
  for (double T = 20; T <= 400; T += 5) {
    const double Nc = 2.8e19 * std::pow(T / 300, 1.5);
    const double B = 2 * std::exp(Ed / (kMeVPerK * T)) / Nc;
    const double n = 2 * Nd / (1 + std::sqrt(1 + 4 * B * Nd));
    data.points.push_back({T, n * (1 + 0.02 * std::sin(T)), 0});
  }
  DataStartValues start = StartValuesFromData(data);
  EXPECT_NEAR(start.densityCm3 / Nd, 1, 0.05);
  // The prefactor's T^(3/4) tilts the Arrhenius line by about 0.13 T meV: a start, not a result.
  EXPECT_NEAR(start.levelMeV / Ed, 1, 0.25);

  // The same crystal through its Hall coefficient, RH = -1/(q n), and no density column.
  MeasuredData hall;
  for (const MeasuredPoint& p : data.points) hall.hall.push_back({p.T, -1 / (1.602176634e-19 * p.value), 0});
  const DataStartValues fromHall = StartValuesFromData(hall);
  EXPECT_NEAR(fromHall.densityCm3 / start.densityCm3, 1, 1e-9);
  EXPECT_NEAR(fromHall.levelMeV / start.levelMeV, 1, 1e-9);

  // Only the plateau: a density and no level; only a freeze-out: neither.
  MeasuredData plateau;
  for (const MeasuredPoint& p : data.points)
    if (p.T >= 150) plateau.points.push_back(p);
  start = StartValuesFromData(plateau);
  EXPECT_NEAR(start.densityCm3 / Nd, 1, 0.05);
  EXPECT_EQ(start.levelMeV, 0);
  MeasuredData steep;
  for (double T = 20; T <= 60; T += 2) steep.points.push_back({T, 1e19 * std::exp(-100 / (kMeVPerK * T)), 0});
  start = StartValuesFromData(steep);
  EXPECT_EQ(start.densityCm3, 0);
  EXPECT_EQ(start.levelMeV, 0);
  EXPECT_EQ(StartValuesFromData(MeasuredData()).densityCm3, 0);
}

TEST(DopantFit, SaysWhatTheDataCannotDetermine) {
  // Two donors at the same level: only their sum shows in n(T).
  EnteredParameters truth;
  truth.Ed1 = truth.Ed2 = 45;
  truth.Nd1 = 1e16;
  truth.Nd2 = 5e15;
  truth.Na1 = 3e14;
  FitRequest request;
  request.start = truth;
  request.start.Nd1 = 2e16;
  request.fitted = {FitParameterIndex("Nd1"), FitParameterIndex("Nd2")};
  const FitResult fit = FitDopants(Synthetic(truth, request.choice, 11), request);
  EXPECT_FALSE(fit.AllDetermined());
  for (const FittedValue& v : fit.parameters) {
    EXPECT_FALSE(v.determined);
    EXPECT_EQ(v.standardError, 0);
    EXPECT_FALSE(v.note.empty());
  }
}

TEST(DopantFit, SaysWhenItEndsOnABoundOrFitsPoorly) {
  EnteredParameters truth;
  truth.Ed1 = 45;
  truth.Nd1 = 1e16;
  truth.Na1 = 3e14;
  const MeasuredData clean = Synthetic(truth, ModelChoice(), 7);
  FitRequest request;
  request.start = truth;
  request.fitted = {FitParameterIndex("Ed1"), FitParameterIndex("Nd1")};
  const FitResult good = FitDopants(clean, request);
  ASSERT_TRUE(good.converged);
  EXPECT_TRUE(good.uncertaintiesGiven);
  EXPECT_GT(good.goodness, kLowestGoodness);
  EXPECT_FALSE(good.PoorFit());
  EXPECT_EQ(good.goodnessNote, "");

  // One point three times too high: 2 % errors cannot hold it.
  MeasuredData outlier = clean;
  outlier.points[20].value *= 3;
  const FitResult poor = FitDopants(outlier, request);
  EXPECT_TRUE(poor.PoorFit());
  EXPECT_LT(poor.goodness, 1e-6);
  EXPECT_GT(poor.chi2Reduced, 20);
  EXPECT_FALSE(poor.goodnessNote.empty());

  // Without sigma chi-square has no scale: no goodness, and a note that says so.
  MeasuredData bare = clean;
  for (MeasuredPoint& m : bare.points) m.sigma = 0;
  const FitResult unscaled = FitDopants(bare, request);
  EXPECT_FALSE(unscaled.uncertaintiesGiven);
  EXPECT_TRUE(std::isnan(unscaled.goodness));
  EXPECT_FALSE(unscaled.PoorFit());
  EXPECT_FALSE(unscaled.goodnessNote.empty());

  // In saturation (250 K up) n is Nd - Na; uncompensated donors held at half that
  // give at most half the measured n, more the shallower they lie: the level runs
  // to 0 meV and stays there. Not converged, not determined, and said so.
  MeasuredData saturated = clean;
  saturated.points.erase(saturated.points.begin(), saturated.points.begin() + 22);
  ASSERT_EQ(saturated.points.front().T, 250);
  FitRequest stuck;
  stuck.start = truth;
  stuck.start.Nd1 = 5e15;
  stuck.start.Na1 = 0;
  stuck.fitted = {FitParameterIndex("Ed1")};
  const FitResult bound = FitDopants(saturated, stuck);
  ASSERT_EQ(bound.parameters.size(), 1u);
  EXPECT_TRUE(bound.parameters[0].atBound);
  EXPECT_FALSE(bound.parameters[0].determined);
  EXPECT_LT(bound.parameters[0].value, 1e-3);
  EXPECT_NE(bound.parameters[0].note.find("0 meV"), std::string::npos) << bound.parameters[0].note;
  EXPECT_FALSE(bound.converged);
}

// The default model cannot make 1e21 of donors neutral above about 101 K: a fit
// that ends there says so, with the temperatures.
TEST(DopantFit, SaysWhereItsModelMissesNeutrality) {
  EnteredParameters heavy;
  heavy.Ed1 = 39;
  heavy.Nd1 = 1e21;
  MeasuredData data;
  for (double T : {50.0, 80.0, 150.0, 300.0}) data.points.push_back({T, 1e19, 0});
  FitRequest request;
  request.start = heavy;
  request.start.Nd1 = 9e20;
  request.fitted = {FitParameterIndex("Nd1")};
  const FitResult fit = FitDopants(data, request);
  EXPECT_TRUE(fit.unmetBalance.Any());
  EXPECT_EQ(fit.unmetBalance.spans.back().second, 300);
  EXPECT_NE(fit.modelNote.find(UnmetBalanceRanges(fit.unmetBalance)), std::string::npos) << fit.modelNote;
  const EnteredParameters light{45, 0, 0, 0, 1e16, 0, 3e14, 0, 0, 0};
  const FitResult usual =
      FitDopants(Synthetic(light, ModelChoice(), 7),
                 FitRequest{light, {FitParameterIndex("Ed1")}, ModelChoice(), 200, {}, nullptr, {}});
  EXPECT_FALSE(usual.unmetBalance.Any());
  EXPECT_EQ(usual.modelNote, "");
}

TEST(DopantFit, DefaultsFollowTheCarrierTypeAndHideNoDopant) {
  EXPECT_EQ(DefaultFitParameters(true), (std::vector<int>{FitParameterIndex("Ed1"), FitParameterIndex("Nd1")}));
  EXPECT_EQ(DefaultFitParameters(false), (std::vector<int>{FitParameterIndex("Ea1"), FitParameterIndex("Na1")}));
  EXPECT_EQ(FitStartValue(FitParameterIndex("Na1")), 1e16);
  EXPECT_EQ(FitStartValue(FitParameterIndex("Ea2")), 39);
}

TEST(DopantFit, RefusesRequestsItCannotFit) {
  MeasuredData two;
  two.points = {{100, 1e15, 0}, {200, 1e16, 0}};
  FitRequest request;
  request.start.Ed1 = 45;
  request.start.Nd1 = 1e16;
  request.fitted = {0, 4};
  EXPECT_THROW(FitDopants(two, request), CommandError);  // as many points as parameters
  MeasuredData enough = two;
  enough.points.push_back({300, 1e16, 0});
  request.fitted = {};
  EXPECT_THROW(FitDopants(enough, request), CommandError);
  request.fitted = {FitParameterIndex("Na1")};  // starts at 0: outside 1e8..1e22
  EXPECT_THROW(FitDopants(enough, request), CommandError);
}

// ---- Measurement files -------------------------------------------------------

TEST(MeasuredData, ReadsEveryAcceptedForm) {
  const MeasuredData csv =
      ParseMeasuredData("# sample A\nT[K],n[cm^-3],sigma[cm^-3]\n77,1e15,2e13\n300,1e16,1e14\n", "a.csv");
  ASSERT_EQ(csv.points.size(), 2u);
  EXPECT_TRUE(csv.electrons);
  EXPECT_EQ(csv.points[1].sigma, 1e14);
  const MeasuredData bare = ParseMeasuredData("77 1e15\n300   1e16\n", "b.txt");
  EXPECT_EQ(bare.points[0].value, 1e15);
  const MeasuredData holes = ParseMeasuredData("T,p\n100,3e14\n", "c.csv");
  EXPECT_FALSE(holes.electrons);
  // Line ends of any platform: LF, CR LF, CR alone.
  for (const char* text : {"T,n\r\n77,1e15\r\n300,1e16\r\n", "T,n\r77,1e15\r300,1e16\r"})
    EXPECT_EQ(ParseMeasuredData(text, "e.csv").points.size(), 2u) << text;
  // Hall coefficient: density r / (q |RH|), its sign the carrier type.
  MeasuredDataOptions hall;
  hall.hallFactor = 1.18;
  const MeasuredData rh = ParseMeasuredData("T,RH[cm^3/C]\n300,-625\n", "d.csv", hall);
  EXPECT_TRUE(rh.electrons);
  EXPECT_NEAR(rh.points[0].value, 1.18 / (1.602176634e-19 * 625), 1e3);
  EXPECT_TRUE(rh.densityFromHall);
}

TEST(MeasuredData, ReadsWhatAHallSetUpWritesAndKeepsTheRest) {
  const MeasuredData lab = ParseMeasuredData(
      "T[K],n[cm^-3],RH[cm^3/C],rho[Ohm cm],mu[cm^2/Vs],B[T],sigma_RH,operator\n"
      "77,1e15,-6200,3.1,2000,0.5,60,ak\n"
      "300,1.1e15,-5700,,1800,0.5,55,ak\n",
      "lab.csv");
  EXPECT_EQ(lab.points.size(), 2u);
  EXPECT_FALSE(lab.densityFromHall);
  ASSERT_EQ(lab.hall.size(), 2u);
  EXPECT_EQ(lab.hall[1].value, -5700);
  EXPECT_EQ(lab.hall[1].sigma, 55);
  // The empty cell: rho not measured at 300 K.
  ASSERT_EQ(lab.resistivity.size(), 1u);
  EXPECT_EQ(lab.hallMobility[1].value, 1800);
  ASSERT_EQ(lab.extra.size(), 2u);
  EXPECT_EQ(lab.extra[0].name, "B[T]");
  EXPECT_EQ(lab.extra[1].texts, (std::vector<std::string>{"ak", "ak"}));
  EXPECT_EQ(lab.Quantities().size(), 4u);
  EXPECT_EQ(MeasuredDataSummary(lab),
            "lab.csv: n 2 点, RH 2 点, rho 1 点, mu 2 点; 77 K – 300 K; n 型; 使わない列: B[T], operator");

  // Both signs: two carriers, read as RH alone; the carrier type from the coldest row.
  const MeasuredData mixed = ParseMeasuredData("T,RH,rho\n300,-50,40\n100,3e5,90\n250,2e3,60\n", "ge.csv");
  EXPECT_TRUE(mixed.points.empty());
  EXPECT_FALSE(mixed.electrons);
  EXPECT_EQ(mixed.hall.size(), 3u);
  double low = 0, high = 0;
  ASSERT_TRUE(mixed.TemperatureRange(low, high));
  EXPECT_EQ(low, 100);
  EXPECT_EQ(high, 300);
}

// The documented header in a tab- or semicolon-separated file (its units hold a
// space), empty cells as values and uncertainties not measured, and sigma_RH
// carried into the density read from RH.
TEST(MeasuredData, TabsSemicolonsEmptyCellsAndTheUncertaintyOfRH) {
  for (const char* text : {"T[K]\tRH[cm^3/C]\trho[Ohm cm]\tsigma_RH\n77\t-6200\t3.1\t60\n300\t-5700\t2.9\t\n",
                           "T[K];RH[cm^3/C];rho[Ohm cm];sigma_RH\n77;-6200;3.1;60\n300;-5700;2.9;\n"}) {
    SCOPED_TRACE(text);
    const MeasuredData d = ParseMeasuredData(text, "lab.txt");
    ASSERT_EQ(d.hall.size(), 2u);
    ASSERT_EQ(d.resistivity.size(), 2u);
    EXPECT_EQ(d.resistivity[1].value, 2.9);
    EXPECT_EQ(d.hall[0].sigma, 60);
    EXPECT_EQ(d.hall[1].sigma, 0);  // an empty sigma cell: not known
    ASSERT_TRUE(d.densityFromHall);
    // n = 1/(q |RH|) and sigma_n / n = sigma_RH / |RH|.
    EXPECT_NEAR(d.points[0].value, 1 / (1.602176634e-19 * 6200), 1e-9 * d.points[0].value);
    EXPECT_NEAR(d.points[0].sigma, d.points[0].value * 60 / 6200, 1e-9 * d.points[0].sigma);
    EXPECT_EQ(d.points[1].sigma, 0);
  }
  // An empty sigma cell beside a density, in a comma file.
  const MeasuredData n = ParseMeasuredData("T,n,sigma\n77,1e15,2e13\n300,1e16,\n", "n.csv");
  ASSERT_EQ(n.points.size(), 2u);
  EXPECT_EQ(n.points[1].sigma, 0);
}

TEST(MeasuredData, RefusesMalformedLinesWithFileAndLine) {
  struct Case {
    const char* text;
    int line;
    const char* cause;
  };
  const Case cases[] = {
      {"T,n\n77,1e15\n300,abc\n", 3, "値が数ではありません"},
      // The grammar of every number the program reads; magnitudes the model can take.
      {"T,n\n77,0x64\n", 2, "値が数ではありません"},
      {"T,n\n77,inf\n", 2, "値が数ではありません"},
      {"T,n\n77,4e-324\n", 2, "1E-100 から 1E100"},
      {"T,RH\n77,-1e-300\n", 2, "1E-100 から 1E100"},
      {"T,n,sigma\n77,1e15,1e-200\n", 2, "sigma は正の数 (1E-100 から 1E100)"},
      {"T,n\n77,1e15,5\n", 2, "2 列のはずが 3 列"},
      {"T,x\n77,1e15\n", 1, "列 n, p, RH, rho, mu のどれもありません"},
      {"T,n,n\n77,1e15,1e15\n", 1, "列 \"n\" が重なっています"},
      {"T,RH,sigma\n77,-5,1\n", 1, "sigma_RH は RH の標準偏差"},
      {"T,rho\n77,0\n", 2, "rho は正の数"},
      {"T,n,rho\n77,,\n", 2, "測定値が一つもない行"},
      {"n,sigma\n1e15,1e13\n", 1, "列 T がありません"},
      {"T,n\n5000,1e15\n", 2, "T はモデルが扱える"},
      {"T,n\n77,-1e15\n", 2, "密度は正の数"},
      {"# only a comment\n", 1, "測定点が一つもありません"},
      {"77 1e15 1e13 9\n", 1, "2 列か 3 列"},
  };
  std::string many = "T,n\n";
  for (int i = 0; i <= kMaxMeasuredRows; ++i) many += "300,1e15\n";
  const Case tooMany{many.c_str(), kMaxMeasuredRows + 2, "10000 行まで"};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(tooMany);
  for (const Case& c : all) {
    try {
      ParseMeasuredData(c.text, "meas.csv");
      ADD_FAILURE() << c.text;
    } catch (const CommandError& e) {
      const std::string message = FullMessage(e);
      EXPECT_NE(message.find(c.cause), std::string::npos) << message;
      EXPECT_NE(message.find("ファイル: meas.csv"), std::string::npos) << message;
      EXPECT_NE(message.find("行: " + std::to_string(c.line)), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace carrier
