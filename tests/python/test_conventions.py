"""The module behaves as Python users expect: keywords, spellings, exceptions,
read-only results that read back whole, names, versions, locale and Ctrl-C."""

import importlib.metadata
import os
import signal
import subprocess
import sys
import warnings
from pathlib import Path

import numpy as np
import pytest

import carriersim


@pytest.mark.parametrize("call", [
    lambda: carriersim.sweep(45, 1e16),
    lambda: carriersim.solve(300, 45),
    lambda: carriersim.fit([100, 200], [1e15, 1e16]),
])
def test_model_parameters_are_keywords_only(call):
    with pytest.raises(TypeError, match="positional"):
        call()


def test_names_the_module_prints_are_accepted_in_any_case():
    plain = carriersim.solve([77, 300], material="Si-lit", statistics="fermi-dirac", Nd1=1e17,
                             ionisation=["altermatt-P", "level", "level", "level"])
    for spelled in (dict(material="si-lit", statistics=plain.model.summary.split(", ")[1]),  # "Fermi-Dirac"
                    dict(material="SI-LIT", statistics="FERMI-DIRAC")):
        again = carriersim.solve([77, 300], Nd1=1e17, ionisation=["Altermatt-p", "LEVEL", "level", "level"], **spelled)
        assert again.model.material == "Si-lit" and again.model.statistics == "fermi-dirac"
        assert np.array_equal(again.n_cm3, plain.n_cm3)
    assert carriersim.solve(300, material="gaas").model.material == "GaAs"
    assert carriersim.solve(300, mobility="Scattering", hall_factor="Mechanism").model.mobility == "scattering"


@pytest.mark.parametrize("threads, error", [
    (2.7, TypeError), (True, TypeError), ("2", TypeError), (0, ValueError), (-1, ValueError)])
def test_threads_is_an_integer_of_at_least_one(threads, error):
    with pytest.raises(error, match="threads="):
        carriersim.sweep(Te=20, threads=threads)


def test_threads_takes_numpy_integers():
    assert len(carriersim.sweep(Te=20, threads=np.int64(1))) == 101


def test_file_faults_raise_the_matching_oserror_with_the_file(tmp_path):
    missing = tmp_path / "missing.dat"
    with pytest.raises(FileNotFoundError) as raised:
        carriersim.read_result(missing)
    assert raised.value.filename == str(missing)
    assert f"File: {missing}" in str(raised.value) and "Cause: The file does not exist." in str(raised.value)
    with pytest.raises(IsADirectoryError):
        carriersim.read_result(tmp_path)
    with pytest.raises(FileNotFoundError):
        carriersim.sweep(material=tmp_path / "mine.json")
    (tmp_path / "bad.json").write_text("{\n  \"name\": 5\n}\n")
    with pytest.raises(ValueError) as content:
        carriersim.sweep(material=tmp_path / "bad.json")
    assert not isinstance(content.value, OSError)
    assert "Line: 2" in str(content.value) and "。." not in str(content.value)


def test_results_are_read_only_and_read_back_every_record(tmp_path):
    r = carriersim.solve([300, 77, 4.2, 1000])
    for array in (r.T, r.T_K, r.EF_eV, r.n_cm3, r.p_cm3, r.mu_n, r.rho_Ohmcm):
        with pytest.raises(ValueError, match="read-only"):
            array[:] = 0
    carriersim.write_result(tmp_path / "r.dat", r)
    back = carriersim.read_result(tmp_path / "r.dat")
    assert np.array_equal(back.T_K, r.T_K)
    np.testing.assert_allclose(back.n_cm3, r.n_cm3, rtol=1e-14)  # the file's 15 digits
    # The model's silicon speaks of 10 K and above: the 4.2 K record is NaN, and said so.
    with pytest.warns(carriersim.CarrierWarning, match=r"1 of 4 records are below .* \(10 K\)"):
        fractions = carriersim.ionised_fractions(back)
    assert len(fractions["Nd1+/Nd1"]) == 4 and np.isnan(fractions["Nd1+/Nd1"][2])
    assert np.all(np.isfinite(np.delete(fractions["Nd1+/Nd1"], 2)))
    with pytest.warns(carriersim.CarrierWarning):
        assert len(carriersim.energy_levels(back)["Ec"]) == 4


