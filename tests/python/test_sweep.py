"""The module computes what the batch program computes, and refuses what it cannot compute."""

import numpy as np
import pytest

import carriersim

# keyword arguments of sweep(), and the same input as carrier-sweep options
CASES = [
    ({}, []),
    (dict(Ed1=45, Ed2=160, Ea1=45, Ea2=350, Nd1=3e16, Nd2=1e15, Na1=2e16, Na2=5e14),
     ["--Ed1", "45", "--Ed2", "160", "--Ea1", "45", "--Ea2", "350", "--Nd1", "3E16", "--Nd2", "1E15", "--Na1", "2E16",
      "--Na2", "5E14"]),
    (dict(material="GaAs", statistics="fermi-dirac", Ed1=6, Nd1=1e18, To=2, Te=300, step=0.5),
     ["--material", "GaAs", "--statistics", "fermi-dirac", "--Ed1", "6", "--Nd1", "1E18", "--To", "2", "--Te", "300",
      "--step", "0.5"]),
    (dict(material="Si-lit", Ed1=45, Nd1=1e18, Ea1=45, Na1=1e15, gD=3, ionisation="altermatt-P,level,altermatt-B,level"
          .split(","), Te=400),
     ["--material", "Si-lit", "--Ed1", "45", "--Nd1", "1E18", "--Ea1", "45", "--Na1", "1E15", "--gD", "3",
      "--ionisation", "altermatt-P,level,altermatt-B,level", "--Te", "400"]),
]


def csv_rows(text):
    lines = text.decode().splitlines()
    assert lines[0] == "T[K],EF[eV],nT[cm^-3],pT[cm^-3]"
    return [line.split(",") for line in lines[1:]]


@pytest.mark.filterwarnings("ignore::carriersim.CarrierWarning")  # GaAs 1e18 is above its Mott density
@pytest.mark.parametrize("keywords, options", CASES)
def test_sweep_is_the_batch_programs_table_value_for_value(keywords, options, carrier_sweep, tmp_path):
    result = carriersim.sweep(**keywords)
    rows = csv_rows(carrier_sweep(*options, "--format", "csv", "-o", "-").stdout)
    assert len(rows) == len(result.T) > 0
    arrays = (result.T, result.EF_eV, result.n_cm3, result.p_cm3)
    for i, row in enumerate(rows):
        for column, (text, array) in enumerate(zip(row, arrays)):
            # the CSV holds 15 significant digits of the very same double
            assert float(text) == float(f"{array[i]:.15g}"), (i, column, text, array[i])

    # and the result file, byte for byte, trailer included
    carrier_sweep(*options, "-o", str(tmp_path / "cli.dat"))
    carriersim.write_result(tmp_path / "module.dat", result)
    assert (tmp_path / "module.dat").read_bytes() == (tmp_path / "cli.dat").read_bytes()


def test_solve_is_the_sweep_at_its_temperatures_in_any_order():
    parameters = dict(Ed1=45, Nd1=3e16, Ea1=45, Na1=1e15)
    swept = carriersim.sweep(**parameters)
    picks = np.array([6900, 0, 2900, 1234, 2900])
    solved = carriersim.solve(swept.T[picks], **parameters)
    for name in ("T", "EF_eV", "n_cm3", "p_cm3"):
        assert np.array_equal(getattr(solved, name), getattr(swept, name)[picks]), name
    assert carriersim.solve(300.0).n_cm3.shape == (1,)


def test_one_thread_or_all_gives_the_same_records():
    one = carriersim.sweep(Nd1=1e17, Na1=1e15, Ea1=45, threads=1)
    every = carriersim.sweep(Nd1=1e17, Na1=1e15, Ea1=45)
    assert np.array_equal(one.n_cm3, every.n_cm3) and np.array_equal(one.EF_eV, every.EF_eV)


