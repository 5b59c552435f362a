"""Results: read-only NumPy arrays of one length, and what they were computed with."""

from __future__ import annotations

import math
from typing import Any, Dict, NamedTuple, Optional, Tuple

import numpy as np

PARAMETER_NAMES = ("Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2")

# One scheme: the quantity, then its unit. (name in the result, in a DataFrame)
_RECORD_COLUMNS = ("EF_eV", "n_cm3", "p_cm3")
_TRANSPORT_COLUMNS = ("mu_n_cm2Vs", "mu_p_cm2Vs", "rho_Ohmcm", "RH_cm3C", "mu_H_cm2Vs")


def _read_only(values) -> np.ndarray:
    array = np.array(values, dtype=float)  # a copy of its own, so nothing else can write it
    array.flags.writeable = False
    return array


class Record(NamedTuple):
    """One record: the temperature (K) as stored, EF (eV), n and p (cm^-3)."""

    T_K: float
    EF_eV: float
    n_cm3: float
    p_cm3: float


class SweepResult:
    """Fermi level and carrier densities against temperature.

    Arrays (read-only NumPy, one length): T_K (also T), EF_eV (eV from the
    valence band edge at 0 K), n_cm3 and p_cm3 (cm^-3); the transport ones are
    computed when first asked for: mu_n_cm2Vs, mu_p_cm2Vs, rho_Ohmcm, RH_cm3C,
    mu_H_cm2Vs (also mu_n, mu_p, rho, RH, mu_H). `parameters` holds Ed1..Ea2
    (meV), Nd1..Na2 (cm^-3), To and Te (K); `model` the material, statistics and
    options.

    The stored temperatures keep the sweep's running sum: 299.9999999999997 K,
    not 300 K. `at(300)` finds the record nearest a temperature.
    """

    __slots__ = ("T_K", "EF_eV", "n_cm3", "p_cm3", "parameters", "model", "_transport")

    def __init__(self, arrays, parameters, model):
        self.T_K, self.EF_eV, self.n_cm3, self.p_cm3 = (_read_only(a) for a in arrays)
        self.parameters: Dict[str, float] = dict(parameters)
        self.model = model
        self._transport: Optional[Tuple[np.ndarray, ...]] = None

    @property
    def T(self) -> np.ndarray:
        """The temperatures, K (the same array as T_K)."""
        return self.T_K

    def _transport_arrays(self) -> Tuple[np.ndarray, ...]:
        if self._transport is None:
            from . import _core

            self._transport = tuple(_read_only(a) for a in _core.transport(self.parameters, self.model,
                                                                           *self._arrays()))
        return self._transport

    @property
    def mu_n_cm2Vs(self) -> np.ndarray:
        """Electron mobility, cm^2/Vs, by the model's mobility (scattering when none was chosen)."""
        return self._transport_arrays()[0]

    @property
    def mu_p_cm2Vs(self) -> np.ndarray:
        """Hole mobility, cm^2/Vs."""
        return self._transport_arrays()[1]

    @property
    def rho_Ohmcm(self) -> np.ndarray:
        """Resistivity, Ohm cm: 1 / (q (n mu_n + p mu_p))."""
        return self._transport_arrays()[2]

    @property
    def RH_cm3C(self) -> np.ndarray:
        """Hall coefficient of both carriers, cm^3/C: positive where holes dominate."""
        return self._transport_arrays()[3]

    @property
    def mu_H_cm2Vs(self) -> np.ndarray:
        """Hall mobility |RH| / rho, cm^2/Vs."""
        return self._transport_arrays()[4]

    # The short names the module has always had, for the same arrays.
    mu_n = mu_n_cm2Vs
    mu_p = mu_p_cm2Vs
    rho = rho_Ohmcm
    RH = RH_cm3C
    mu_H = mu_H_cm2Vs

    @property
    def material(self) -> str:
        return self.model.material

    @property
    def statistics(self) -> str:
        return self.model.statistics

    def __len__(self) -> int:
        return len(self.T_K)

    def __repr__(self) -> str:
        if len(self.T_K):
            span = f"{self.T_K[0]:g} K to {self.T_K[-1]:g} K"
        else:
            span = "no temperatures"
        return f"<carriersim.SweepResult {len(self.T_K)} temperatures, {span}, {self.model!r}>"

    def _nearest_index(self, T: float) -> int:
        i = int(np.argmin(np.abs(self.T_K - T)))
        if not abs(self.T_K[i] - T) <= max(self.model.step / 2, 1e-9 * abs(T)):
            raise ValueError(f"at: no record within {self.model.step / 2:g} K of T={T!r} "
                             f"(the records span {self.T_K.min():g} K to {self.T_K.max():g} K)")
        return i

    def at(self, T) -> Record:
        """The record nearest the temperature T (K); for an array of temperatures,
        a Record of arrays, one element each. ValueError where the result holds no
        temperature within half a step of one."""
        if len(self.T_K) == 0:
            raise ValueError("at: the result holds no records")
        if np.ndim(T) == 0:
            i = self._nearest_index(float(T))
            return Record(float(self.T_K[i]), float(self.EF_eV[i]), float(self.n_cm3[i]), float(self.p_cm3[i]))
        wanted = np.asarray(T, dtype=float)
        if wanted.ndim != 1:
            raise ValueError("at: T must be a number or a one-dimensional array")
        i = np.array([self._nearest_index(float(t)) for t in wanted], dtype=np.intp)
        return Record(self.T_K[i], self.EF_eV[i], self.n_cm3[i], self.p_cm3[i])

    def _columns(self, transport: Optional[bool]) -> Dict[str, np.ndarray]:
        columns = {name: getattr(self, name) for name in _RECORD_COLUMNS}
        if transport is None:
            transport = self.model.mobility != "none"
        if transport:
            columns.update({name: getattr(self, name) for name in _TRANSPORT_COLUMNS})
        return columns

    def to_dataframe(self, transport: Optional[bool] = None):
        """The records as a pandas DataFrame indexed by T_K, its columns named as
        the result's arrays (EF_eV, n_cm3, p_cm3; the transport ones where the
        model has a mobility, or transport=True). The index holds the
        temperatures rounded to 1E-9 K, so that df.loc[300] finds the 300 K
        record; the column T_K_exact keeps them as computed."""
        import pandas as pd

        index = pd.Index(np.round(np.asarray(self.T_K, dtype=float), 9), name="T_K")
        columns = {"T_K_exact": np.array(self.T_K)}
        columns.update({name: np.array(values) for name, values in self._columns(transport).items()})
        return pd.DataFrame(columns, index=index)

    def to_xarray(self, transport: Optional[bool] = None):
        """The records as an xarray Dataset along T_K, with the parameters and the
        model's summary as attributes. Needs xarray (ImportError otherwise)."""
        import xarray as xr

        attributes: Dict[str, Any] = {k: v for k, v in self.parameters.items()}
        attributes.update(_model_attributes(self.model))
        units = {"EF_eV": "eV", "n_cm3": "cm^-3", "p_cm3": "cm^-3", "mu_n_cm2Vs": "cm^2/Vs",
                 "mu_p_cm2Vs": "cm^2/Vs", "rho_Ohmcm": "Ohm cm", "RH_cm3C": "cm^3/C", "mu_H_cm2Vs": "cm^2/Vs"}
        return xr.Dataset(
            {name: ("T_K", np.array(values), {"units": units[name]})
             for name, values in self._columns(transport).items()},
            coords={"T_K": ("T_K", np.array(self.T_K), {"units": "K"})}, attrs=attributes)

    def _arrays(self):
        return (self.T_K, self.EF_eV, self.n_cm3, self.p_cm3)


