"""Scans: the same rows serially, on threads and on a Dask cluster of processes."""

import math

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
    pd.testing.assert_frame_equal(distributed, serial, check_exact=True)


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
