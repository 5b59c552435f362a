#include "simulation/model/fermi_dirac.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_fermi_dirac.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

namespace carrier {

namespace {

// Below this the series converges within about 30 terms in extended precision.
constexpr double kSeriesBelow = -2;
constexpr int kMaxTerms = 64;

// GSL reports range errors through a handler that aborts by default; the
// arguments here stay in range, and a NaN must come back as a NaN.
void QuietGsl() {
  static std::once_flag once;
  std::call_once(once, [] { gsl_set_error_handler_off(); });
}

// 1 / k^order for k = 1 .. kMaxTerms, worked out once.
template <typename Real>
struct InversePowers {
  explicit InversePowers(Real order) {
    for (int k = 1; k <= kMaxTerms; ++k) value[k - 1] = 1 / std::pow(Real(k), order);
  }
  Real value[kMaxTerms];
};

// sum_{k>=1} (-1)^(k+1) x^k / k^order for 0 <= x < e^-2, until the terms no
// longer change the sum.
template <typename Real>
Real AlternatingSeries(Real x, const InversePowers<Real>& inverse) {
  Real sum = 0, power = x;
  const Real smallest = x * std::numeric_limits<Real>::epsilon() / 8;
  for (int k = 0; k < kMaxTerms && power > smallest; k += 2) {
    sum += power * inverse.value[k];
    power *= x;
    sum -= power * inverse.value[k + 1];
    power *= x;
  }
  return sum;
}

const InversePowers<Extended>& HalfExtended() {
  static const InversePowers<Extended> table(1.5L);
  return table;
}
const InversePowers<double>& HalfDouble() {
  static const InversePowers<double> table(1.5);
  return table;
}
const InversePowers<double>& MinusHalfDouble() {
  static const InversePowers<double> table(0.5);
  return table;
}

double Gsl(double (*f)(double), double eta) {
  QuietGsl();
  return f(eta);
}

// GSL's F_1/2, remembering its last argument on each thread: the solver's quick
// look and the extended sums that follow it often ask at the same double; and
// its value at +0, where every temperature asks on which side of the root a band
// edge lies. The same bits in, the same value out.
double GslHalf(double eta) {
  thread_local std::uint64_t lastBits = 0;
  thread_local double lastValue = std::numeric_limits<double>::quiet_NaN();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &eta, sizeof bits);
  if (bits == 0) {
    static const double atZero = Gsl(gsl_sf_fermi_dirac_half, 0.0);
    return atZero;
  }
  if (bits == lastBits && !std::isnan(lastValue)) return lastValue;
  const double value = Gsl(gsl_sf_fermi_dirac_half, eta);
  lastBits = bits;
  lastValue = value;
  return value;
}

}  // namespace

Extended FermiDiracHalf(Extended eta) {
  if (std::isnan(eta)) return eta;
  if (eta < kSeriesBelow) return AlternatingSeries(std::exp(eta), HalfExtended());
  return GslHalf(static_cast<double>(eta));
}

double FermiDiracHalfDouble(double eta, double expEta) {
  if (std::isnan(eta)) return eta;
  if (eta < kSeriesBelow) return AlternatingSeries(expEta, HalfDouble());
  return GslHalf(eta);
}

double FermiDiracMinusHalfDouble(double eta, double expEta) {
  if (std::isnan(eta)) return eta;
  if (eta < kSeriesBelow) return AlternatingSeries(expEta, MinusHalfDouble());
  return Gsl(gsl_sf_fermi_dirac_mhalf, eta);
}

}  // namespace carrier
