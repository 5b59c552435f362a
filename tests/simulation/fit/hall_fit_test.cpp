// Fitting RH(T) and rho(T) of a p-type germanium crystal across the sign change of
// its Hall coefficient. The measurements are made here by a model written here
// from the textbook forms (Boltzmann carriers with the sources' densities of
// states and gap; lattice, Brooks-Herring and Erginsoy scattering; the two-carrier
// Hall coefficient), with 2 % noise.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/fit_problem.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"

namespace carrier {
namespace {

constexpr double kQ = 1.602176634e-19, kK = 1.380649e-23, kHbar = 6.62607015e-34 / (2 * M_PI);
constexpr double kM0 = 9.1093837015e-31, kEps0 = 8.8541878128e-12;

struct Truth {
  double Na = 1e13, Ea = 0.010;  // cm^-3, eV above Ev
  double muLp = 1900, betaP = 2.33, muLn = 3900, betaN = 1.66;
};

struct Sample {
  double RH, rho;  // cm^3/C, Ohm cm
};

// Germanium: Nc = 1.98e15 T^1.5, Nv = 9.6e14 T^1.5 cm^-3, Eg = 0.742 - 4.8e-4 T^2 / (T + 235) eV;
// conductivity masses 0.12 and 0.21 m0, permittivity 16.2.
Sample Germanium(const Truth& t, double T) {
  const double kT = kK * T / kQ;
  const double Nc = 1.98e15 * std::pow(T, 1.5), Nv = 9.6e14 * std::pow(T, 1.5);
  const double Eg = 0.742 - 4.8e-4 * T * T / (T + 235);
  auto ionised = [&](double EF) { return t.Na / (1 + 4 * std::exp((t.Ea - EF) / kT)); };
  auto n = [&](double EF) { return Nc * std::exp((EF - Eg) / kT); };
  auto p = [&](double EF) { return Nv * std::exp(-EF / kT); };
  double low = -0.5, high = Eg + 0.5;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    (p(mid) - n(mid) - ionised(mid) > 0 ? low : high) = mid;
  }
  const double EF = 0.5 * (low + high);
  const double nn = n(EF), pp = p(EF), NI = ionised(EF), NN = t.Na - NI;
  const double eps = 16.2 * kEps0;
  auto mobility = [&](double lattice300, double beta, double mass) {
    const double m = mass * kM0, kTJ = kK * T;
    const double lattice = lattice300 * std::pow(T / 300, -beta) * 1e-4;  // m^2/Vs
    const double b = 24 * m * eps * kTJ * kTJ / (kQ * kQ * kHbar * kHbar * (nn + pp) * 1e6);
    const double bh = 64 * std::sqrt(M_PI) * eps * eps * std::pow(2 * kTJ, 1.5) /
                      (NI * 1e6 * kQ * kQ * kQ * std::sqrt(m) * (std::log(1 + b) - b / (1 + b)));
    const double erginsoy = kQ * kQ * kQ * m / (80 * M_PI * eps * kHbar * kHbar * kHbar * NN * 1e6);
    return 1e4 / (1 / lattice + 1 / bh + 1 / erginsoy);  // cm^2/Vs
  };
  const double muN = mobility(t.muLn, t.betaN, 0.12), muP = mobility(t.muLp, t.betaP, 0.21);
  const double c = nn * muN + pp * muP;
  return {(pp * muP * muP - nn * muN * muN) / (kQ * c * c), 1 / (kQ * c)};
}

// 50 temperatures from 80 K to 400 K; rho with 2 % noise, RH with 2 % of itself
// (and at least 2 % of its median magnitude, where it passes through zero).
MeasuredData Measure(const Truth& t, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 1);
  std::vector<Sample> exact;
  std::vector<double> magnitudes;
  for (int i = 0; i < 50; ++i) {
    exact.push_back(Germanium(t, 80 + 320.0 * i / 49));
    magnitudes.push_back(std::fabs(exact.back().RH));
  }
  std::nth_element(magnitudes.begin(), magnitudes.begin() + 25, magnitudes.end());
  const double floor = 0.02 * magnitudes[25];
  MeasuredData data;
  data.electrons = false;
  for (int i = 0; i < 50; ++i) {
    const double T = 80 + 320.0 * i / 49;
    const double sigmaRH = std::max(0.02 * std::fabs(exact[i].RH), floor);
    data.hall.push_back({T, exact[i].RH + sigmaRH * noise(random), sigmaRH});
    data.resistivity.push_back({T, exact[i].rho * (1 + 0.02 * noise(random)), 0.02 * exact[i].rho});
  }
  return data;
}

