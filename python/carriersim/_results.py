"""The result of a sweep, a solution or a result file: NumPy arrays and what they were computed with."""

import numpy as np

PARAMETER_NAMES = ("Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2")


class SweepResult:
    """Fermi level and carrier densities against temperature.

    T (K), EF_eV (eV, measured from the valence band edge at 0 K, as the window
    shows it), n_cm3 and p_cm3 (cm^-3) are NumPy arrays of one length;
    `parameters` holds Ed1..Ea2 (meV), Nd1..Na2 (cm^-3), To and Te (K), and
    `model` the material, statistics and options (material, statistics, gD, gA,
    step, ionisation).
    """

    __slots__ = ("T", "EF_eV", "n_cm3", "p_cm3", "parameters", "model", "_transport")

    def __init__(self, arrays, parameters, model):
        self.T, self.EF_eV, self.n_cm3, self.p_cm3 = (np.asarray(a, dtype=float) for a in arrays)
        self.parameters = dict(parameters)
        self.model = model
        self._transport = None

    def _transport_arrays(self):
        if self._transport is None:
            from . import _core

            self._transport = _core.transport(self.parameters, self.model, *self._arrays())
        return self._transport

    @property
    def mu_n(self):
        """Electron mobility, cm^2/Vs, by the model's mobility (scattering when none was chosen)."""
        return self._transport_arrays()[0]

    @property
    def mu_p(self):
        """Hole mobility, cm^2/Vs."""
        return self._transport_arrays()[1]

    @property
    def rho(self):
        """Resistivity, Ohm cm: 1 / (q (n mu_n + p mu_p))."""
        return self._transport_arrays()[2]

    @property
    def RH(self):
        """Hall coefficient of both carriers, cm^3/C: positive where holes dominate."""
        return self._transport_arrays()[3]

    @property
    def mu_H(self):
        """Hall mobility |RH| / rho, cm^2/Vs."""
        return self._transport_arrays()[4]

    @property
    def material(self):
        return self.model.material

    @property
    def statistics(self):
        return self.model.statistics

    def __len__(self):
        return len(self.T)

    def __repr__(self):
        if len(self.T):
            span = f"{self.T[0]:g} K to {self.T[-1]:g} K"
        else:
            span = "no temperatures"
        return f"<carriersim.SweepResult {len(self.T)} temperatures, {span}, {self.model!r}>"

    def to_dataframe(self):
        """The records as a pandas DataFrame, with the CSV export's column names."""
        import pandas as pd

        return pd.DataFrame(
            {"T[K]": self.T, "EF[eV]": self.EF_eV, "nT[cm^-3]": self.n_cm3, "pT[cm^-3]": self.p_cm3}
        )

    def _arrays(self):
        return (self.T, self.EF_eV, self.n_cm3, self.p_cm3)
