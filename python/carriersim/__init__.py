"""carriersim: the carrier statistics of a doped semiconductor against temperature.

For each temperature the Fermi level is solved from charge neutrality by
bisection in extended precision; the same engine as the program's window and
its batch programs.

    >>> import carriersim
    >>> r = carriersim.sweep(Nd1=1e16, Ed1=45)
    >>> r.T_K[:2], r.n_cm3[:2]
    >>> r.at(300).n_cm3

Energies are in meV (Ed below the conduction band, Ea above the valence band),
densities in cm^-3, temperatures in K; EF comes back in eV from the valence band
edge at 0 K. Every model parameter is a keyword. A value the engine cannot take
raises ValueError naming it; a file the system refuses raises the matching
OSError (FileNotFoundError, PermissionError, ...), a file whose content is wrong
ValueError with its file, line and cause. Messages follow the locale (LC_ALL,
LC_MESSAGES, LANG): Japanese for ja, English otherwise.
"""

from __future__ import annotations

import operator
import os
import warnings
from typing import Dict, Iterable, Optional, Sequence, Union

import numpy as np

from . import _core
from ._results import PARAMETER_NAMES, FitResult, Record, SweepResult, _fit_result
from .scan import scan, default_summary, LazyModel, ScanError

__version__: str = _core.__version__

__all__ = [
    "__version__",
    "CarrierWarning",
    "SweepResult",
    "Record",
    "FitResult",
    "LazyModel",
    "ScanError",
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

MATERIALS = tuple(_core.material_names)
# The names each choice takes, as the core declares them.
_STATISTICS = tuple(_core.statistics_names)
_IONISATION = tuple(_core.ionisation_names)
_GAP_NARROWING = tuple(_core.gap_narrowing_names)
_MOBILITY = tuple(_core.mobility_names)

Number = Union[int, float]
PathLike = Union[str, "os.PathLike[str]"]


class CarrierWarning(UserWarning):
    """A result computed, but outside what the model describes: dopants above the
    Mott density, records where charge neutrality is not met (the Fermi level
    inside a band with the default model), records an analysis says nothing of.
    Filter it with the warnings module."""


def _warn(lines: Iterable[str]) -> None:
    for line in lines:
        warnings.warn(line, CarrierWarning, stacklevel=3)


def _spelled(value, choices: Sequence[str]):
    """The module's own spelling of a name given in any case ("Fermi-Dirac", "si")."""
    if isinstance(value, str):
        for choice in choices:
            if value.lower() == choice.lower():
                return choice
    return value


def _material(material) -> str:
    material = os.fspath(material) if isinstance(material, os.PathLike) else material
    if not isinstance(material, str):
        raise TypeError(f"material={material!r}: a name or a .json file is needed")
    return _spelled(material, MATERIALS)


def _model(material, statistics, gD, gA, ionisation, step, gap_narrowing=None, mobility=None, hall_factor=None,
           transport=None):
    if isinstance(ionisation, str):
        ionisation = _spelled(ionisation, _IONISATION)
    elif ionisation is not None and not isinstance(ionisation, (bytes, dict)) and hasattr(ionisation, "__iter__"):
        ionisation = [_spelled(name, _IONISATION) for name in ionisation]
    if isinstance(hall_factor, str):
        hall_factor = _spelled(hall_factor, ("mechanism",))
    return _core.make_model(_material(material), str(_spelled(statistics, _STATISTICS)), gD, gA, ionisation,
                            float(step), "none" if gap_narrowing is None else str(_spelled(gap_narrowing,
                                                                                          _GAP_NARROWING)),
                            "none" if mobility is None else str(_spelled(mobility, _MOBILITY)), hall_factor,
                            {name: value for name, value in (transport or {}).items() if value is not None})


def _parameters(Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2, To=10.0, Te=700.0) -> Dict[str, float]:
    values = dict(Ed1=Ed1, Ed2=Ed2, Ea1=Ea1, Ea2=Ea2, Nd1=Nd1, Nd2=Nd2, Na1=Na1, Na2=Na2, To=To, Te=Te)
    for name, value in values.items():
        if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer, np.floating)):
            raise TypeError(f"{name}={value!r}: a number is needed")
        values[name] = float(value)
    return values


def _threads(threads) -> int:
    """0 for every core (None); otherwise an integer of at least 1."""
    if threads is None:
        return 0
    if isinstance(threads, (bool, np.bool_)):
        raise TypeError(f"threads={threads!r}: an integer is needed")
    try:
        count = operator.index(threads)
    except TypeError:
        raise TypeError(f"threads={threads!r}: an integer is needed") from None
    if count < 1:
        raise ValueError(f"threads={count}: must be at least 1 (or None for every core)")
    return count