// Where RH turns negative, interpolated linearly between the points around it.
double SignChange(const std::vector<ChartPoint>& rh) {
  for (std::size_t i = 1; i < rh.size(); ++i)
    if (rh[i - 1].y > 0 && rh[i].y <= 0)
      return rh[i - 1].x + (rh[i].x - rh[i - 1].x) * rh[i - 1].y / (rh[i - 1].y - rh[i].y);
  return 0;
}

TEST(HallFit, RecoversDopantsAndMobilitiesAcrossTheSignChange) {
  const Truth truth;
  const MeasuredData data = Measure(truth, 5);
  ASSERT_GT(SignChange([&] {
              std::vector<ChartPoint> v;
              for (const MeasuredPoint& m : data.hall) v.push_back({m.T, m.value});
              return v;
            }()),
            200);

  FitRequest request;
  request.choice.material = *FindBuiltInMaterial("Ge");
  request.choice.mobility = MobilityModel::kScattering;
  request.quantities = {MeasuredQuantity::kHallCoefficient, MeasuredQuantity::kResistivity};
  request.fitted = {FitParameterIndex("Na1"), FitParameterIndex("muL_p"), FitParameterIndex("beta_p"),
                    FitParameterIndex("muL_n")};
  request.start.Ea1 = 10;
  request.start.Na1 = 3e13;
  request.choice.material.holeTransport.latticeMobility300 = 1000;
  request.choice.material.holeTransport.latticeExponent = 2;
  request.choice.material.electronTransport.latticeMobility300 = 3000;
  request.choice.material.electronTransport.latticeExponent = truth.betaN;

  const FitResult fit = FitDopants(data, request);
  ASSERT_TRUE(fit.converged);
  ASSERT_TRUE(fit.AllDetermined());
  const double expected[] = {truth.Na, truth.muLp, truth.betaP, truth.muLn};
  for (std::size_t k = 0; k < 4; ++k) {
    const FittedValue& v = fit.parameters[k];
    SCOPED_TRACE(FitParameterName(v.index));
    EXPECT_NEAR(v.value, expected[k], 3 * v.standardError);
    EXPECT_NEAR(v.value, expected[k], 0.10 * expected[k]);
  }
  EXPECT_GT(fit.goodness, 1e-3);
  ASSERT_EQ(fit.series.size(), 2u);
  // The model's RH changes sign where the measured one does.
  EXPECT_NEAR(SignChange(fit.series[0].model), SignChange(fit.series[0].measured), 5);
  // rho within the noise: its residuals (in units of sigma) scatter as a unit normal.
  double sum = 0;
  for (double r : fit.series[1].residuals) sum += r * r;
  EXPECT_LT(std::sqrt(sum / 50), 1.5);
  // The plateau: 1/(q RH) at the coldest point is the net acceptor density.
  EXPECT_NEAR(fit.values.Na1 - fit.values.Nd1, 1 / (kQ * data.hall.front().value), 0.10 * truth.Na);
  EXPECT_EQ(fit.choice.material.holeTransport.latticeMobility300, fit.parameters[1].value);
  // Germanium's own mobilities: nothing outside what the crystal can have.
  for (const FittedValue& v : fit.parameters) EXPECT_FALSE(v.outsidePhysicalRange) << FitParameterName(v.index);
  for (const std::string& w : fit.warnings) EXPECT_EQ(w.find("muL"), std::string::npos) << w;
}