def _model_attributes(model) -> Dict[str, Any]:
    """The whole model as attributes a netCDF file can hold: each choice by its
    name, and "model" the same in one line."""
    hall = model.hall_factor
    named = {
        "material": model.material,
        "statistics": model.statistics,
        "gD": float(model.gD),
        "gA": float(model.gA),
        "ionisation": ",".join(model.ionisation),
        "gap_narrowing": model.gap_narrowing,
        "mobility": model.mobility,
        "hall_factor": hall if isinstance(hall, str) else ",".join(f"{r:g}" for r in hall),
        "step_K": float(model.step),
    }
    if model.mobility != "none":  # the lattice mobilities the transport took
        from . import _core
        named.update({name: float(getattr(model, name))
                      for name, _, kind, _ in _core.model_parameters() if kind == "transport"})
    attributes = dict(named)
    attributes["model"] = ", ".join(f"{k} {v:g}" if isinstance(v, float) else f"{k} {v}" for k, v in named.items())
    return attributes


class FitResult(dict):
    """What fit() found, as a dict (the keys below) whose keys are also attributes.

    converged, iterations, chi2_reduced, goodness_of_fit, goodness_note,
    model_note, parameters (per fitted name: value, standard_error (NaN where
    not determined), determined, at_bound, note), fixed, model, correlation
    and covariance (NumPy, in the order of `names`; NaN where undetermined),
    names, values, quantities, series, T, model_cm3, residuals, warnings.

    As attributes, `values` is the "values" key (every value the fit ended
    with, by name) and `errors` each fitted parameter's standard error by name,
    in the order of `names`: the dict methods of those names give way to them
    (use .items() or .keys() for the dict's own).
    """

    @property
    def values(self) -> dict:  # type: ignore[override]
        return self["values"]

    @property
    def errors(self) -> dict:
        return {name: self["parameters"][name]["standard_error"] for name in self["names"]}

    def __getattr__(self, name: str):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __repr__(self) -> str:
        fitted = ", ".join(f"{k}={v['value']:.6g}" for k, v in self["parameters"].items())
        return f"<carriersim.FitResult converged={self['converged']} {fitted}>"


def _fit_result(raw: dict) -> FitResult:
    names = list(raw["parameters"])
    errors = []
    for name in names:
        one = raw["parameters"][name]
        if not one["determined"]:
            one["standard_error"] = math.nan
        errors.append(one["standard_error"])
    errors = np.asarray(errors, dtype=float)
    correlation = np.asarray(raw["correlation"], dtype=float).reshape(len(names), len(names))
    raw["names"] = names
    raw["correlation"] = correlation
    raw["covariance"] = correlation * np.outer(errors, errors)
    return FitResult(raw)