@pytest.mark.parametrize("keywords, error, text", [
    (dict(Nd3=1e16), TypeError, "Nd3"),
    (dict(Nd1="1e16"), TypeError, "Nd1='1e16': a number is needed"),
    (dict(Nd1=-1e16), ValueError, "Nd1=-1e+16: must lie between 0 and 1e+30 cm^-3"),
    (dict(Ed1=-5), ValueError, "Ed1=-5.0: must lie between 0 and 1e+06 meV"),
    (dict(Ea2=float("inf")), ValueError, "Ea2=inf: must lie between 0 and 1e+06 meV"),
    (dict(Nd1=float("nan")), ValueError, "Nd1=nan: must lie between 0 and 1e+30 cm^-3"),
    (dict(To=0.5), ValueError, "To=0.5: must lie between 1 and 2000 K"),
    (dict(To=300, Te=200), ValueError, "Te=200.0: is below To=300.0"),
    (dict(Te=1e300), ValueError, "Te=1e+300: must lie between 1 and 2000 K"),
    (dict(step=0), ValueError, "step=0.0: must lie between 1e-06 and 1000 K"),
    (dict(step=1e-5), ValueError, "more than 10000000 temperatures"),
    (dict(material="Diamond"), ValueError, "material='Diamond': not one of Si, Si-lit, Ge, GaAs, 4H-SiC"),
    (dict(statistics="fd"), ValueError, "statistics='fd': not one of boltzmann, fermi-dirac"),
    (dict(gD=0), ValueError, "gD=0.0: must be above 0 and at most 1000"),
    (dict(gA="four"), ValueError, "gA='four': not a number"),
    (dict(ionisation=["level"] * 3), ValueError, "ionisation: one model, or four"),
    (dict(ionisation="altermatt-X"), ValueError, "ionisation 'altermatt-X': not one of level"),
    (dict(ionisation="altermatt-P"), ValueError, "P and As are donors (Nd1, Nd2), B an acceptor"),
    (dict(material="GaAs", ionisation=["altermatt-P", "level", "level", "level"]), ValueError,
     "Altermatt's model is for silicon"),
    (dict(threads=-1), ValueError, "threads=-1"),
])
def test_bad_keywords_and_values_raise_with_what_is_wrong(keywords, error, text):
    with pytest.raises(error) as raised:
        carriersim.sweep(**keywords)
    assert text in str(raised.value)


def test_a_computation_that_fails_raises_the_engines_message():
    # densities near the top of the double range overflow the charge balance
    with pytest.raises(ValueError) as raised:
        carriersim.sweep(Ed1=39, Ed2=39, Nd1=1e302, Nd2=1e302, Te=20)
    assert str(raised.value).strip()
    with pytest.raises(ValueError, match=r"T\[1\]: a temperature must be above 0 K"):
        carriersim.solve([300, 0])


@pytest.mark.parametrize("call, text", [
    (lambda: carriersim.sweep(Nd1=1e21, Te=200), "charge neutrality is not met at 100.7"),
    (lambda: carriersim.solve([50, 300], Nd1=1e21), "charge neutrality is not met at 300.0 K (1 record)"),
    (lambda: carriersim.sweep(Nd1=1e19, Te=20), "Nd1 = 1E+19 cm^-3 is above the Mott density"),
])
def test_results_outside_the_model_warn_with_a_category_of_their_own(call, text):
    with pytest.warns(carriersim.CarrierWarning) as caught:
        call()
    assert any(text in str(w.message) for w in caught), [str(w.message) for w in caught]


def test_a_degenerate_crystal_with_a_chosen_model_is_neutral_and_silent():
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        r = carriersim.solve([300], material="Si-lit", ionisation=["altermatt-P", "level", "level", "level"], Ed1=45.5, Nd1=1e20)
    assert r.EF_eV[0] > 1.1245  # inside the conduction band, Ec(300 K) = 1.12452 eV
    assert r.n_cm3[0] == pytest.approx(9.99e19, rel=1e-3)


