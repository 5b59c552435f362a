#!/usr/bin/env python3
"""The web build's binary128 expl, logl and powl against Python's decimal
module at 60 digits, which shares nothing with them: every value printed by
binary128_values.js must lie within 2^-100 of the true value, relative (for
powl, 2^-100 plus |y ln x| 2^-104, the argument's share); below the least
normal number, within one unit of the last subnormal place as well. The
special cases (infinities, zeros, NaN, negative bases) must give exactly the
C standard's values.

Usage: check_binary128.py NODE_PROGRAM_JS
"""
import decimal
import re
import subprocess
import sys
from fractions import Fraction

decimal.getcontext().prec = 60
D = decimal.Decimal
SUBNORMAL_UNIT = D(2) ** -16494
HEX = re.compile(r"^(-?)0x([0-9a-f])(?:\.([0-9a-f]*))?p([-+]\d+)$")


def exact(text):
    """A %La text as an exact fraction."""
    sign, lead, fraction, exponent = HEX.match(text).groups()
    fraction = fraction or ""
    mantissa = int(lead + fraction, 16)
    value = Fraction(mantissa) * Fraction(2) ** (int(exponent) - 4 * len(fraction))
    return -value if sign else value


def to_decimal(f):
    return D(f.numerator) / D(f.denominator)


def main():
    out = subprocess.run(["node", sys.argv[1]], capture_output=True, text=True, check=True).stdout
    worst = {"exp": 0.0, "log": 0.0, "pow": 0.0}
    faults = 0
    for line in out.splitlines():
        if line.startswith("special-"):  # the C standard's value, to the sign of a zero
            name, xs, ys, got, expected = line.split()
            if got != expected:
                faults += 1
                print(f"{name[8:]}({xs}, {ys}) = {got}, the C standard says {expected}")
            continue
        name, xs, ys, vs = line.split()
        x, y, v = to_decimal(exact(xs)), to_decimal(exact(ys)), to_decimal(exact(vs))
        allowed = D(2) ** -100
        if name == "exp":
            true = x.exp()
        elif name == "log":
            true = x.ln()
        else:
            true = (y * x.ln()).exp()
            allowed += abs(y * x.ln()) * D(2) ** -104
        if true == 0:  # log 1: nothing but 0 will do
            error, allowed = abs(v), D(0)
        else:
            error = abs(v - true) / abs(true)
            allowed += SUBNORMAL_UNIT / abs(true)
        worst[name] = max(worst[name], float(error / allowed) if allowed else float(error))
        if error > allowed:
            faults += 1
            print(f"{name}({xs}, {ys}) = {vs}: relative error {float(error):.3e}, allowed {float(allowed):.3e}")
    print("largest error as a share of the bound: " + ", ".join(f"{k} {v:.3f}" for k, v in worst.items()))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
