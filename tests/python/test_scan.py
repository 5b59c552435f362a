"""Scans: the same rows serially, on threads and on a Dask cluster of processes."""

import math
import sys
from pathlib import Path

import numpy as np

import pandas as pd
import pytest

import carriersim

GRID = {"Ed1": [35.0, 45.0], "Nd1": [1e15, 1e16, 1e17], "Te": [500.0]}


def test_a_scan_on_a_local_cluster_gives_the_serial_rows():
    from dask.distributed import Client, LocalCluster

    serial = carriersim.scan(GRID, workers=1)
    assert list(serial[["Ed1", "Nd1"]].itertuples(index=False, name=None)) == [
        (35.0, 1e15), (35.0, 1e16), (35.0, 1e17), (45.0, 1e15), (45.0, 1e16), (45.0, 1e17)]
    threaded = carriersim.scan(GRID, workers=2)
    pd.testing.assert_frame_equal(threaded, serial, check_exact=True)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        distributed = carriersim.scan(GRID, client=client, chunk_size=2)
        # A set that fails on a worker comes back named, with the rows of the chunks done.
        with pytest.raises(carriersim.ScanError) as raised:
            carriersim.scan({"Ed1": [35.0, 45.0, 55.0]}, summary=_fails_at_55, client=client, chunk_size=1)
    pd.testing.assert_frame_equal(distributed, serial, check_exact=True)
    assert raised.value.set_index == 2 and raised.value.parameters == {"Ed1": 55.0}
    assert set(raised.value.partial.index) <= {0, 1}  # those done before the failure came back


def _fails_at_55(model):
    if model.parameters["Ed1"] == 55:
        raise ArithmeticError("no figure")
    return {"n_300K": model.solve(300).n_cm3[0]}


def test_the_default_figures_are_where_the_model_says():
    row = carriersim.scan({"Ed1": [45.0], "Nd1": [1e16]}, workers=1).iloc[0]
    at = carriersim.solve([row["T_half_net_doping_K"], row["T_intrinsic_onset_K"], 77, 300], Ed1=45, Nd1=1e16)
    # interpolated between records 0.1 K apart
    assert at.n_cm3[0] == pytest.approx(0.5e16, rel=1e-3)
    assert at.n_cm3[1] == pytest.approx(2e16, rel=1e-3)
    assert row["n_77K_cm3"] == pytest.approx(at.n_cm3[2], rel=1e-9)
    assert row["EF_300K_eV"] == pytest.approx(at.EF_eV[3], rel=1e-12)
    # net acceptors: the holes are the majority
    p_type = carriersim.scan({"Ea1": [45.0], "Na1": [1e16], "Nd1": [0.0]}, workers=1).iloc[0]
    assert carriersim.solve([p_type["T_half_net_doping_K"]], Ea1=45, Na1=1e16, Nd1=0).p_cm3[0] == pytest.approx(
        0.5e16, rel=1e-3)
    compensated = carriersim.scan({"Na1": [1e16], "Nd1": [1e16]}, workers=1).iloc[0]
    assert math.isnan(compensated["T_half_net_doping_K"])


def test_rows_from_a_dataframe_and_a_summary_of_ones_own():
    rows = pd.DataFrame({"material": ["Si-lit", "GaAs"], "Ed1": [45.0, 6.0], "Te": [400.0, 400.0]})
    table = carriersim.scan(rows, summary=lambda r: {"n_max": float(r.n_cm3.max())}, workers=2)
    assert list(table.columns) == ["material", "Ed1", "Te", "n_max"]
    assert table["n_max"].iloc[1] == carriersim.sweep(material="GaAs", Ed1=6, Te=400).n_cm3.max()
    with pytest.raises(ValueError, match="unknown parameter 'Nd3'"):
        carriersim.scan({"Nd3": [1]})


# Sets whose figures cover both carrier types, compensation, two species, other
# materials and statistics, Altermatt's model, gap narrowing, coarse and short grids.
DIRECT_CASES = [
    dict(),
    dict(Ed1=45, Nd1=3e16, Na1=1e15, Ea1=45),
    dict(Nd1=0, Na1=2e16, Ea1=45),
    dict(Nd1=1e16, Na1=1e16, Ea1=45),
    dict(Ed1=45, Ed2=160, Nd1=1e16, Nd2=1e15, Ea1=45, Ea2=350, Na1=3e15, Na2=1e14),
    dict(material="Ge", statistics="fermi-dirac", Ed1=10, Nd1=1e15),
    dict(material="GaAs", statistics="fermi-dirac", Ed1=6, Nd1=1e18, To=2, Te=300, step=0.5),
    dict(material="Si-lit", Ed1=45, Nd1=1e18, ionisation=["altermatt-P", "level", "level", "level"]),
    dict(material="Si-lit", Ed1=45, Nd1=1e19, gap_narrowing="klaassen", Te=400),
    dict(Ed1=45, Nd1=1e14, To=20.05, Te=650, step=1.3),
    dict(Ed1=45, Nd1=1e16, Te=250),
]


