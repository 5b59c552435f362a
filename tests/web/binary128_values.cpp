// Prints expl, logl and powl of the web build at chosen arguments, exactly (as
// hexadecimal), for check_binary128.py to hold against an independent
// many-digit calculation. Built for node by tools/web.sh.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

// Evaluates expl, logl and powl and prints one line per call: the name, both arguments and the
// result. Functions of one argument pass 0 as y, so that the columns stay the same. The main
// program goes from spread arguments to chosen ones and ends with special cases, whose lines start
// with "special-" and carry the expected value as a fifth column. It compares nothing itself and
// returns success whatever the values are.
void Print(const char* name, long double x, long double y, long double value) {
  std::printf("%s %La %La %La\n", name, x, y, value);
}

}  // namespace

int main() {
  // Arguments from a fixed linear congruential sequence: reproducible, spread.
  unsigned long long state = 12345;
  // The state is captured by reference, so each call continues the sequence. Adding or removing a
  // draw shifts all later arguments.
  auto uniform = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits divided by 2^53 give a value from 0 up to but not including 1, without
    // rounding.
    return static_cast<long double>(state >> 11) / 9007199254740992.0L;
  };
  for (int i = 0; i < 400; ++i) {
    // This runs from -11400 to just under 11350: below the overflow of a binary128 expl near
    // 11356.5, but low enough to reach subnormal results.
    const long double x = -11400 + 22750 * uniform();
    Print("exp", x, 0, expl(x));
  }
  for (long double x : {0.0L, 1e-30L, -1e-30L, 0x1p-60L, 0.5L, -0.5L, 1.0L, 0.34657359027997265L, 100.5L, -11432.0L,
                        -11420.0L, 11356.0L})
    Print("exp", x, 0, expl(x));
  for (int i = 0; i < 400; ++i) {
    // A uniform exponent spreads x evenly over the decades. An error in powl does no harm here,
    // because the x it gave is itself printed exactly.
    const long double x = powl(10.0L, -4900 + 9800 * uniform());
    Print("log", x, 0, logl(x));
  }
  // Near 1 the logarithm is close to 0, where a small absolute error becomes a large relative one.
  for (long double x : {1.0L, 1 + 0x1p-60L, 1 - 0x1p-60L, 1 + 0x1p-8L, 1 - 0x1p-8L, 1 + 0x1p-7L, 1.0078L, 0.9921L,
                        0.70710678118654752L, 1.4142135623730950488L, 2.0L, 0x1p-16480L, 1e4930L})
    Print("log", x, 0, logl(x));
  for (int i = 0; i < 300; ++i) {
    // Two statements fix the order of the draws, x first; inside one call's arguments the order
    // would be unspecified.
    const long double x = 1 + 1000 * uniform();
    const long double y = -4 + 8 * uniform();
    Print("pow", x, y, powl(x, y));
  }
  for (long double x : {10.0L, 300.0L, 0.0259L, 2.0L}) {
    for (long double y : {1.5L, -1.5L, 2.0L, 0.5L, -1.0L, 3.0L}) Print("pow", x, y, powl(x, y));
  }
  // The C standard's special cases (its Annex F), each with the value it names.
  const long double inf = INFINITY, nan = NAN;
  struct Special {
    const char* name;
    long double x, y, got, expected;
  };
  const Special specials[] = {
      {"exp", inf, 0, expl(inf), inf},
      {"exp", -inf, 0, expl(-inf), 0},
      {"exp", 11357, 0, expl(11357), inf},
      {"exp", -11500, 0, expl(-11500), 0},
      {"exp", nan, 0, expl(nan), nan},
      {"log", 0, 0, logl(0), -inf},
      {"log", -1, 0, logl(-1), nan},
      {"log", inf, 0, logl(inf), inf},
      {"log", 1, 0, logl(1), 0},
      {"pow", -1, inf, powl(-1, inf), 1},
      {"pow", -1, -inf, powl(-1, -inf), 1},
      {"pow", 0.5L, inf, powl(0.5L, inf), 0},
      {"pow", 2, inf, powl(2, inf), inf},
      {"pow", 0.5L, -inf, powl(0.5L, -inf), inf},
      {"pow", 2, -inf, powl(2, -inf), 0},
      {"pow", 0, 3, powl(0, 3), 0},
      {"pow", -0.0L, 3, powl(-0.0L, 3), -0.0L},
      {"pow", 0, -1, powl(0, -1), inf},
      {"pow", -0.0L, -1, powl(-0.0L, -1), -inf},

      {"pow", -2, 0.5L, powl(-2, 0.5L), nan},
      {"pow", 1, nan, powl(1, nan), 1},
      {"pow", nan, 0, powl(nan, 0), 1},
  };
  // The hexadecimal form keeps the sign of zero, so -0.0 and 0 can be told apart in the output.
  for (const Special& s : specials) std::printf("special-%s %La %La %La %La\n", s.name, s.x, s.y, s.got, s.expected);
  return EXIT_SUCCESS;
}
