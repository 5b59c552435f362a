"""carriersim: the carrier statistics of a doped semiconductor against temperature.

The same engine as the window and carrier-sweep: for each temperature the Fermi
level is solved from charge neutrality by bisection in extended precision.

    >>> import carriersim
    >>> r = carriersim.sweep(Nd1=1e16, Ed1=45)
    >>> r.T[:2], r.n_cm3[:2]

Energies are in meV (Ed below the conduction band, Ea above the valence band),
densities in cm^-3, temperatures in K; EF comes back in eV from the valence band
edge at 0 K. Values the engine cannot take raise ValueError; result files that
the window would refuse raise ValueError with the window's own message.
"""

import warnings

import numpy as np

from . import _core
from ._results import PARAMETER_NAMES, SweepResult
from .scan import scan, default_summary

__all__ = [
    "CarrierWarning",
    "SweepResult",
    "sweep",
    "solve",
    "read_result",
    "write_result",
    "ionised_fractions",
    "energy_levels",
    "arrhenius",
    "fit",
    "scan",
    "default_summary",
    "MATERIALS",
]

MATERIALS = ("Si", "Si-lit", "Ge", "GaAs", "4H-SiC")


class CarrierWarning(UserWarning):
    """A result computed, but outside what the model describes: dopants above the
    Mott density, or records where charge neutrality is not met (the Fermi level
    inside a band with the default model). Filter it with the warnings module."""


def _warn(lines):
    for line in lines:
        warnings.warn(line, CarrierWarning, stacklevel=3)


def _model(material, statistics, gD, gA, ionisation, step, gap_narrowing=None, mobility=None, hall_factor=None):
    return _core.make_model(str(material), str(statistics), gD, gA, ionisation, float(step),
                            "none" if gap_narrowing is None else str(gap_narrowing),
                            "none" if mobility is None else str(mobility), hall_factor)


def _parameters(Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2, To=10.0, Te=700.0):
    values = dict(Ed1=Ed1, Ed2=Ed2, Ea1=Ea1, Ea2=Ea2, Nd1=Nd1, Nd2=Nd2, Na1=Na1, Na2=Na2, To=To, Te=Te)
    for name, value in values.items():
        if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer, np.floating)):
            raise TypeError(f"{name}={value!r}: a number is needed")
        values[name] = float(value)
    return values


def sweep(Ed1=39, Ed2=0, Ea1=0, Ea2=0, Nd1=1e16, Nd2=0, Na1=0, Na2=0, material="Si",
          statistics="boltzmann", *, gD=None, gA=None, ionisation=None, gap_narrowing=None, To=10, Te=700, step=0.1,
          threads=None, mobility=None, hall_factor=None):
    """The sweep from To to Te in steps of `step`, as the window's Run computes it.

    material: "Si" (the model's own silicon, the default), "Si-lit", "Ge", "GaAs",
    "4H-SiC" or a .json file of one's own; statistics: "boltzmann" or
    "fermi-dirac"; gD, gA: degeneracy factors (None: the material's);
    ionisation: None, one model for every species or four (Nd1, Nd2, Na1, Na2)
    of "level", "altermatt-P", "altermatt-As", "altermatt-B"; gap_narrowing:
    None or "klaassen" (silicon: Klaassen, Slotboom and de Graaff 1992, from the
    total dopant density, half from each band edge); threads: the cores
    one sweep uses (None: all of them; a scan runs one per set); mobility:
    None, "scattering" (lattice, Brooks-Herring and Erginsoy with the material's
    parameters) or "arora" (silicon) for the transport arrays mu_n, mu_p, rho,
    RH and mu_H (scattering when None); hall_factor: None (1), a number, a pair
    (rn, rp) or "mechanism".
    The records are bit for bit those carrier-sweep writes for the same input.
    """
    parameters = _parameters(Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2, To, Te)
    model = _model(material, statistics, gD, gA, ionisation, step, gap_narrowing, mobility, hall_factor)
    arrays, problems = _core.sweep(parameters, model, 0 if threads is None else int(threads))
    _warn(problems)
    return SweepResult(arrays, parameters, model)