@pytest.mark.filterwarnings("ignore::carriersim.CarrierWarning")
@pytest.mark.parametrize("parameters", DIRECT_CASES)
def test_the_direct_figures_are_the_full_sweeps(parameters):
    direct = carriersim.scan({k: [v] for k, v in parameters.items()} or {"Ed1": [39]}, workers=1).iloc[0]
    full = carriersim.default_summary(carriersim.sweep(**parameters, threads=1))
    for name, value in full.items():
        if math.isnan(value):
            assert math.isnan(direct[name]), name
        else:
            assert direct[name] == pytest.approx(value, rel=1e-9, abs=0), name


def test_a_summary_gets_a_model_that_solves_on_demand():
    seen = {}

    def summary(model):
        seen["lazy"] = isinstance(model, carriersim.LazyModel)
        at = model.solve([77, 300])
        grid = model.grid()
        return {"n_300K": at.n_cm3[1], "points": len(grid), "max_n": model.n_cm3.max()}  # n_cm3: the full sweep

    row = carriersim.scan({"Nd1": [1e16]}, summary=summary, workers=1).iloc[0]
    assert seen["lazy"] and row["points"] == 6901
    assert row["n_300K"] == carriersim.solve(300).n_cm3[0]
    assert row["max_n"] == carriersim.sweep().n_cm3.max()


def test_a_scan_varies_every_parameter_the_core_declares():
    keys = sys.modules["carriersim.scan"].SCAN_KEYS
    assert {name for name, *_ in carriersim._core.model_parameters()} == set(keys)
    assert {"muL_n", "muL_p", "beta_n", "beta_p", "mobility", "hall_factor", "r_n", "r_p"} <= set(keys)

    def hall(model):
        at = model.solve([300])
        return {"RH": float(at.RH_cm3C[0]), "rho": float(at.rho_Ohmcm[0])}

    grid = {"material": ["Ge"], "mobility": ["scattering"], "muL_p": [1000, 1981], "hall_factor": [1, "mechanism"],
            "Na1": [1e15], "Nd1": [0]}
    table = carriersim.scan(grid, summary=hall, workers=2)
    for _, row in table.iterrows():
        alone = carriersim.solve(300, material="Ge", mobility="scattering", muL_p=row["muL_p"], Na1=1e15, Nd1=0,
                                 hall_factor=row["hall_factor"])
        assert (row["RH"], row["rho"]) == (alone.RH_cm3C[0], alone.rho_Ohmcm[0])
    assert table["RH"].nunique() == 4
    factors = carriersim.scan({"mobility": ["scattering"], "r_n": [1.2], "r_p": [0.9]}, summary=hall, workers=1)
    assert factors["RH"][0] == carriersim.solve(300, mobility="scattering", hall_factor=(1.2, 0.9)).RH_cm3C[0]
    with pytest.raises(ValueError, match="hall_factor or r_n and r_p"):
        carriersim.scan({"hall_factor": [1], "r_n": [1.2]}, summary=hall, workers=1)


def test_a_scan_flags_and_names_the_sets_whose_model_does_not_hold():
    # 1E20 cm^-3 of a 5 meV donor: far above the Mott density, EF pinned at Ec,
    # as sweep() warns of the same set.
    with pytest.warns(carriersim.CarrierWarning, match="Mott") as swept:
        carriersim.sweep(Nd1=1e20, Ed1=5, Te=20)
    for summary in (carriersim.default_summary, lambda m: {"n_max": float(m.solve([77, 300]).n_cm3.max())},
                    lambda m: None):
        with pytest.warns(carriersim.CarrierWarning, match=r"does not hold for 1 of 3 sets \(1\)"):
            table = carriersim.scan({"Nd1": [1e15, 1e20, 1e16], "Ed1": [5]}, summary=summary, workers=2)
        assert table["warning"].isna().tolist() == [True, False, True]
        assert str(swept[0].message) in table["warning"][1]
        assert list(table.columns)[-1] == "warning"
    # Where every model holds there is no such column, and no warning.
    import warnings

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert "warning" not in carriersim.scan({"Nd1": [1e15, 1e16]}, workers=1).columns


def test_a_set_sweep_would_refuse_is_named_when_reached_with_the_rows_before():
    ran = []
    with pytest.raises(ValueError, match=r"set 1 \(Ed1=30, Nd1=-1\): Nd1=-1.0: must lie between") as raised:
        carriersim.scan({"Ed1": [30, 40, 50], "Nd1": [1e16, -1]}, summary=lambda m: ran.append(1) or {}, workers=1)
    assert ran == [1] and list(raised.value.partial.index) == [0]
    with pytest.raises(ValueError, match="errors="):
        carriersim.scan({"Ed1": [30]}, errors="ignore")


