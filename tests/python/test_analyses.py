"""Analyses and the fit through the module, against closed forms."""

import math
import pickle

import numpy as np
import pytest

import carriersim

K_OVER_Q = 1.380649e-23 / 1.602176634e-19  # CODATA 2018, exact: Si-lit's constants


def test_ionised_fraction_is_the_isolated_level_occupancy_at_the_solved_EF():
    result = carriersim.sweep(material="Si-lit", Ed1=45, Nd1=1e17, Ea1=45, Na1=1e15, gD=2)
    fractions = carriersim.ionised_fractions(result)
    levels = carriersim.energy_levels(result)
    assert list(fractions) == ["T", "Nd1+/Nd1", "Na1-/Na1"]
    assert {"T", "Ec", "Ev", "EF", "Ei", "Ec-Ed1", "Ea1"} <= set(levels)
    assert np.array_equal(fractions["T"], result.T) and np.array_equal(levels["EF"], result.EF_eV)
    kT = K_OVER_Q * result.T
    donor = 1 / (1 + 2 * np.exp((result.EF_eV - levels["Ec-Ed1"]) / kT))
    acceptor = 1 / (1 + 4 * np.exp((levels["Ea1"] - result.EF_eV) / kT))
    np.testing.assert_allclose(fractions["Nd1+/Nd1"], donor, rtol=1e-12, atol=1e-300)
    np.testing.assert_allclose(fractions["Na1-/Na1"], acceptor, rtol=1e-12, atol=1e-300)
    np.testing.assert_allclose(levels["Ec"] - levels["Ec-Ed1"], 0.045, rtol=1e-12)


def test_a_result_beyond_the_table_is_analysed_whole():
    long = carriersim.sweep(Nd1=1e16, step=0.05)
    assert len(long) > 7000
    fractions = carriersim.ionised_fractions(long)["Nd1+/Nd1"]
    assert len(fractions) == len(long)
    tail = carriersim.solve(long.T[-3:], Nd1=1e16)
    np.testing.assert_array_equal(carriersim.ionised_fractions(tail)["Nd1+/Nd1"], fractions[-3:])


def test_arrhenius_reads_the_slope_of_an_exact_exponential():
    T = np.linspace(50, 100, 11)
    density = 3e18 * np.exp(-0.045 / (K_OVER_Q * T))
    fitted = carriersim.arrhenius(T, density, 40, 120, material="Si-lit")
    assert fitted["points"] == 11
    assert fitted["activation_energy_meV"] == pytest.approx(45, rel=1e-12)
    assert fitted["intercept"] == pytest.approx(math.log(3e18), rel=1e-12)
    assert (fitted["lowest_T"], fitted["highest_T"]) == (50, 100)
    with_power = carriersim.arrhenius(T, density * T**1.5, 40, 120, power=1.5, material="Si-lit")
    assert with_power["activation_energy_meV"] == pytest.approx(45, rel=1e-12)
    with pytest.raises(ValueError, match="fewer than two points"):
        carriersim.arrhenius(T, density, 200, 300)


def test_fit_finds_the_donor_that_made_the_data():
    T = np.arange(40.0, 301.0, 20.0)
    truth = carriersim.solve(T, Ed1=45, Nd1=2e16, Ea1=45, Na1=1e14)
    fitted = carriersim.fit(T, n=truth.n_cm3, fit=["Ed1", "Nd1"], Ed1=30, Nd1=1e15, Ea1=45, Na1=1e14)
    assert fitted["converged"]
    assert fitted["parameters"]["Ed1"]["value"] == pytest.approx(45, rel=1e-6)
    assert fitted["parameters"]["Nd1"]["value"] == pytest.approx(2e16, rel=1e-6)
    assert fitted["values"]["Na1"] == 1e14
    assert fitted["correlation"].shape == (2, 2)
    with pytest.raises(ValueError, match="at least one of n, p, RH, rho, mu"):
        carriersim.fit(T, fit=["Nd1"])
    with pytest.raises(ValueError, match="at most one of n and p"):
        carriersim.fit(T, n=truth.n_cm3, p=truth.p_cm3)
    with pytest.raises(ValueError, match="'Nd3' is not one of"):
        carriersim.fit(T, n=truth.n_cm3, fit=["Nd3"])
    with pytest.raises(ValueError, match=r"n\[2\]: a measured density must be above 0"):
        carriersim.fit(T, n=np.where(T == 80, -1, truth.n_cm3), fit=["Nd1"])
    # Magnitudes that would leave double's range inside the fit: refused, the element named.
    for measured, sigma, said in [
        (np.where(T == 80, 1e-300, truth.n_cm3), None, r"n\[2\] = 1E-300: its magnitude"),
        (np.where(T == 80, 1e101, truth.n_cm3), None, r"n\[2\] = 1E101: its magnitude"),
        (truth.n_cm3, np.full(T.size, 1e-300), r"the sigma of n\[0\] = 1E-300"),
        (truth.n_cm3, np.where(T == 60, 1e-200, 0.0), r"the sigma of n\[1\] = 1E-200"),
    ]:
        with pytest.raises(ValueError, match=said):
            carriersim.fit(T, n=measured, sigma=sigma, fit=["Nd1"])