def solve(T, Ed1=39, Ed2=0, Ea1=0, Ea2=0, Nd1=1e16, Nd2=0, Na1=0, Na2=0, material="Si",
          statistics="boltzmann", *, gD=None, gA=None, ionisation=None, gap_narrowing=None, mobility=None,
          hall_factor=None):
    """The solution at the temperatures T (K, a number or an array, any order).

    Each temperature is solved exactly as a sweep solves it there; mobility and
    hall_factor as for sweep.
    """
    temperatures = np.atleast_1d(np.asarray(T, dtype=float))
    parameters = _parameters(Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2)
    model = _model(material, statistics, gD, gA, ionisation, 0.1, gap_narrowing, mobility, hall_factor)
    arrays, problems = _core.solve(temperatures, parameters, model)
    _warn(problems)
    parameters["To"], parameters["Te"] = (float(temperatures.min()), float(temperatures.max())) if len(
        temperatures) else (0.0, 0.0)
    return SweepResult(arrays, parameters, model)


def read_result(path):
    """A result file (.dat) as the window's Open reads it, with the records it draws.

    A file the window refuses raises ValueError with the window's message: the
    sentence, then the file, the line and the cause.
    """
    parameters, model, arrays = _core.read_result(str(path))
    return SweepResult(arrays, parameters, model)


def write_result(path, result):
    """Writes the result as the window's Save does right after a Run.

    The file is replaced only once it is complete; a write-protected file is never
    replaced. A failure raises OSError with the window's message.
    """
    _core.write_result(str(path), result.parameters, result.model, *result._arrays())


def ionised_fractions(result):
    """Nd1+/Nd1, Nd2+/Nd2, Na1-/Na1, Na2-/Na2 (the species present) against T.

    A dict of NumPy arrays: "T" and one per species, over the records the model
    speaks about (10 K and above for the model's own silicon, 1 K otherwise).
    """
    return _core.ionised_fractions(result.parameters, result.model, *result._arrays())


def energy_levels(result):
    """Ec, Ev, EF, Ei and each dopant level ("Ec-Ed1", ..., "Ea2") in eV against T."""
    return _core.energy_levels(result.parameters, result.model, *result._arrays())


def arrhenius(T, density, T1, T2, *, power=0, result=None, material="Si"):
    """A straight line through ln(density / T^power) against 1/T between T1 and T2.

    Returns slope_K, intercept, activation_energy_meV (E = -slope k/q, so that a
    density going as T^power exp(-E/kT) gives E), standard_error_meV (NaN with two
    points), the number of points used and their lowest_T and highest_T. power 1.5
    takes the densities of states' T^(3/2) out (the intrinsic region), 0.75 that
    of an uncompensated freeze-out. k/q are those of the result's material when a
    result is given.
    """
    model = result.model if result is not None else _model(material, "boltzmann", None, None, None, 0.1)
    T = np.asarray(T, dtype=float)
    density = np.asarray(density, dtype=float)
    return _core.arrhenius(T, density, float(T1), float(T2), model, float(power))


_TRANSPORT_NAMES = ("muL_n", "muL_p", "beta_n", "beta_p")


