// expl, logl and powl for the WebAssembly build, where long double is IEEE
// binary128 in software. The C library there (musl 1.2.2 in emscripten 3.1.6)
// answers these three with the double functions, which would leave the core's
// extended sums 53 bits good. These take their place at link time. They keep
// every step in binary128, whose + - * / compiler-rt rounds correctly, and aim
// at 2^-100 relative: far inside the 2^-64 of the desktop's x87 functions, so
// the two builds differ by the formats' own rounding only. docs/web.md has the
// error bounds and how they were checked.
#include <cfloat>
#include <cmath>

static_assert(LDBL_MANT_DIG == 113, "binary128 functions: only for a build whose long double is binary128");

namespace {

// ln 2 / 256 as a head of 88 bits, so that any multiple up to 2^25 of it is exact,
// and the rest.
constexpr long double kLn2By256Head = 0xb17217f7d1cf79abc9e3b4p-96L;
constexpr long double kLn2By256Tail = -0x19ff0342542fc32f366359d2749d8p-210L;
constexpr long double kLn2Head = 0xb17217f7d1cf79abc9e3b398p-96L;  // 96 bits
constexpr long double kLn2Tail = 0x1f97b57a079a193394c5b16c5068cp-215L;
constexpr double k256ByLn2 = 369.3299304675746;  // only picks the nearest multiple

// e^x overflows above ln(LDBL_MAX) and is below half the least subnormal under this.
constexpr long double kExpOverflow = 11356.523406294143949491931077970764891L;
constexpr long double kExpUnderflow = -11433.462693468617938547199052396498L;

struct PowersOfTwo {
  long double value[256];  // 2^(j/256)
};

// 2^(j/256) as a product of 2^(2^b/256) over j's bits, each from 2 by correctly
// rounded square roots: at most 8·2 + 7 roundings, 23·2^-113 relative.
PowersOfTwo MakePowersOfTwo() {
  long double root[8];  // root[b] = 2^(2^b / 256)
  long double r = 2;
  for (int b = 7; b >= 0; --b) {
    r = sqrtl(r);
    root[b] = r;
  }
  PowersOfTwo t{};
  for (int j = 0; j < 256; ++j) {
    long double v = 1;
    for (int b = 0; b < 8; ++b)
      if (j & (1 << b)) v *= root[b];
    t.value[j] = v;
  }
  return t;
}

// e^r - 1 for |r| <= ln2/512 (1.36e-3): Taylor to r^10/10!, remainder below 1e-39.
long double ExpMinusOneSmall(long double r) {
  constexpr long double kInverseFactorial[] = {
      1.0L / 2, 1.0L / 6, 1.0L / 24, 1.0L / 120, 1.0L / 720, 1.0L / 5040, 1.0L / 40320, 1.0L / 362880, 1.0L / 3628800,
  };
  long double p = kInverseFactorial[8];
  for (int k = 7; k >= 0; --k) p = p * r + kInverseFactorial[k];
  return r + r * (r * p);
}

// log(f) for f within 2^-7 of 1: 2 atanh(s), s = (f - 1)/(f + 1) <= 0.0039, to s^15.
long double LogNearOne(long double f) {
  const long double s = (f - 1) / (f + 1);
  const long double s2 = s * s;
  long double p = 1.0L / 15;
  for (int k = 13; k >= 3; k -= 2) p = p * s2 + 1.0L / k;
  return 2 * s + 2 * s * (s2 * p);
}

}  // namespace

extern "C" long double expl(long double x) {
  if (std::isnan(x)) return x + x;
  if (x > kExpOverflow) return HUGE_VALL;
  if (x < kExpUnderflow) return 0;
  static const PowersOfTwo powers = MakePowersOfTwo();
  // x = (256 k + j) ln2/256 + r; the multiple m has at most 23 bits, so m·head is exact.
  const double m = std::nearbyint(static_cast<double>(x) * k256ByLn2);
  const long double r = (x - m * kLn2By256Head) - m * kLn2By256Tail;
  const long long mi = static_cast<long long>(m);
  const int j = static_cast<int>(mi & 255);
  const int k = static_cast<int>((mi - j) / 256);
  const long double t = powers.value[j];
  return scalbnl(t + t * ExpMinusOneSmall(r), k);
}

extern "C" long double logl(long double x) {
  if (std::isnan(x)) return x + x;
  if (x < 0) return NAN;
  if (x == 0) return -HUGE_VALL;
  if (std::isinf(x)) return x;
  int e = 0;
  long double f = frexpl(x, &e);  // exact: x = f 2^e, f in [1/2, 1)
  if (f < 0.70710678118654752440L) {
    f *= 2;
    --e;
  }
  long double logF;
  if (std::fabs(f - 1) < 0x1p-7L) {
    logF = LogNearOne(f);
  } else {
    // One step of log1p's series from the double logarithm, error under 2^-50:
    // t = f e^-y0 - 1 = e^d - 1 for the error d, and d = t - t^2/2 + t^3/3.
    const long double y0 = std::log(static_cast<double>(f));
    const long double t = f * expl(-y0) - 1;
    logF = y0 + (t - t * t * (0.5L - t / 3));
  }
  const long double ee = e;
  return ee * kLn2Head + (ee * kLn2Tail + logF);
}

namespace {

bool IsOddInteger(long double y) { return std::fabs(y) < 0x1p113L && std::fmod(y, 2.0L) != 0 && truncl(y) == y; }

}  // namespace

extern "C" long double powl(long double x, long double y) {
  if (y == 0 || x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool negate = std::signbit(x) && IsOddInteger(y);  // -0 too
  if (x < 0 && truncl(y) != y) return NAN;
  const long double a = std::fabs(x);
  if (a == 0) return y < 0 ? (negate ? -HUGE_VALL : HUGE_VALL) : (negate ? x : 0);
  if (std::isinf(y)) return a == 1 ? 1 : (a < 1) == (y < 0) ? HUGE_VALL : 0;
  const long double v = expl(y * logl(a));
  return negate ? -v : v;
}