def test_one_naming_scheme_and_the_record_nearest_a_temperature():
    r = carriersim.sweep(Te=400, mobility="scattering")
    frame = r.to_dataframe()
    # The stored 300 K is 299.9999999999997: the index finds it by the temperature typed.
    assert frame.index.name == "T_K" and r.T_K[2900] != 300 and frame.index[2900] == 300
    assert frame.loc[300, "T_K_exact"] == r.T_K[2900] and frame.loc[77.5, "n_cm3"] == r.n_cm3[675]
    assert list(frame.columns) == ["T_K_exact", "EF_eV", "n_cm3", "p_cm3", "mu_n_cm2Vs", "mu_p_cm2Vs", "rho_Ohmcm",
                                   "RH_cm3C", "mu_H_cm2Vs"]
    for column in frame.columns[1:]:
        assert np.array_equal(frame[column].to_numpy(), getattr(r, column), equal_nan=True)
    assert list(carriersim.sweep(Te=20).to_dataframe().columns) == ["T_K_exact", "EF_eV", "n_cm3", "p_cm3"]
    at = r.at(300)
    assert at.T_K == r.T_K[2900] != 300 and abs(at.T_K - 300) < 1e-9 and at.n_cm3 == r.n_cm3[2900]
    several = r.at(np.array([77, 300]))
    assert np.array_equal(several.n_cm3, r.n_cm3[[670, 2900]]) and np.array_equal(several.T_K, r.T_K[[670, 2900]])
    for outside in (500, [77, 500]):
        with pytest.raises(ValueError, match="no record within"):
            r.at(outside)
    with pytest.raises(TypeError, match="SweepResult"):
        carriersim.write_result("never.dat", {})
    xr = pytest.importorskip("xarray")
    data = r.to_xarray()
    assert isinstance(data, xr.Dataset) and data["n_cm3"].attrs["units"] == "cm^-3"
    assert np.array_equal(data["T_K"].values, r.T_K)
    # The whole model, the default's included, in attributes a netCDF file can hold.
    assert data.attrs["mobility"] == "scattering" and data.attrs["step_K"] == 0.1
    assert data.attrs["model"] == ("material Si, statistics boltzmann, gD 2, gA 4, ionisation level,level,level,level, "
                                   "gap_narrowing none, mobility scattering, hall_factor 1,1, step_K 0.1, "
                                   "muL_n 1400, muL_p 450, beta_n 2.42, beta_p 2.2")
    assert carriersim.sweep(Te=20).to_xarray().attrs["model"].startswith("material Si, statistics boltzmann")


def test_version_metadata_and_type_information():
    assert carriersim.__version__ == importlib.metadata.version("carriersim")
    assert set(importlib.metadata.requires("carriersim")) >= {"numpy", "pandas"}
    assert (Path(carriersim.__file__).parent / "py.typed").exists()
    assert carriersim.sweep.__annotations__["return"] in ("SweepResult", carriersim.SweepResult)


def test_fit_reports_nan_for_what_the_data_do_not_determine_and_a_covariance():
    T = np.arange(30.0, 430.0, 10.0)
    truth = carriersim.solve(T, Ed1=45, Nd1=1e16, Na1=3e14)
    # two donors at one level: only their sum is determined
    fitted = carriersim.fit(T, n=truth.n_cm3, fit=["Nd1", "Nd2"], Ed1=45, Ed2=45, Nd2=1e15, Na1=3e14)
    assert not fitted.parameters["Nd1"]["determined"]
    assert np.isnan(fitted.parameters["Nd1"]["standard_error"]) and np.isnan(fitted.covariance).all()
    good = carriersim.fit(T, n=truth.n_cm3 * (1 + 0.01 * np.sin(T)), fit=["Ed1", "Nd1"], Ed1=30, Nd1=5e15)
    assert isinstance(good, dict) and good.converged == good["converged"]
    errors = np.array([good.parameters[name]["standard_error"] for name in good.names])
    assert good.covariance.shape == (2, 2)
    np.testing.assert_allclose(np.diag(good.covariance), errors ** 2, rtol=1e-12)
    np.testing.assert_allclose(good.covariance[0, 1], good.correlation[0, 1] * errors[0] * errors[1], rtol=1e-12)


def _python(code, **environment):
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, check=False)


@pytest.mark.parametrize("environment, sentence", [
    (dict(LC_ALL="ja_JP.UTF-8"), "を開けませんでした"),
    (dict(LANG="ja_JP.UTF-8"), "を開けませんでした"),
    (dict(LC_MESSAGES="ja_JP.UTF-8", LANG="en_US.UTF-8"), "を開けませんでした"),
    (dict(LANG="en_US.UTF-8"), "could not be opened"),
    (dict(LC_ALL="C", LANG="ja_JP.UTF-8"), "could not be opened"),
    ({}, "could not be opened"),
])
def test_messages_follow_the_locale(environment, sentence):
    done = _python("import carriersim\ntry:\n carriersim.read_result('/nonexistent/x.dat')\n"
                   "except FileNotFoundError as e:\n print(e.strerror)", PYTHONIOENCODING="utf-8", **environment)
    assert sentence in done.stdout, done.stdout + done.stderr


def test_ctrl_c_interrupts_a_long_sweep():
    # About 7 million temperatures: many seconds of work, stopped well before.
    child = subprocess.Popen([sys.executable, "-c",
                              "import carriersim, sys\nprint('started', flush=True)\n"
                              "carriersim.sweep(step=1e-4, threads=1)\nprint('finished')"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "started"
    import time
    time.sleep(1.0)
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert "KeyboardInterrupt" in err and "finished" not in out, (out, err)


def test_ctrl_c_interrupts_a_long_fit():
    # RH and rho of p-type germanium at about 9700 temperatures: seconds of fitting.
    script = ("import carriersim\n"
              "r = carriersim.sweep(material='Ge', Ed1=0, Nd1=0, Ea1=10, Na1=1e13, To=80, Te=400, step=0.033,"
              " mobility='scattering')\n"
              "print('started', flush=True)\n"
              "carriersim.fit(r.T_K, RH=r.RH * 1.01, rho=r.rho * 0.99, material='Ge', Ea1=10, Na1=3e13)\n"
              "print('finished')")
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "started"
    import time
    time.sleep(0.3)
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert "KeyboardInterrupt" in err and "finished" not in out, (out, err)


def test_warnings_are_carrier_warnings_users_can_filter():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        warnings.filterwarnings("ignore", category=carriersim.CarrierWarning)
        carriersim.sweep(Nd1=1e20, Te=20)
    with pytest.warns(carriersim.CarrierWarning, match="Mott density"):
        carriersim.sweep(Nd1=1e20, Te=20)