// A mobility parameter changes one carrier's mobility and the other's is kept:
// evaluations that step either carrier's parameters away and back, and a dopant,
// must each equal a fresh problem's to the bit, or a kept mobility was stale.
TEST(HallFit, KeptMobilitiesEqualThoseOfAFreshEvaluation) {
  const MeasuredData data = Measure(Truth(), 5);
  FitRequest request;
  request.choice.material = *FindBuiltInMaterial("Ge");
  request.choice.mobility = MobilityModel::kScattering;
  request.start.Ea1 = 10;
  request.start.Na1 = 1e13;
  auto problemFor = [&] {
    fit_problem::Problem p;
    p.data = &data;
    p.request = &request;
    p.quantities = {MeasuredQuantity::kHallCoefficient, MeasuredQuantity::kResistivity};
    p.choice = request.choice;
    p.transport = true;
    fit_problem::IndexTemperatures(p);
    return p;
  };
  const fit_problem::Values home{request.start, request.choice};
  auto stepped = [&](const char* name, double factor) {
    fit_problem::Values v = home;
    *fit_problem::Slot(v, FitParameterIndex(name)) *= factor;
    return v;
  };
  const std::vector<fit_problem::Values> walk = {
      home,
      stepped("muL_n", 1.1),
      stepped("muL_n", 0.9),
      stepped("muL_p", 1.1),
      home,
      stepped("beta_p", 1.1),
      stepped("beta_n", 0.9),
      stepped("r_n", 1.2),
      stepped("Na1", 1.1),
      stepped("muL_p", 0.9),
      home,
  };
  fit_problem::Problem kept = problemFor();
  kept.transportCache.homeElectrons = home.choice.material.electronTransport;
  kept.transportCache.homeHoles = home.choice.material.holeTransport;
  for (std::size_t step = 0; step < walk.size(); ++step) {
    SCOPED_TRACE(step);
    fit_problem::Problem fresh = problemFor();
    const std::vector<std::vector<double>> expected = fit_problem::ModelValues(fresh, walk[step]);
    const std::vector<std::vector<double>> got = fit_problem::ModelValues(kept, walk[step]);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t q = 0; q < got.size(); ++q)
      for (std::size_t i = 0; i < got[q].size(); ++i) ASSERT_EQ(got[q][i], expected[q][i]) << q << " " << i;
  }
}

TEST(HallFit, RefusesTransportParametersWithoutTheirQuantity) {
  const MeasuredData data = Measure(Truth(), 9);
  FitRequest request;
  request.choice.material = *FindBuiltInMaterial("Ge");
  request.start.Ea1 = 10;
  request.start.Na1 = 1e13;
  struct Case {
    std::vector<MeasuredQuantity> quantities;
    std::vector<int> fitted;
    MobilityModel mobility;
    const char* cause;
  };
  const Case cases[] = {
      {{MeasuredQuantity::kDensity}, {FitParameterIndex("Na1")}, MobilityModel::kNone, "p がありません"},
      {{MeasuredQuantity::kResistivity}, {FitParameterIndex("muL_p")}, MobilityModel::kArora, "silicon"},
      {{MeasuredQuantity::kResistivity, MeasuredQuantity::kResistivity},
       {FitParameterIndex("Na1")},
       MobilityModel::kNone,
       "二度"},
  };
  for (const Case& c : cases) {
    request.quantities = c.quantities;
    request.fitted = c.fitted;
    request.choice.mobility = c.mobility;
    try {
      FitDopants(data, request);
      ADD_FAILURE() << c.cause;
    } catch (const CommandError& e) {
      EXPECT_NE(FullMessage(e).find(c.cause), std::string::npos) << FullMessage(e);
    }
  }
  // With a density only, a lattice mobility cannot be fitted.
  MeasuredData densities;
  for (int i = 0; i < 10; ++i) densities.points.push_back({100.0 + 10 * i, 1e13, 0});
  request.quantities = {};
  request.fitted = {FitParameterIndex("muL_n")};
  request.choice.mobility = MobilityModel::kScattering;
  EXPECT_THROW(FitDopants(densities, request), CommandError);
}

// A sample whose holes are 1.6 times as mobile as germanium's can be: the fit
// follows the data, and says that the model, not the crystal, is speaking.
TEST(HallFit, AMobilityOutsideWhatTheCrystalCanHaveIsReported) {
  Truth truth;
  truth.muLp = 1.6 * 1900;
  const MeasuredData data = Measure(truth, 7);
  FitRequest request;
  request.choice.material = *FindBuiltInMaterial("Ge");
  request.choice.mobility = MobilityModel::kScattering;
  request.quantities = {MeasuredQuantity::kHallCoefficient, MeasuredQuantity::kResistivity};
  request.fitted = {FitParameterIndex("Na1"), FitParameterIndex("muL_p")};
  request.start.Ea1 = 10;
  request.start.Na1 = 3e13;
  const FitResult fit = FitDopants(data, request);
  ASSERT_EQ(fit.parameters.size(), 2u);
  const FittedValue& muLp = fit.parameters[1];
  EXPECT_GT(muLp.value, 1.15 * 1900);
  EXPECT_TRUE(muLp.outsidePhysicalRange);
  EXPECT_NEAR(muLp.physicalHighest, 1.15 * 1900, 1e-9);
  bool named = false;
  for (const std::string& w : fit.warnings)
    named |= w.find("muL_p") != std::string::npos && w.find("Ge") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace carrier