def test_fit_follows_the_data_and_hides_no_dopant():
    # Boron-like acceptors alone: with no fit named, Ea1 and Na1 are fitted, and no
    # donor appears that nobody gave.
    T = np.arange(30.0, 301.0, 15.0)
    truth = carriersim.solve(T, Ed1=0, Nd1=0, Ea1=44, Na1=2e16)
    fitted = carriersim.fit(T, p=truth.p_cm3, Ea1=30, Na1=5e16)
    assert sorted(fitted["parameters"]) == ["Ea1", "Na1"]
    assert fitted["converged"]
    assert fitted["parameters"]["Ea1"]["value"] == pytest.approx(44, rel=1e-6)
    assert fitted["fixed"]["Nd1"] == 0 and fitted["fixed"]["Nd2"] == 0
    assert fitted["model"] == {"material": "Si", "statistics": "boltzmann", "gD": 2.0, "gA": 4.0, "mobility": "none"}
    assert np.isnan(fitted["goodness_of_fit"]) and fitted["goodness_note"]
    # With sigma for every point the goodness is a probability.
    sigma = 0.02 * truth.p_cm3
    with_sigma = carriersim.fit(T, p=truth.p_cm3 * (1 + 0.02 * np.sin(T)), sigma=sigma, Ea1=30, Na1=5e16)
    assert 1e-3 < with_sigma["goodness_of_fit"] <= 1


def test_a_model_pickles_with_its_whole_choice():
    model = carriersim.sweep(material="Si-lit", statistics="fermi-dirac", gA=6, Te=20,
                             ionisation=["altermatt-As", "level", "altermatt-B", "level"]).model
    again = pickle.loads(pickle.dumps(model))
    assert (again.material, again.statistics, again.gA, again.ionisation) == (
        "Si-lit", "fermi-dirac", 6, ["altermatt-As", "level", "altermatt-B", "level"])
    assert pickle.loads(pickle.dumps(carriersim.sweep(Te=20).model)).is_default


def test_fit_of_hall_coefficient_and_resistivity_across_the_sign_change():
    # p-type germanium: the model's own RH and rho with a fixed +-2 % wobble; the fit
    # starts a factor 3 and 2 away and finds the acceptors and hole mobility again.
    T = np.linspace(80, 400, 40)
    truth = carriersim.solve(T, Ed1=0, Nd1=0, Ea1=10, Na1=1e13, material="Ge", mobility="scattering")
    wobble = 1 + 0.02 * np.sin(np.arange(40) * 2.1)
    RH, rho = truth.RH * wobble, truth.rho * wobble
    assert RH[0] > 0 and RH[-1] < 0
    # NaN: a value not measured at that temperature.
    rho[5] = np.nan
    fitted = carriersim.fit(T, RH=RH, rho=rho, fit=["Na1", "muL_p", "beta_p"], material="Ge", Ea1=10, Na1=3e13,
                            muL_p=900)
    assert fitted["converged"]
    assert fitted["quantities"] == ["RH", "rho"]
    assert fitted["model"]["mobility"] == "scattering"
    assert fitted["parameters"]["Na1"]["value"] == pytest.approx(1e13, rel=0.03)
    assert fitted["parameters"]["muL_p"]["value"] == pytest.approx(1900, rel=0.05)
    assert fitted["values"]["muL_n"] == 3900
    assert len(fitted["series"]["rho"]["T"]) == 39
    assert np.sign(fitted["series"]["RH"]["model"][-1]) == -1
    # Without a transport quantity there is no mobility to fit.
    with pytest.raises(ValueError, match="muL_p"):
        carriersim.fit(T, p=truth.p_cm3, fit=["muL_p"], material="Ge", Ea1=10)


def test_fit_warns_where_the_model_not_the_sample_speaks():
    # Two donor species fitted with one: the model misses the second one's
    # freeze-out, and the fit says where as it returns.
    T = np.linspace(40, 430, 40)
    truth = carriersim.solve(T, Ed1=45, Nd1=1e16, Ed2=150, Nd2=1e16)
    with pytest.warns(carriersim.CarrierWarning, match="misses a trend in n"):
        fitted = carriersim.fit(T, n=truth.n_cm3 * (1 + 0.01 * np.sin(np.arange(40) * 2.1)), fit=["Ed1", "Nd1"],
                                Ed1=60, Nd1=1e16)
    assert any("misses a trend" in w for w in fitted["warnings"])
    # A transport parameter carries the range it is judged against.
    T = np.linspace(80, 400, 40)
    ge = carriersim.solve(T, Ed1=0, Nd1=0, Ea1=10, Na1=1e13, material="Ge", mobility="scattering")
    fitted = carriersim.fit(T, RH=ge.RH, rho=ge.rho, fit=["Na1", "muL_p"], material="Ge", Ea1=10, Na1=3e13)
    one = fitted["parameters"]["muL_p"]
    assert one["physical_range"] == pytest.approx((0.85 * 1900, 1.15 * 1900))
    assert not one["outside_physical_range"]
    assert fitted["warnings"] == []


def test_fit_result_attributes_say_what_they_hold():
    T = np.linspace(40, 400, 30)
    truth = carriersim.solve(T, Ed1=45, Nd1=1e16, Na1=3e14)
    f = carriersim.fit(T, n=truth.n_cm3 * (1 + 0.01 * np.sin(np.arange(30) * 2.1)), fit=["Nd1", "Ed1", "Na1"],
                       Ed1=54, Nd1=3e16, Na1=1e14)
    assert f.names == ["Nd1", "Ed1", "Na1"]
    assert list(f.errors) == f.names
    assert f.values["Ed1"] == f["parameters"]["Ed1"]["value"]
    assert f.values["To"] == f["values"]["To"]
    assert f.errors["Nd1"] == f["parameters"]["Nd1"]["standard_error"] > 0
    assert f.correlation.shape == (3, 3)