def sweep(*, Ed1: Number = 39, Ed2: Number = 0, Ea1: Number = 0, Ea2: Number = 0, Nd1: Number = 1e16,
          Nd2: Number = 0, Na1: Number = 0, Na2: Number = 0, material: Union[str, PathLike] = "Si",
          statistics: str = "boltzmann", gD: Optional[Number] = None, gA: Optional[Number] = None,
          ionisation: Union[None, str, Sequence[str]] = None, gap_narrowing: Optional[str] = None,
          To: Number = 10, Te: Number = 700, step: Number = 0.1, threads: Optional[int] = None,
          mobility: Optional[str] = None, hall_factor=None, muL_n: Optional[Number] = None,
          muL_p: Optional[Number] = None, beta_n: Optional[Number] = None, beta_p: Optional[Number] = None) -> SweepResult:
    """The sweep from To to Te (K) in steps of `step`, each temperature solved for EF.

    Every argument is a keyword. Ed1, Ed2 (meV below the conduction band), Ea1,
    Ea2 (meV above the valence band) and Nd1..Na2 (cm^-3) are the two donor and
    two acceptor species. material: "Si" (the model's own silicon, the
    default), "Si-lit", "Ge", "GaAs", "4H-SiC" or a .json file of one's own;
    statistics: "boltzmann" or "fermi-dirac" (names in any case); gD, gA:
    degeneracy factors (None: the material's); ionisation: None, one model for
    every species or four (Nd1, Nd2, Na1, Na2) of "level", "altermatt-P",
    "altermatt-As", "altermatt-B"; gap_narrowing: None or "klaassen" (silicon:
    Klaassen, Slotboom and de Graaff 1992); threads: the cores the sweep uses,
    an integer of at least 1 (None: all of them); mobility: None,
    "scattering", "arora" or "klaassen" (silicon) for the transport arrays (scattering
    when None); hall_factor: None (1), a number, a pair (rn, rp) or
    "mechanism"; muL_n, muL_p (cm^2/Vs at 300 K), beta_n, beta_p: the
    scattering model's lattice mobilities and their exponents (None: the
    material's), as a fit returns them; giving one turns the scattering model on.

    The records are bit for bit those carrier-sweep writes for the same input.
    Ctrl-C stops a long sweep within a fraction of a second (KeyboardInterrupt).
    Warns with CarrierWarning where the model does not hold.
    """
    parameters = _parameters(Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2, To, Te)
    count = _threads(threads)
    model = _model(material, statistics, gD, gA, ionisation, step, gap_narrowing, mobility, hall_factor,
                   dict(muL_n=muL_n, muL_p=muL_p, beta_n=beta_n, beta_p=beta_p))
    arrays, problems = _core.sweep(parameters, model, count)
    _warn(problems)
    return SweepResult(arrays, parameters, model)


def solve(T, *, Ed1: Number = 39, Ed2: Number = 0, Ea1: Number = 0, Ea2: Number = 0, Nd1: Number = 1e16,
          Nd2: Number = 0, Na1: Number = 0, Na2: Number = 0, material: Union[str, PathLike] = "Si",
          statistics: str = "boltzmann", gD: Optional[Number] = None, gA: Optional[Number] = None,
          ionisation: Union[None, str, Sequence[str]] = None, gap_narrowing: Optional[str] = None,
          mobility: Optional[str] = None, hall_factor=None, muL_n: Optional[Number] = None,
          muL_p: Optional[Number] = None, beta_n: Optional[Number] = None, beta_p: Optional[Number] = None) -> SweepResult:
    """The solution at the temperatures T (K, a number or an array, any order).

    Each temperature is solved exactly as a sweep solves it there; the other
    arguments, all keywords, as for sweep().
    """
    temperatures = np.atleast_1d(np.asarray(T, dtype=float))
    parameters = _parameters(Ed1, Ed2, Ea1, Ea2, Nd1, Nd2, Na1, Na2)
    model = _model(material, statistics, gD, gA, ionisation, 0.1, gap_narrowing, mobility, hall_factor,
                   dict(muL_n=muL_n, muL_p=muL_p, beta_n=beta_n, beta_p=beta_p))
    arrays, problems = _core.solve(temperatures, parameters, model)
    _warn(problems)
    parameters["To"], parameters["Te"] = (float(temperatures.min()), float(temperatures.max())) if len(
        temperatures) else (0.0, 0.0)
    return SweepResult(arrays, parameters, model)


def read_result(path: PathLike) -> SweepResult:
    """Every record of a result file (.dat), with its parameters and model.

    A file the system refuses raises the matching OSError (FileNotFoundError,
    PermissionError, IsADirectoryError, ...) with its filename; a file whose
    content is not a result file raises ValueError with the file, the line and
    the cause.
    """
    parameters, model, arrays = _core.read_result(os.fspath(path))
    return SweepResult(arrays, parameters, model)


