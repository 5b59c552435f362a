"""The default model as a NumPy user would write it: every temperature of the
sweep at once, the Fermi level by bisection in float64. The benchmark's
yardstick for the module's one-thread sweep and for its scans.

Written from the model's description (docs/model.md), not from the engine: the
model's silicon (Eg0 1.17 eV, alpha 4.73e-4 eV/K, beta 636 K, six minima, its
masses and constants, 6.28 for 2 pi), Boltzmann statistics, isolated levels
with gD 2 and gA 4; energies from the valence band edge.
"""
import math

import numpy as np

K = 1.3804e-23
H = 6.624e-34
Q = 1.602e-19
ME = 3.00597e-31
MH = 5.00995e-31
TWO_PI = 6.28
EG0, ALPHA, BETA = 1.17 * Q, 4.73e-4 * Q, 636.0
MINIMA, GD, GA = 6, 2.0, 4.0


def sweep(Ed1=39, Ed2=0, Ea1=0, Ea2=0, Nd1=1e16, Nd2=0, Na1=0, Na2=0, To=10.0, Te=700.0, step=0.1):
    """(T, EF_eV, n_cm3, p_cm3) over To..Te."""
    T = To + step * np.arange(int(math.floor((Te - To) / step + 1e-3)) + 1)
    kT = K * T
    Eg = EG0 - ALPHA * T * T / (T + BETA)
    Nc = 2 * MINIMA * (TWO_PI * ME * kT / H ** 2) ** 1.5  # m^-3
    Nv = 2 * (TWO_PI * MH * kT / H ** 2) ** 1.5
    donors = [(Nd * 1e6, Eg - Ed * 1e-3 * Q) for Nd, Ed in ((Nd1, Ed1), (Nd2, Ed2)) if Nd > 0]
    acceptors = [(Na * 1e6, Ea * 1e-3 * Q) for Na, Ea in ((Na1, Ea1), (Na2, Ea2)) if Na > 0]

    def net_charge(EF):
        charge = Nv * np.exp(-EF / kT) - Nc * np.exp((EF - Eg) / kT)
        for N, level in donors:
            charge += N / (1 + GD * np.exp((EF - level) / kT))
        for N, level in acceptors:
            charge -= N / (1 + GA * np.exp((level - EF) / kT))
        return charge

    lo = np.full_like(T, -0.5 * Q)
    hi = Eg + 0.5 * Q
    with np.errstate(over="ignore"):
        for _ in range(64):
            mid = 0.5 * (lo + hi)
            positive = net_charge(mid) > 0  # the charge falls as EF rises
            lo = np.where(positive, mid, lo)
            hi = np.where(positive, hi, mid)
    EF = 0.5 * (lo + hi)
    n = Nc * np.exp((EF - Eg) / kT) * 1e-6
    p = Nv * np.exp(-EF / kT) * 1e-6
    return T, EF / Q, n, p


def _nearest(T, values, at):
    return float(values[int(np.argmin(np.abs(T - at)))]) if T[0] - 1e-9 <= at <= T[-1] + 1e-9 else math.nan


def _first_reaching(T, density, level):
    if not level > 0:
        return math.nan
    above = np.nonzero(density >= level)[0]
    if len(above) == 0 or above[0] == 0:
        return math.nan
    i = int(above[0])
    d0, d1 = density[i - 1], density[i]
    share = (math.log(level) - math.log(d0)) / (math.log(d1) - math.log(d0))
    return float(T[i - 1] + share * (T[i] - T[i - 1]))


def default_summary(**parameters):
    """The scan's default figures from a whole NumPy sweep."""
    T, EF, n, p = sweep(**parameters)
    get = lambda name: parameters.get(name, 1e16 if name == "Nd1" else 0)  # noqa: E731
    net = get("Nd1") + get("Nd2") - get("Na1") - get("Na2")
    majority = n if net >= 0 else p
    return {
        "n_77K_cm3": _nearest(T, n, 77.0), "EF_77K_eV": _nearest(T, EF, 77.0),
        "n_300K_cm3": _nearest(T, n, 300.0), "EF_300K_eV": _nearest(T, EF, 300.0),
        "T_half_net_doping_K": _first_reaching(T, majority, abs(net) / 2),
        "T_intrinsic_onset_K": _first_reaching(T, majority, 2 * abs(net)),
    }