def test_errors_collect_keeps_every_other_row_and_raise_keeps_the_rows_so_far():
    def summary(model):
        if model.parameters["Ed1"] == 40:
            raise ArithmeticError("no figure here")
        return {"Ed1_again": model.parameters["Ed1"]}

    grid = {"Ed1": [30, 40, 50], "Nd1": [1e16, -1]}
    table = carriersim.scan(grid, summary=summary, errors="collect", workers=2)
    assert len(table) == 6 and list(table.index) == list(range(6))
    assert table["error"].notna().tolist() == [False, True, True, True, False, True]
    assert "must lie between" in table["error"][1] and "no figure here" in table["error"][2]
    assert table["Ed1_again"][4] == 50 and math.isnan(table["Ed1_again"][2])
    with pytest.raises(carriersim.ScanError) as raised:
        carriersim.scan({"Ed1": [30, 35, 40, 50]}, summary=summary, workers=1)
    assert raised.value.set_index == 2 and isinstance(raised.value.__cause__, ArithmeticError)
    assert raised.value.partial["Ed1_again"].tolist() == [30, 35]


def test_an_interruption_keeps_the_rows_so_far():
    def summary(model):
        if model.parameters["Ed1"] == 50:
            raise KeyboardInterrupt
        return {"seen": 1}

    with pytest.raises(KeyboardInterrupt) as raised:
        carriersim.scan({"Ed1": [30, 40, 50, 60]}, summary=summary, workers=1)
    assert list(raised.value.partial.index) == [0, 1]

    # A grid of 10^8 sets is made as it is reached: the first sets run, and an
    # interruption there keeps them (made whole first, it would not fit in memory).
    huge = {"Nd1": np.geomspace(1e14, 1e18, 10000), "Ed1": [30, 40, 50] + [45] * 9997}
    totals = []
    for workers in (1, 2):
        with pytest.raises(KeyboardInterrupt) as raised:
            carriersim.scan(huge, summary=summary, workers=workers, progress=lambda done, total: totals.append(total))
        assert 0 in raised.value.partial.index and max(raised.value.partial.index) < 100
    assert set(totals) == {10**8}


@pytest.mark.parametrize("summary, columns, error", [
    (lambda m: 1.5, ["Ed1", "value"], None),
    (lambda m: np.float64(2.0), ["Ed1", "value"], None),
    (lambda m: None, ["Ed1"], None),
    (lambda m: pd.Series({"a": 1.0}), ["Ed1", "a"], None),
    (lambda m: np.arange(3), None, "returned ndarray; it must return a dict"),
    (lambda m: [1, 2], None, "returned list"),
])
def test_what_a_summary_returns(summary, columns, error):
    if error:
        with pytest.raises(carriersim.ScanError, match=error):
            carriersim.scan({"Ed1": [30, 40]}, summary=summary, workers=1)
    else:
        assert list(carriersim.scan({"Ed1": [30, 40]}, summary=summary, workers=1).columns) == columns


def test_an_empty_grid_gives_the_summarys_columns():
    table = carriersim.scan({"Ed1": [], "Nd1": [1e16]})
    assert len(table) == 0
    assert list(table.columns) == ["Ed1", "Nd1", *carriersim.default_summary.columns]


def test_progress_is_reported_as_sets_finish(capsys):
    calls = []
    carriersim.scan({"Ed1": [30, 40, 50]}, workers=2, progress=lambda done, total: calls.append((done, total)))
    assert sorted(calls) == [(1, 3), (2, 3), (3, 3)]
    pytest.importorskip("tqdm")
    carriersim.scan({"Ed1": [30, 40]}, workers=1, progress=True)
    assert "2/2" in capsys.readouterr().err


def test_the_benchmarks_numpy_yardstick_is_the_same_model():
    sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
    import numpy_baseline

    for parameters in (dict(), dict(Ed1=45, Nd1=3e16, Na1=1e15, Ea1=45), dict(Nd1=0, Na1=2e16, Ea1=45)):
        T, EF, n, p = numpy_baseline.sweep(**parameters)
        r = carriersim.sweep(**parameters)
        assert np.array_equal(T.round(6), r.T_K.round(6))
        window = r.T_K >= 60
        majority = (n, r.n_cm3) if parameters.get("Nd1", 1e16) > 0 else (p, r.p_cm3)
        np.testing.assert_allclose(majority[0][window], majority[1][window], rtol=1e-6)
        np.testing.assert_allclose(EF, r.EF_eV, atol=1e-6)