def fit(T, n=None, p=None, sigma=None, fit=None, *, RH=None, rho=None, mu=None, sigma_RH=None, sigma_rho=None,
        sigma_mu=None, use=None, material="Si", statistics="boltzmann", gD=None, gA=None, ionisation=None,
        gap_narrowing=None, mobility=None, hall_factor=None, max_iterations=200, **start):
    """Fits dopants, and lattice mobilities, to what a Hall measurement gives.

    T (K) with any of n or p (cm^-3), RH (cm^3/C, either sign), rho (Ohm cm) and
    mu (the Hall mobility, cm^2/Vs), each an array as long as T (NaN where not
    measured) with its optional uncertainty (sigma for the density, sigma_RH,
    sigma_rho, sigma_mu). `use` names the quantities fitted jointly (None: the
    density where given, else every one given). Residuals: ln(model/measured),
    times measured/sigma where sigma is given; RH, which may change sign, by its
    difference over sigma_RH, or without sigma by asinh(RH/s), s 5 % of the median
    measured |RH|.

    `fit` names the fitted ones of Ed1..Na2 and, with RH, rho or mu, muL_n, muL_p,
    beta_n, beta_p, r_n, r_p (None: Ed1, Nd1 for n-type; Ea1, Na1 for p-type; with
    a transport quantity also muL of that carrier). `start` gives start values of
    the fitted ones and the values of the fixed ones (muL_n=..., beta_p=... the
    material's by default). A density not given is 0 (no dopant nobody asked
    for); an energy not given is 0 but Ed1, 39 meV; a fitted one not given starts
    at 39 meV or 1e16 cm^-3. mobility: "scattering" (the default with a
    transport quantity) or "arora"; hall_factor as for sweep.

    Returns a dict: converged (stopped by its convergence test, no parameter at an
    end of its range), iterations, chi2_reduced, goodness_of_fit (the probability
    of a chi-square this large; NaN unless every point has its sigma),
    goodness_note, parameters (per fitted name: value, standard_error,
    determined, at_bound, note), fixed (the others' values), model (material,
    statistics, gD, gA, mobility), correlation, values (all of them),
    quantities, series (per quantity: T, measured, model, residuals), and for
    the density T, model_cm3; residuals (every series', in order).
    """
    if n is not None and p is not None:
        raise ValueError("fit: give at most one of n and p")
    measured = {}
    for name, values, sig in (("n", n, sigma), ("p", p, sigma), ("RH", RH, sigma_RH), ("rho", rho, sigma_rho),
                              ("mu", mu, sigma_mu)):
        if values is not None:
            measured[name] = (np.asarray(values, dtype=float), None if sig is None else np.asarray(sig, dtype=float))
    if not measured:
        raise ValueError("fit: give at least one of n, p, RH, rho, mu")
    unknown = sorted(set(start) - set(PARAMETER_NAMES) - set(_TRANSPORT_NAMES))
    if unknown:
        raise TypeError(f"fit() got unexpected keyword arguments: {', '.join(unknown)}")
    temperatures = np.asarray(T, dtype=float)
    if n is not None or p is not None:
        electrons = n is not None
    else:
        rh = np.asarray(RH, dtype=float) if RH is not None else None
        # The carrier type where the extrinsic carriers dominate: the coldest Hall point.
        known = np.flatnonzero(np.isfinite(rh)) if rh is not None else []
        electrons = bool(rh[known[np.argmin(temperatures[known])]] < 0) if len(known) else True
    quantities = [use] if isinstance(use, str) else (None if use is None else list(use))
    if quantities is None:
        quantities = [q for q in ("n", "p") if q in measured] or list(measured)
    if fit is None:
        names = _core.default_fit_parameters(electrons, quantities)
    else:
        names = [fit] if isinstance(fit, str) else list(fit)
    values = dict(Ed1=39, Ed2=0, Ea1=0, Ea2=0, Nd1=0, Nd2=0, Na1=0, Na2=0)
    for name in names:
        if name in values:
            values[name] = _core.fit_start_value(name)
    values.update({k: v for k, v in start.items() if k in PARAMETER_NAMES})
    transport = {k: float(v) for k, v in start.items() if k in _TRANSPORT_NAMES}
    parameters = _parameters(**values)
    transported = any(q not in ("n", "p") for q in quantities)
    if mobility is None and transported:
        mobility = "scattering"
    model = _model(material, statistics, gD, gA, ionisation, 0.1, gap_narrowing, mobility, hall_factor)
    return _core.fit(temperatures, measured, electrons, quantities, names, parameters, transport, model,
                     int(max_iterations))
