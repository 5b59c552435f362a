// Prints expl, logl and powl of the web build at chosen arguments, exactly (as
// hexadecimal), for check_binary128.py to hold against an independent
// many-digit calculation. Built for node by tools/web.sh.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

void Print(const char* name, long double x, long double y, long double value) {
  std::printf("%s %La %La %La\n", name, x, y, value);
}

}  // namespace

int main() {
  // Arguments from a fixed linear congruential sequence: reproducible, spread.
  unsigned long long state = 12345;
  auto uniform = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<long double>(state >> 11) / 9007199254740992.0L;
  };
  for (int i = 0; i < 400; ++i) {
    const long double x = -11400 + 22750 * uniform();
    Print("exp", x, 0, expl(x));
  }
  for (long double x : {0.0L, 1e-30L, -1e-30L, 0x1p-60L, 0.5L, -0.5L, 1.0L, 0.34657359027997265L, 100.5L, -11432.0L,
                        -11420.0L, 11356.0L})
    Print("exp", x, 0, expl(x));
  for (int i = 0; i < 400; ++i) {
    const long double x = powl(10.0L, -4900 + 9800 * uniform());
    Print("log", x, 0, logl(x));
  }
  for (long double x : {1.0L, 1 + 0x1p-60L, 1 - 0x1p-60L, 1 + 0x1p-8L, 1 - 0x1p-8L, 1 + 0x1p-7L, 1.0078L, 0.9921L,
                        0.70710678118654752L, 1.4142135623730950488L, 2.0L, 0x1p-16480L, 1e4930L})
    Print("log", x, 0, logl(x));
  for (int i = 0; i < 300; ++i) {
    const long double x = 1 + 1000 * uniform();
    const long double y = -4 + 8 * uniform();
    Print("pow", x, y, powl(x, y));
  }
  for (long double x : {10.0L, 300.0L, 0.0259L, 2.0L}) {
    for (long double y : {1.5L, -1.5L, 2.0L, 0.5L, -1.0L, 3.0L}) Print("pow", x, y, powl(x, y));
  }
  return EXIT_SUCCESS;
}