def write_result(path: PathLike, result: SweepResult) -> None:
    """Writes the result as a result file (.dat), byte for byte the file the program saves.

    The file is replaced only once it is complete; a write-protected file is never
    replaced. A failure raises the matching OSError.
    """
    if not isinstance(result, SweepResult):
        raise TypeError(f"write_result: a SweepResult from sweep(), solve() or read_result() is needed, "
                        f"not {type(result).__name__}")
    _core.write_result(os.fspath(path), result.parameters, result.model, *result._arrays())


def _aligned(result: SweepResult, analysis: dict, what: str) -> Dict[str, np.ndarray]:
    """The analysis' arrays laid on the result's records, NaN (and a warning)
    where it says nothing: below the lowest temperature the model speaks of."""
    T = result.T_K
    found = np.asarray(analysis.pop("T"), dtype=float)
    where = np.full(len(T), -1)
    j = 0
    for i, t in enumerate(T):
        if j < len(found) and found[j] == t:
            where[i] = j
            j += 1
    missing = int(np.count_nonzero(where < 0))
    if missing:
        lowest = 10.0 if result.model.is_default else 1.0  # as the analyses' own floor
        warnings.warn(f"{what}: {missing} of {len(T)} records are below the lowest temperature the model speaks "
                      f"of ({lowest:g} K); their values are NaN", CarrierWarning, stacklevel=3)
    out = {"T": result.T_K}
    for name, values in analysis.items():
        values = np.asarray(values, dtype=float)
        full = np.full(len(T), np.nan)
        full[where >= 0] = values[where[where >= 0]]
        full.flags.writeable = False
        out[name] = full
    return out


def ionised_fractions(result: SweepResult) -> Dict[str, np.ndarray]:
    """Nd1+/Nd1, Nd2+/Nd2, Na1-/Na1, Na2-/Na2 (the species present) against T.

    A dict of NumPy arrays as long as the result: "T" and one per species, NaN
    (with a CarrierWarning) at records below the lowest temperature the model
    speaks of (10 K for the model's own silicon, 1 K otherwise).
    """
    return _aligned(result, _core.ionised_fractions(result.parameters, result.model, *result._arrays()),
                    "ionised_fractions")


def energy_levels(result: SweepResult) -> Dict[str, np.ndarray]:
    """Ec, Ev, EF, Ei and each dopant level ("Ec-Ed1", ..., "Ea2") in eV against
    T, as long as the result (NaN, with a warning, where the model says nothing)."""
    return _aligned(result, _core.energy_levels(result.parameters, result.model, *result._arrays()),
                    "energy_levels")


def arrhenius(T, density, T1: Number, T2: Number, *, power: Number = 0, result: Optional[SweepResult] = None,
              material: Union[str, PathLike] = "Si") -> dict:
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


def fit(T, *, n=None, p=None, sigma=None, fit: Union[None, str, Sequence[str]] = None, RH=None, rho=None,
        mu=None, sigma_RH=None, sigma_rho=None, sigma_mu=None, use: Union[None, str, Sequence[str]] = None,
        material: Union[str, PathLike] = "Si", statistics: str = "boltzmann", gD: Optional[Number] = None,
        gA: Optional[Number] = None, ionisation: Union[None, str, Sequence[str]] = None,
        gap_narrowing: Optional[str] = None, mobility: Optional[str] = None, hall_factor=None,
        max_iterations: int = 200, **start: Number) -> FitResult:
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
    transport quantity), "arora" or "klaassen"; hall_factor as for sweep.

    Every argument after T is a keyword. Returns a FitResult, a dict whose keys
    are also attributes: converged (stopped by its convergence test, no
    parameter at an end of its range), iterations, chi2_reduced,
    goodness_of_fit (the probability of a chi-square this large; NaN unless
    every point has its sigma), goodness_note, parameters (per fitted name:
    value, standard_error (NaN where not determined), determined, at_bound,
    note, and for a transport parameter physical_range (lowest, highest) and
    outside_physical_range), warnings (a value outside its physical range, a
    trend in a quantity's residuals the model misses; each also a
    CarrierWarning), names (their order), correlation and covariance (NumPy, that order),
    fixed (the others' values), model (material, statistics, gD, gA,
    mobility), values (all of them), quantities, series (per quantity: T,
    measured, model, residuals), and for the density T, model_cm3; residuals
    (every series', in order).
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
    result = _fit_result(_core.fit(temperatures, measured, electrons, quantities, names, parameters, transport,
                                   model, operator.index(max_iterations)))
    _warn(result["warnings"])
    return result