def test_gap_narrowing_is_a_keyword_for_silicon_that_travels_with_the_model(tmp_path):
    plain = carriersim.solve([300], material="Si-lit", Ed1=45, Nd1=1e19)
    narrowed = carriersim.solve([300], material="Si-lit", Ed1=45, Nd1=1e19, gap_narrowing="klaassen")
    assert narrowed.model.gap_narrowing == "klaassen" and plain.model.gap_narrowing == "none"
    # n p grows by exp(dEg / kT); dEg = 6.92 meV (F + sqrt(F^2 + 0.5)), F = ln(1e19 / 1.3e17)
    F = np.log(1e19 / 1.3e17)
    narrowing = 6.92e-3 * (F + np.sqrt(F * F + 0.5))
    kT = 1.380649e-23 * 300 / 1.602176634e-19
    ratio = narrowed.n_cm3[0] * narrowed.p_cm3[0] / (plain.n_cm3[0] * plain.p_cm3[0])
    assert ratio == pytest.approx(np.exp(narrowing / kT), rel=1e-6)
    sweep = carriersim.sweep(material="Si-lit", Ed1=45, Nd1=1e19, gap_narrowing="klaassen", Te=30)
    carriersim.write_result(tmp_path / "n.dat", sweep)
    assert carriersim.read_result(tmp_path / "n.dat").model.gap_narrowing == "klaassen"
    with pytest.raises(ValueError, match="for silicon"):
        carriersim.sweep(material="Ge", gap_narrowing="klaassen")
    with pytest.raises(ValueError, match="not one of none, klaassen"):
        carriersim.sweep(gap_narrowing="jain-roulston")


def test_transport_arrays_match_carrier_sweep_columns(tmp_path):
    import os
    import subprocess

    r = carriersim.sweep(Ed1=0, Nd1=0, Ea1=10, Na1=1e13, material="Ge", mobility="scattering", Te=300)
    out = tmp_path / "t.csv"
    subprocess.run([os.environ["CARRIER_SWEEP"], "--material", "Ge", "--Ed1", "0", "--Nd1", "0", "--Ea1", "10",
                    "--Na1", "1e13", "--Te", "300", "--format", "csv", "--with-transport", "-o", str(out)],
                   check=True)
    table = np.genfromtxt(out, delimiter=",", names=True)
    for column, array in (("mu_ncm2Vs", r.mu_n), ("rhoOhm_cm", r.rho), ("RHcm3C", r.RH), ("muHcm2Vs", r.mu_H)):
        np.testing.assert_allclose(table[column], array, rtol=1e-13)
    # A p-type crystal whose Hall coefficient turns negative as intrinsic electrons take over.
    assert r.RH[0] > 0 and r.RH[-1] < 0


def test_transport_choices_refused_with_their_reason():
    with pytest.raises(ValueError, match="silicon"):
        carriersim.sweep(material="Ge", mobility="arora")
    with pytest.raises(ValueError, match="mobility="):
        carriersim.sweep(mobility="drude")
    with pytest.raises(ValueError, match="hall_factor"):
        carriersim.solve(300, mobility="scattering", hall_factor=-1)
    r = carriersim.solve(300, Ed1=45, Nd1=1e12, mobility="scattering", hall_factor="mechanism")
    # n-type, lattice-limited: RH near -(3 pi / 8) / (q n); the few ionised donors
    # cut the longest relaxation times, and so the Hall factor, a little.
    r_H = -r.RH[0] * 1.602176634e-19 * r.n_cm3[0]
    assert r_H == pytest.approx(3 * np.pi / 8, rel=1e-2) and r_H < 3 * np.pi / 8


def test_a_fitted_lattice_mobility_goes_back_in_by_name():
    # As fit() returns it: muL_p and the rest are sweep's and solve's keywords too.
    r = carriersim.solve(300, Ed1=0, Nd1=0, Ea1=10, Na1=1e12, material="Ge", muL_p=1981, beta_p=2.0)
    assert r.model.mobility == "scattering"
    # Lightly doped: the lattice limits the holes, so their mobility is the one given.
    assert r.mu_p_cm2Vs[0] == pytest.approx(1981, rel=0.01)
    assert carriersim.solve(150, Ed1=0, Nd1=0, Ea1=10, Na1=1e12, material="Ge", muL_p=1981,
                            beta_p=2.0).mu_p_cm2Vs[0] == pytest.approx(1981 * 2 ** 2.0, rel=0.02)
    with pytest.raises(ValueError, match="muL_p=-1.0: must be above 0"):
        carriersim.sweep(muL_p=-1.0)
    with pytest.raises(ValueError, match="only the scattering mobility model"):
        carriersim.sweep(mobility="klaassen", beta_n=2.0)
