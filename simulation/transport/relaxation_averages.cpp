#include "simulation/transport/relaxation_averages.h"

#include <gsl/gsl_integration.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace carrier {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gauss-Legendre nodes and weights on [0, 1].
struct Rule {
  std::vector<double> nodes, weights;
};

// Nodes per panel; the integrands are smooth in u = sqrt(x).
constexpr std::size_t kNodes = 32;  // even: Times() takes them two at a time

const Rule& LegendreRule() {
  static const Rule rule = [] {
    const std::size_t n = kNodes;
    std::unique_ptr<gsl_integration_glfixed_table, decltype(&gsl_integration_glfixed_table_free)> table(
        gsl_integration_glfixed_table_alloc(n), gsl_integration_glfixed_table_free);
    Rule r;
    for (std::size_t i = 0; i < n; ++i) {
      double x = 0, w = 0;
      gsl_integration_glfixed_point(0, 1, i, &x, &w, table.get());
      r.nodes.push_back(x);
      r.weights.push_back(w);
    }
    return r;
  }();
  return rule;
}

// Brooks-Herring's screening term, with its small-argument series.
double ScreeningTerm(double y) { return y < 1e-3 ? y * y * (0.5 - 2 * y / 3) : std::log1p(y) - y / (1 + y); }

// What the rate 1/t at x = u^2 is made of, in (cm^2/Vs)^-1.
struct Rates {
  double latticeScale, ionisedScale, neutralRate, screening, screeningAtThree;
};

// t = 1 / rate at x = u^2 for count nodes (even): the rate is neutralRate, plus
// u / latticeScale (1 / (A x^(-1/2))), plus shape / (ionisedScale x u) (1 / (A
// x^(3/2) / shape)). Two nodes to a vector, each with the operations and the
// order a lone node would have: the same bits, with half the divisions' turns.
void Times(const Rates& r, const double* u, double* t, std::size_t count) {
  using Pair = double __attribute__((vector_size(2 * sizeof(double))));
  using PairMask = std::int64_t __attribute__((vector_size(2 * sizeof(std::int64_t))));
  const Pair one = Pair{} + 1;
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    const Pair uu = {u[i], u[i + 1]};
    const Pair x = uu * uu;
    Pair rate = Pair{} + r.neutralRate;
    if (r.latticeScale > 0) rate += uu / r.latticeScale;
    if (r.ionisedScale > 0) {
      Pair shape = one;
      if (!std::isinf(r.screening)) {
        // ScreeningTerm on both: the series below 1e-3, else log1p(y) - y / (1 + y).
        const Pair y = r.screening * x / 3;
        const Pair logs = {!(y[0] < 1e-3) ? std::log1p(y[0]) : 0, !(y[1] < 1e-3) ? std::log1p(y[1]) : 0};
        const Pair series = y * y * (0.5 - 2 * y / 3);
        const Pair full = logs - y / (1 + y);
        const PairMask small = y < 1e-3;
        const Pair term = reinterpret_cast<Pair>((reinterpret_cast<PairMask>(series) & small) |
                                                 (reinterpret_cast<PairMask>(full) & ~small));
        shape = term / r.screeningAtThree;
      }
      rate += shape / (r.ionisedScale * x * uu);
    }
    const Pair times = one / rate;
    t[i] = times[0];
    t[i + 1] = times[1];
  }
}

// -df/dx x^(3/2) dx in u: 2 u^4 times the distribution's slope at x = u^2.
double Weight(double u, bool fermiDirac, double eta) {
  const double x = u * u;
  double slope = std::exp(-x);
  if (fermiDirac) {
    const double e = std::exp(-std::fabs(x - eta));  // f (1 - f) without overflow
    slope = e / ((1 + e) * (1 + e));
  }
  return 2 * u * u * u * u * slope;
}

RelaxationAverages Averages(double norm, double first, double second) {
  RelaxationAverages out;
  if (!(norm > 0) || !(first > 0)) return out;
  out.mobility = first / norm;
  out.hallFactor = second * norm / (first * first);
  return out;
}

// Boltzmann's weights depend on nothing else: the nodes and weights of its one
// panel, made once, so that each average spends its time on the rates alone.
struct BoltzmannPanel {
  double top = 0;
  std::vector<double> nodes, weights;
  double norm = 0;
};

const BoltzmannPanel& BoltzmannWeights() {
  static const BoltzmannPanel panel = [] {
    BoltzmannPanel b;
    b.top = std::sqrt(45.0);
    const Rule& rule = LegendreRule();
    for (std::size_t i = 0; i < kNodes; ++i) {
      const double u = b.top * rule.nodes[i];
      const double w = b.top * rule.weights[i] * Weight(u, false, 0);
      b.nodes.push_back(u);
      b.weights.push_back(w);
      b.norm += w;
    }
    return b;
  }();
  return panel;
}

}  // namespace

RelaxationAverages AverageOverEnergy(const MechanismMobilities& m, bool fermiDirac, double eta) {
  Rates rates{};
  rates.latticeScale = std::isfinite(m.lattice) ? m.lattice * 3 * std::sqrt(kPi) / 4 : 0;
  rates.ionisedScale = std::isfinite(m.ionised) ? m.ionised * std::sqrt(kPi) / 8 : 0;
  rates.neutralRate = std::isfinite(m.neutral) ? 1 / m.neutral : 0;
  rates.screening = m.screening;
  rates.screeningAtThree = std::isinf(m.screening) ? 1 : ScreeningTerm(m.screening);
  double norm = 0, first = 0, second = 0;
  if (!fermiDirac) {
    const BoltzmannPanel& b = BoltzmannWeights();
    norm = b.norm;
    double t[kNodes];
    Times(rates, b.nodes.data(), t, kNodes);
    for (std::size_t i = 0; i < kNodes; ++i) {
      first += b.weights[i] * t[i];
      second += b.weights[i] * t[i] * t[i];
    }
    return Averages(norm, first, second);
  }
  // Where the distribution lives: up to x = 45 kT beyond the Fermi level.
  const double top = std::sqrt(std::max(eta, 0.0) + 45);
  // Panels narrow enough for the Fermi-Dirac slope's width near its peak.
  const double width = eta > 1 ? std::min(1.0, 1 / std::sqrt(eta)) : top;
  const std::size_t panels = static_cast<std::size_t>(std::ceil(top / width));
  const Rule& rule = LegendreRule();
  for (std::size_t p = 0; p < panels; ++p) {
    const double a = top * static_cast<double>(p) / static_cast<double>(panels);
    const double h = top / static_cast<double>(panels);
    double u[kNodes], t[kNodes];
    for (std::size_t i = 0; i < kNodes; ++i) u[i] = a + h * rule.nodes[i];
    Times(rates, u, t, kNodes);
    for (std::size_t i = 0; i < kNodes; ++i) {
      const double w = h * rule.weights[i] * Weight(u[i], true, eta);
      norm += w;
      first += w * t[i];
      second += w * t[i] * t[i];
    }
  }
  return Averages(norm, first, second);
}

}  // namespace carrier
