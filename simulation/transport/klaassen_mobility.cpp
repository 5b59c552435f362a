#include "simulation/transport/klaassen_mobility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace carrier {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A carrier's parameters (Klaassen 1992, part I, table 1): phosphorus for the
// electrons, boron for the holes.
struct Carrier {
  double muMax, muMin, theta, nRef, alpha;
  double massRatio;       // m / m0 of the carrier
  double otherMassRatio;  // m1 / m2 in F(P): this carrier's mass over the other's
};
constexpr Carrier kElectrons{1414, 68.5, 2.285, 9.2e16, 0.711, 1.0, 1.0 / 1.258};
constexpr Carrier kHoles{470.5, 44.9, 2.247, 2.23e17, 0.719, 1.258, 1.258};

// Clustering of impurities: N (1 + 1 / (c + (Nref / N)^2)).
double Clustered(double N, double c, double nRef) { return N > 0 ? N * (1 + 1 / (c + (nRef / N) * (nRef / N))) : 0; }

// G(P): minority impurity scattering relative to majority (s1 ... s7).
double G(double P, double Tn, double mass) {
  return 1 - 0.89233 / std::pow(0.41372 + std::pow(Tn / mass, 0.28227) * P, 0.19778) +
         0.005978 / std::pow(std::pow(mass / Tn, 0.72169) * P, 1.80618);
}

// G has a minimum at small P; below it G is held at its minimum, as the model prescribes.
double PAtMinimumOfG(double Tn, double mass) {
  double low = 1e-4, high = 10;
  for (int i = 0; i < 100; ++i) {
    const double mid = std::sqrt(low * high);
    (G(mid * 1.0001, Tn, mass) < G(mid, Tn, mass) ? low : high) = mid;
  }
  return std::sqrt(low * high);
}

// F(P): electron-hole scattering relative to impurity scattering (r1 ... r6).
double F(double P, double massRatio) {
  const double Pr = std::pow(P, 0.6478);
  return (0.7643 * Pr + 2.2999 + 6.5502 * massRatio) / (Pr + 2.3670 - 0.01552 * massRatio);
}

KlaassenMobility Mobility(const Carrier& c, const KlaassenInputs& in, double sameType, double otherType,
                          double otherCarriers) {
  const double Tn = in.T / 300;
  KlaassenMobility m;
  m.lattice = c.muMax * std::pow(Tn, -c.theta);
  const double muN = c.muMax * c.muMax / (c.muMax - c.muMin) * std::pow(Tn, 3 * c.alpha - 1.5);
  const double muC = c.muMax * c.muMin / (c.muMax - c.muMin) * std::pow(1 / Tn, 0.5);
  const double carriers = in.n + in.p;
  const double Nsc = sameType + otherType + otherCarriers;
  // The screening parameter: Conwell-Weisskopf and Brooks-Herring weighted.
  const double pCW = 3.97e13 * std::pow(Tn * Tn * Tn / std::max(Nsc, 1.0), 2.0 / 3.0);
  const double pBH = carriers > 0 ? 1.36e20 / carriers * c.massRatio * Tn * Tn : kInfinity;
  const double P = 1 / (2.459 / pCW + 3.828 / pBH);
  const double Pg = std::max(P, PAtMinimumOfG(Tn, c.massRatio));
  const double NscEff = sameType + G(Pg, Tn, c.massRatio) * otherType + otherCarriers / F(P, c.otherMassRatio);
  m.impurity =
      NscEff > 0 ? muN * (Nsc / NscEff) * std::pow(c.nRef / Nsc, c.alpha) + muC * carriers / NscEff : kInfinity;
  m.mobility = 1 / (1 / m.lattice + 1 / m.impurity);
  return m;
}

}  // namespace

KlaassenMobility KlaassenElectronMobility(const KlaassenInputs& in) {
  return Mobility(kElectrons, in, Clustered(in.donors, 0.21, 4e20), Clustered(in.acceptors, 0.5, 7.2e20), in.p);
}

KlaassenMobility KlaassenHoleMobility(const KlaassenInputs& in) {
  return Mobility(kHoles, in, Clustered(in.acceptors, 0.5, 7.2e20), Clustered(in.donors, 0.21, 4e20), in.n);
}

}  // namespace carrier
